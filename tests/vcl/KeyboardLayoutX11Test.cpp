// Hot keys on a real X server with the Czech layout: the number row and the punctuation keys give
// the codes a Czech Windows gives them, letters follow the layout, and the keys found for a code
// are those whose press gives it. Each test sets the layout of the X server it runs on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xtest.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "windows/vcl/HotKey.h"
#include "keys/KeyboardLayout.h"

namespace {

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

// setxkbmap on the test's own X server; its output, or nothing when it failed.
std::optional<QString> SetXkbMap(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("setxkbmap"), arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
    return std::nullopt;
  return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The X key code of the key that the server names `name` ("AE02"), as its keyboard map has it.
std::uint32_t KeyNamed(const char* name) {
  xcb_connection_t* connection = Connection();
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  const std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(
      xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref);
  const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                     XKB_KEYMAP_COMPILE_NO_FLAGS),
      &xkb_keymap_unref);
  if (!keymap) return 0;
  const xkb_keycode_t key = xkb_keymap_key_by_name(keymap.get(), name);
  return key == XKB_KEYCODE_INVALID ? 0 : key;
}

// What reaches the field: the text of each press, and the keys released.
class KeyRecorder : public QObject {
 public:
  QStringList texts;
  std::vector<std::uint32_t> released;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress)
      texts << static_cast<QKeyEvent*>(event)->text();
    else if (event->type() == QEvent::KeyRelease)
      released.push_back(static_cast<QKeyEvent*>(event)->nativeScanCode());
    return QObject::eventFilter(watched, event);
  }
};

class CzechLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ASSERT_TRUE(xkb_x11_setup_xkb_extension(
        Connection(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr));
    const std::optional<QString> before = SetXkbMap({QStringLiteral("-query")});
    ASSERT_TRUE(before) << "setxkbmap is not installed or cannot reach the X server";
    for (const QString& line : before->split(QLatin1Char('\n'))) {
      const QString value = line.section(QLatin1Char(':'), 1).trimmed();
      if (line.startsWith(QLatin1String("layout:"))) m_layoutBefore = value;
      if (line.startsWith(QLatin1String("variant:"))) m_variantBefore = value;
    }
    ASSERT_TRUE(SetXkbMap({QStringLiteral("-layout"), QStringLiteral("cz")}));
  }

  // Leaves the server with the layout it had, for whatever runs on it next.
  void TearDown() override {
    if (m_layoutBefore.isEmpty()) return;
    EXPECT_TRUE(SetXkbMap(
        {QStringLiteral("-layout"), m_layoutBefore, QStringLiteral("-variant"), m_variantBefore}));
  }

  // Presses the keys named in order, as a user does, and lets them go in the reverse order.
  static void Press(const std::vector<const char*>& names) {
    std::vector<std::uint32_t> keys;
    for (const char* name : names) {
      keys.push_back(KeyNamed(name));
      ASSERT_NE(keys.back(), 0u) << name;
    }
    for (std::uint32_t key : keys) SendKey(XCB_KEY_PRESS, key);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) SendKey(XCB_KEY_RELEASE, *key);
  }

  static void SendKey(std::uint8_t type, std::uint32_t key) {
    const xcb_void_cookie_t cookie = xcb_test_fake_input_checked(
        Connection(), type, static_cast<std::uint8_t>(key), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_generic_error_t* error = xcb_request_check(Connection(), cookie);
    EXPECT_EQ(error, nullptr) << "XTest refused key " << key;
    std::free(error);
  }

 private:
  QString m_layoutBefore;
  QString m_variantBefore;
};

TEST_F(CzechLayout, HotKeyFieldTakesTheKeysAsWindowsGivesThem) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;  // XKB key names, modifiers first
    HotKeyWord word;
    const char* text;
  };
  const Case cases[] = {
      {"ě", {"AE02"}, 0x0032, "2"},
      {"Ctrl+ě", {"LCTL", "AE02"}, 0x0232, "Ctrl + 2"},
      {"Alt+š", {"LALT", "AE03"}, 0x0433, "Alt + 3"},
      {"Ctrl+Shift+é", {"LCTL", "LFSH", "AE10"}, 0x0330, "Ctrl + Shift + 0"},
      {"ú", {"AD11"}, 0x00DB, "Ú"},
      {"ů", {"AC10"}, 0x00BA, "Ů"},
      {"Shift+§", {"LFSH", "AC11"}, 0x01DE, "Shift + §"},
      {"the key labelled Z", {"AD06"}, 0x005A, "Z"},
      {"Ctrl+ the key labelled Y", {"LCTL", "AB01"}, 0x0259, "Ctrl + Y"},
      {"F5", {"FK05"}, 0x0074, "F5"},
      {"Ctrl+Left", {"LCTL", "LEFT"}, 0x0225, "Ctrl + Šipka vlevo"},
  };
  QWidget window;
  auto* field = new THotKey(&window);
  KeyRecorder recorder;
  field->installEventFilter(&recorder);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  field->setFocus();
  for (const Case& c : cases) {
    field->SetHotKey(0);
    recorder.released.clear();
    ASSERT_NO_FATAL_FAILURE(Press(c.keys)) << c.name;
    const std::uint32_t key = KeyNamed(c.keys.back());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return std::find(recorder.released.begin(), recorder.released.end(), key) !=
                 recorder.released.end();
        },
        10000))
        << c.name;
    EXPECT_EQ(field->HotKey(), c.word) << c.name;
    EXPECT_EQ(field->text().toStdString(), c.text) << c.name;
  }
  // The field saw the Czech layout: the first press typed ě.
  ASSERT_FALSE(recorder.texts.isEmpty());
  EXPECT_EQ(recorder.texts.first(), QString::fromUtf8("ě"));
}

TEST_F(CzechLayout, NativeKeysOfACodeAreTheKeysThatGiveIt) {
  struct Case {
    const char* name;
    const char* layout;
    std::uint8_t code;
    std::vector<const char*> keys;  // XKB key names
  };
  const Case cases[] = {
      {"2 is the key ě", "cz", 0x32, {"AE02"}},
      {"VK_OEM_4 is the key ú", "cz", 0xDB, {"AD11"}},
      {"VK_OEM_1 is the key ů", "cz", 0xBA, {"AC10"}},
      {"Z on QWERTZ", "cz", 0x5A, {"AD06"}},
      {"Z on QWERTY", "us", 0x5A, {"AB01"}},
      {"VK_OEM_MINUS is the key - on the US layout", "us", 0xBD, {"AE11"}},
      {"VK_OEM_MINUS is the key - on the Czech layout", "cz", 0xBD, {"AB10"}},
      {"F5", "cz", 0x74, {"FK05"}},
      {"pad 7, with Num Lock on", "cz", 0x67, {"KP7"}},
      {"Home, and pad 7 with Num Lock off", "cz", 0x24, {"HOME", "KP7"}},
      {"a code no key gives", "cz", 0x07, {}},
      {"no key", "cz", 0x00, {}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SetXkbMap({QStringLiteral("-layout"), QString::fromLatin1(c.layout)})) << c.name;
    std::vector<std::uint32_t> expected;
    for (const char* name : c.keys) {
      expected.push_back(KeyNamed(name));
      ASSERT_NE(expected.back(), 0u) << name;
    }
    EXPECT_THAT(NativeKeysOfVirtualKey(c.code), ::testing::UnorderedElementsAreArray(expected))
        << c.name;
  }
}

}  // namespace
