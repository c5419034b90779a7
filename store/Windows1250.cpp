#include "store/Windows1250.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The characters of the bytes 0x80 to 0xFF.
constexpr char16_t kUpperHalf[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8
};

// The character of every byte, for decoding without a branch.
constexpr std::array<char16_t, 256> CharacterOfEveryByte() {
  std::array<char16_t, 256> out{};
  for (int i = 0; i < 256; ++i) out[i] = i < 0x80 ? char16_t(i) : kUpperHalf[i - 0x80];
  return out;
}
constexpr std::array<char16_t, 256> kCharacterOf = CharacterOfEveryByte();

// The byte of every character, in two steps without a search: the character's high byte picks a
// block of 256 bytes, its low byte the byte in the block. The code page's characters lie in five
// blocks (U+00xx, U+01xx, U+02xx, U+20xx, U+21xx); every other high byte picks block 0, which holds
// no character. A 0 in a block is "no byte", except for U+0000 itself.
constexpr int kBlocks = 6;
struct EncodeTable {
  std::array<unsigned char, 256> blockOf{};
  std::array<std::array<unsigned char, 256>, kBlocks> bytes{};
};

constexpr EncodeTable MakeEncodeTable() {
  EncodeTable t{};
  int used = 1;
  for (int b = 0; b < 256; ++b) {
    const char16_t c = kCharacterOf[b];
    unsigned char& block = t.blockOf[c >> 8];
    if (block == 0) block = static_cast<unsigned char>(used++);
    t.bytes[block][c & 0xFF] = static_cast<unsigned char>(b);
  }
  return t;
}
constexpr EncodeTable kEncode = MakeEncodeTable();
static_assert(kEncode.bytes[kEncode.blockOf[0x20]][0xAC] == 0x80, "the euro sign is byte 0x80");

// The byte of the character, or -1 where the code page has none.
inline int ByteFor(char16_t c) {
  const unsigned char b = kEncode.bytes[kEncode.blockOf[c >> 8]][c & 0xFF];
  return b != 0 || c == 0 ? b : -1;
}

}  // namespace

void DecodeWindows1250(QByteArrayView bytes, char16_t* out) {
  for (const char b : bytes) *out++ = kCharacterOf[static_cast<unsigned char>(b)];
}

QString DecodeWindows1250(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  DecodeWindows1250(bytes, reinterpret_cast<char16_t*>(text.data()));
  return text;
}

bool EncodeWindows1250(QStringView text, char* out) {
  for (const QChar c : text) {
    const int b = ByteFor(c.unicode());
    if (b < 0) return false;
    *out++ = static_cast<char>(b);
  }
  return true;
}

std::optional<QByteArray> EncodeWindows1250(QStringView text) {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  if (!EncodeWindows1250(text, bytes.data())) return std::nullopt;
  return bytes;
}

bool Windows1250CanHold(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return ByteFor(c.unicode()) >= 0; });
}

bool Windows1250Matches(QByteArrayView bytes, QStringView text) {
  if (bytes.size() != text.size()) return false;
  // Decoded a run at a time and compared as memory: both loops run without a branch per byte.
  constexpr qsizetype kRun = 2048;
  char16_t decoded[kRun];
  for (qsizetype i = 0; i < bytes.size(); i += kRun) {
    const qsizetype n = std::min(kRun, bytes.size() - i);
    DecodeWindows1250(bytes.sliced(i, n), decoded);
    if (std::memcmp(decoded, text.utf16() + i, std::size_t(n) * sizeof(char16_t)) != 0)
      return false;
  }
  return true;
}
