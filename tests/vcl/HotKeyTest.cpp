// The hot-key field and the virtual-key table under it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "windows/vcl/HotKey.h"
#include "windows/vcl/VirtualKeys.h"

namespace {

TEST(VirtualKeyTable, EveryCodeWithAQtKeyMapsBackToItself) {
  int withQtKey = 0;
  for (int code = 1; code < 256; ++code) {
    const QtKey qt = QtKeyFromVirtualKey(static_cast<std::uint8_t>(code));
    if (qt.key == 0) continue;
    ++withQtKey;
    EXPECT_EQ(VirtualKeyFromQt(qt.key, qt.keypad), code) << "code 0x" << std::hex << code;
  }
  // Letters, digits, pad digits and F1 to F24 alone are 70.
  EXPECT_GT(withQtKey, 70);
}

TEST(VirtualKeyTable, QtKeysGiveTheCodesWindowsGivesTheSameKey) {
  struct Case {
    const char* name;
    int qtKey;
    bool keypad;
    int code;
  };
  const Case cases[] = {
      {"letter", Qt::Key_A, false, 0x41},
      {"digit", Qt::Key_7, false, 0x37},
      {"pad digit", Qt::Key_7, true, 0x67},
      {"F1", Qt::Key_F1, false, 0x70},
      {"F11", Qt::Key_F11, false, 0x7A},
      {"F24", Qt::Key_F24, false, 0x87},
      {"shifted 1 on a US layout", Qt::Key_Exclam, false, 0x31},
      {"shifted 0 on a US layout", Qt::Key_ParenRight, false, 0x30},
      {"question mark is the slash key", Qt::Key_Question, false, 0xBF},
      {"slash on the pad", Qt::Key_Slash, true, 0x6F},
      {"plus is the equals key", Qt::Key_Plus, false, 0xBB},
      {"plus on the pad", Qt::Key_Plus, true, 0x6B},
      {"asterisk is the 8 key", Qt::Key_Asterisk, false, 0x38},
      {"asterisk on the pad", Qt::Key_Asterisk, true, 0x6A},
      {"pad Enter", Qt::Key_Enter, true, 0x0D},
      {"pad Home without Num Lock", Qt::Key_Home, true, 0x24},
      {"pad 5 without Num Lock", Qt::Key_Clear, true, 0x0C},
      {"pad Delete without Num Lock", Qt::Key_Delete, true, 0x2E},
      {"Print Screen", Qt::Key_Print, false, 0x2C},
      {"Alt+Print Screen reported as SysReq", Qt::Key_SysReq, false, 0x2C},
      {"Pause", Qt::Key_Pause, false, 0x13},
      {"Shift+Tab", Qt::Key_Backtab, false, 0x09},
      {"a character of another layout, with no key to tell it by", Qt::Key_Eacute, false, 0},
      {"no key", 0, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.keypad), c.code) << c.name;
}

TEST(VirtualKeyTable, NamesAreThoseACzechWindowsHotKeyFieldShows) {
  struct Case {
    int code;
    const char* name;
  };
  const Case cases[] = {
      {0x41, "A"},
      {0x32, "2"},  // the key ě: its digit is printed on it too
      {0x60, "Num 0"},
      {0x69, "Num 9"},
      {0x0C, "Num 5"},
      {0x70, "F1"},
      {0x87, "F24"},
      {0x21, "Page Up"},
      {0x22, "Page Down"},
      {0x24, "Home"},
      {0x2D, "Insert"},
      {0x2C, "Print Screen"},
      {0x1B, "Esc"},
      {0x09, "Tab"},
      {0x20, "Mezerník"},
      {0x25, "Šipka vlevo"},
      {0x26, "Šipka nahoru"},
      {0x27, "Šipka vpravo"},
      {0x28, "Šipka dolů"},
      {0x5B, "Levá klávesa Windows"},
      {0x5D, "Klávesa Aplikace"},
      {0xBA, "Ů"},
      {0xDB, "Ú"},
      {0xDE, "§"},
      {0xDD, ")"},
      {0xC0, ";"},
      {0xBF, "´"},
      {0xE2, "\\"},
      {0x6A, "Num *"},
      {0x07, "0x07"},
      {0xFF, "0xFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VirtualKeyName(c.code), QString::fromUtf8(c.name)) << c.code;
}

TEST(HotKeyText, ShowsTheModifiersInWindowsOrder) {
  struct Case {
    HotKeyWord word;
    const char* text;
  };
  const Case cases[] = {
      {0x0000, "Žádná"},
      {0x037A, "Ctrl + Shift + F11"},
      {0x007A, "F11"},
      {0x0441, "Alt + A"},
      {0x075A, "Ctrl + Shift + Alt + Z"},
      {0x0A26, "Ctrl + Šipka nahoru"},  // the extended-key flag does not show
      {0x0300, "Žádná"},                // modifiers without a key are no key
  };
  for (const Case& c : cases) EXPECT_EQ(HotKeyText(c.word), QString::fromUtf8(c.text)) << c.word;
}

class HotKeyField : public ::testing::Test {
 protected:
  QWidget window;
  THotKey* field = new THotKey(&window);
  QPushButton* button = new QPushButton("&OK", &window);
};

TEST_F(HotKeyField, TakesTheKeyPressedWithItsModifiers) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    HotKeyWord word;
    const char* text;
  };
  const Case cases[] = {
      {"Ctrl+Shift+F11", Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier, 0x037A,
       "Ctrl + Shift + F11"},
      {"a plain letter", Qt::Key_A, Qt::NoModifier, 0x0041, "A"},
      {"Alt, Ctrl and Shift", Qt::Key_Z, Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier,
       0x075A, "Ctrl + Shift + Alt + Z"},
      {"Shift+1 reported as !", Qt::Key_Exclam, Qt::ShiftModifier, 0x0131, "Shift + 1"},
      {"pad digit", Qt::Key_5, Qt::KeypadModifier, 0x0065, "Num 5"},
      {"Ctrl+pad Enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, 0x020D,
       "Ctrl + Enter"},
      {"Esc is a key like any other", Qt::Key_Escape, Qt::NoModifier, 0x001B, "Esc"},
      {"Space", Qt::Key_Space, Qt::NoModifier, 0x0020, "Mezerník"},
      {"the Windows key is masked", Qt::Key_B, Qt::MetaModifier | Qt::ControlModifier, 0x0242,
       "Ctrl + B"},
      {"Ctrl+Delete is a combination", Qt::Key_Delete, Qt::ControlModifier, 0x022E,
       "Ctrl + Delete"},
      {"Alt+O stays here rather than pressing the button", Qt::Key_O, Qt::AltModifier, 0x044F,
       "Alt + O"},
  };
  bool pressed = false;
  QObject::connect(button, &QPushButton::clicked, [&] { pressed = true; });
  window.show();
  field->setFocus();
  for (const Case& c : cases) {
    field->SetHotKey(0x0070);
    QTest::keyClick(field, c.key, c.modifiers);
    EXPECT_EQ(field->HotKey(), c.word) << c.name;
    EXPECT_EQ(field->text(), QString::fromUtf8(c.text)) << c.name;
  }
  EXPECT_FALSE(pressed);
}

TEST_F(HotKeyField, IgnoresWhatIsNoHotKey) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier},
      {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier},
      {"Alt alone", Qt::Key_Alt, Qt::AltModifier},
      {"the Windows key alone", Qt::Key_Meta, Qt::MetaModifier},
      {"a key Windows has no code for", Qt::Key_PowerOff, Qt::NoModifier},
      {"Enter alone, which belongs to the default button", Qt::Key_Return, Qt::NoModifier},
  };
  for (const Case& c : cases) {
    field->SetHotKey(0x037A);
    // With no text: QTest finds none for a key such as the power key.
    QTest::sendKeyEvent(QTest::Click, field, c.key, QString(), c.modifiers);
    EXPECT_EQ(field->HotKey(), 0x037A) << c.name;
    EXPECT_EQ(field->text(), "Ctrl + Shift + F11") << c.name;
  }
}

