#include <gtest/gtest.h>

#include <QStringDecoder>

#include "store/Windows1250.h"

namespace {

// The run with ICU's converters taken away sets this, and then checks that they are gone.
bool WithoutIcu() { return qEnvironmentVariableIsSet("MV_NO_ICU_CONVERTERS"); }

TEST(Windows1250Test, EveryByteComesBackAsItWas) {
  for (int b = 0; b < 256; ++b) {
    const QByteArray byte(1, char(b));
    const QString text = DecodeWindows1250(byte);
    ASSERT_EQ(text.size(), 1) << b;
    EXPECT_EQ(EncodeWindows1250(text), byte) << b;
  }
}

TEST(Windows1250Test, TheTableAgreesWithTheSystemsConverter) {
  QStringDecoder system("windows-1250", QStringConverter::Flag::Stateless);
  if (WithoutIcu()) {
    EXPECT_FALSE(system.isValid()) << "the named converter should be unavailable in this run";
    return;
  }
  if (!system.isValid()) GTEST_SKIP() << "this Qt has no named windows-1250 converter";
  // The five bytes the code page leaves undefined are ours to keep as they are.
  const QByteArray undefined("\x81\x83\x88\x90\x98");
  for (int b = 0; b < 256; ++b) {
    const QByteArray byte(1, char(b));
    if (undefined.contains(byte)) continue;
    EXPECT_EQ(DecodeWindows1250(byte), QString(system.decode(byte))) << b;
  }
}

TEST(Windows1250Test, OnlyTextTheCodePageHoldsIsEncoded) {
  const struct {
    const char* name;
    QString text;
    bool held;
  } cases[] = {
      {"Czech letters", QString::fromUtf8("Příliš žluťoučký kůň ĚŠČŘŽÝÁÍÉÚŮ"), true},
      {"euro sign and typographic quotes", QString::fromUtf8("€ „ahoj“ – …"), true},
      {"Spanish ñ", QString::fromUtf8("año"), false},
      {"emoji", QString::fromUtf8("☺"), false},
      {"lone surrogate", QString(QChar(0xD800)), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Windows1250CanHold(c.text), c.held) << c.name;
    EXPECT_EQ(EncodeWindows1250(c.text).has_value(), c.held) << c.name;
    if (c.held) {
      EXPECT_EQ(DecodeWindows1250(*EncodeWindows1250(c.text)), c.text) << c.name;
    }
  }
}

// Every character of the 65,536 is either one of the 256 the bytes decode to, and then encodes to
// its byte, or refused; none may borrow the byte of another that shares its low half.
TEST(Windows1250Test, ExactlyTheCharactersOfTheBytesEncode) {
  QString ofTheBytes;
  for (int b = 0; b < 256; ++b) ofTheBytes += DecodeWindows1250(QByteArray(1, char(b)));
  for (int c = 0; c < 0x10000; ++c) {
    const QString text{QChar(char16_t(c))};
    const qsizetype byte = ofTheBytes.indexOf(text);
    const std::optional<QByteArray> encoded = EncodeWindows1250(text);
    ASSERT_EQ(encoded.has_value(), byte >= 0) << std::hex << c;
    if (encoded) {
      EXPECT_EQ(*encoded, QByteArray(1, char(byte))) << std::hex << c;
    }
  }
}

// The comparison runs in pieces; a difference anywhere, at either side of a piece's edge, counts.
TEST(Windows1250Test, MatchesFindsADifferenceAnywhere) {
  const QString text = QString::fromUtf8("Žluťoučký kůň – „úpěl“ ďábelské ódy. ").repeated(200);
  const QByteArray bytes = *EncodeWindows1250(text);
  ASSERT_GT(bytes.size(), 4096);
  EXPECT_TRUE(Windows1250Matches(bytes, text));
  for (const qsizetype at : {qsizetype(0), qsizetype(2047), qsizetype(2048), bytes.size() - 1}) {
    QString changed = text;
    changed[at] = changed[at] == u'x' ? u'y' : u'x';
    EXPECT_FALSE(Windows1250Matches(bytes, changed)) << at;
  }
  EXPECT_FALSE(Windows1250Matches(bytes.chopped(1), text));
  EXPECT_FALSE(Windows1250Matches(bytes, text.chopped(1)));
}

}  // namespace