TEST_F(HotKeyField, BackspaceOrDeleteAloneClearsTheField) {
  for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
    field->SetHotKey(0x037A);
    QTest::keyClick(field, key);
    EXPECT_EQ(field->HotKey(), 0);
    EXPECT_EQ(field->text(), QString::fromUtf8("Žádná"));
  }
}

TEST_F(HotKeyField, TabMovesOnAndLeavesTheKey) {
  window.show();
  field->setFocus();
  field->SetHotKey(0x037A);
  QTest::keyClick(field, Qt::Key_Tab);
  EXPECT_EQ(field->HotKey(), 0x037A);
  EXPECT_EQ(window.focusWidget(), button);
}

TEST_F(HotKeyField, ShowsAWordWrittenToIt) {
  field->SetHotKey(0x0278);
  EXPECT_EQ(field->text(), "Ctrl + F9");
  EXPECT_EQ(field->HotKey(), 0x0278);
}

// The field is editable to a screen reader, which must not call it read-only, yet only a key
// pressed in it changes what it shows: a paste or a text set from outside is put back.
TEST_F(HotKeyField, OnlyAKeyChangesTheText) {
  field->SetHotKey(0x0278);
  field->selectAll();
  field->insert(QStringLiteral("abc"));
  EXPECT_EQ(field->text(), "Ctrl + F9");
  field->setText(QStringLiteral("Ctrl + F10"));
  EXPECT_EQ(field->text(), "Ctrl + F9");
  EXPECT_EQ(field->HotKey(), 0x0278);
  EXPECT_FALSE(field->isReadOnly());
}

TEST_F(HotKeyField, TellsWhenItReceivesTheFocus) {
  int entered = 0;
  field->OnEnter = [&] { ++entered; };
  window.show();
  QApplication::setActiveWindow(&window);
  button->setFocus();
  entered = 0;
  field->setFocus();
  EXPECT_EQ(entered, 1);
}

}  // namespace
