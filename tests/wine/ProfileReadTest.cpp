// MV.pol and MV.dat as the Linux-built store wrote them (WriteProfiles.cpp), read the way the
// monitor program reads them: through the Windows profile services, on a Czech Windows. The ANSI
// reads must give the Windows-1250 bytes of the texts the program meant, and the wide reads the
// texts themselves.

#include <string>

#include "tests/wine/ProfileCases.h"
#include "tests/wine/WineCheck.h"

namespace {

constexpr char kMissing[] = "\x01 missing";

std::wstring Wide(const std::u16string& text) { return {text.begin(), text.end()}; }

class ProfileFile {
 public:
  explicit ProfileFile(const std::wstring& path) : m_path(path), m_ansiPath(Ansi(path)) {}

  std::string ReadAnsi(const std::string& section, const std::string& key) const {
    std::string value(8192, '\0');
    const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, value.data(),
                                             DWORD(value.size()), m_ansiPath.c_str());
    value.resize(n);
    return value;
  }
  std::wstring ReadWide(const std::wstring& section, const std::wstring& key) const {
    std::wstring value(8192, L'\0');
    const DWORD n = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"\x01 missing",
                                             value.data(), DWORD(value.size()), m_path.c_str());
    value.resize(n);
    return value;
  }
  // -1 when the key is missing: no value of the files is.
  long long ReadInt(const std::string& section, const std::string& key) const {
    if (ReadAnsi(section, key) == kMissing) return -1;
    return GetPrivateProfileIntA(section.c_str(), key.c_str(), -1, m_ansiPath.c_str());
  }

 private:
  std::wstring m_path;
  std::string m_ansiPath;
};

// The bytes a Czech Windows holds the text in.
std::string Cp1250(const std::u16string& text) { return Ansi(Wide(text), 1250); }

void FieldListCases(WineChecks& check, const ProfileFile& list) {
  // The code page's own bytes for one name, so that Wine's table is checked too.
  check.Expect(Cp1250(u"Příliš žluťoučký kůň") == "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2",
               "Windows-1250 holds the name in the bytes of the code page's table");
  const std::vector<FieldCase> fields = FieldCases();
  check.Expect(list.ReadInt("pole", "pocet") == static_cast<long long>(fields.size()),
               "the index counts every field");
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldCase& f = fields[i];
    const std::string why = std::string(f.why) + ": ";
    const std::string position = std::to_string(i + 1);
    check.Expect(list.ReadAnsi("pole", position) == Cp1250(f.name),
                 why + "the index gives the name's bytes");
    check.Expect(list.ReadWide(L"pole", Wide(std::u16string(position.begin(), position.end()))) ==
                     Wide(f.name),
                 why + "the index gives the name");
    const std::string section = Cp1250(f.name);
    check.Expect(list.ReadAnsi(section, "program") == Cp1250(f.programRead),
                 why + "the program's bytes read as meant");
    check.Expect(list.ReadWide(Wide(f.name), L"program") == Wide(f.programRead),
                 why + "the program reads as meant");
    const struct {
      const char* key;
      int value;
    } numbers[] = {{"color", f.color}, {"x", f.x}, {"y", f.y}, {"s", f.s}, {"v", f.v}};
    for (const auto& n : numbers)
      check.Expect(list.ReadInt(section, n.key) == n.value, why + "the key " + n.key + " reads");
  }
}

void SettingsCases(WineChecks& check, const ProfileFile& file) {
  const Settings& s = kWrittenSettings;
  const struct {
    const char* key;
    long long value;
  } keys[] = {
      {"autostart", s.autostart}, {"kontrola", s.kontrola}, {"cas", s.cas},   {"key", s.key},
      {"pocas", s.pocas},         {"spustit", s.spustit},   {"stop", s.stop}, {"start", s.start},
      {"zavrit", s.zavrit},
  };
  for (const auto& k : keys)
    check.Expect(file.ReadInt("nastaveni", k.key) == k.value,
                 std::string("the setting ") + k.key + " reads");
  check.Expect(file.ReadAnsi("nastaveni", "spustit") == std::to_string(s.spustit),
               "a launch key with Alt is written above 32767, not as a negative number");
}

}  // namespace

int main(int argc, char** argv) {
  WineChecks check("profile_read_test");
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder with MV.pol and MV.dat>\n", argv[0]);
    return 2;
  }
  wchar_t folder[MAX_PATH];
  check.Expect(MultiByteToWideChar(CP_ACP, 0, argv[1], -1, folder, MAX_PATH) > 0,
               "the folder's name converts");
  FieldListCases(check, ProfileFile(std::wstring(folder) + L"\\MV.pol"));
  SettingsCases(check, ProfileFile(std::wstring(folder) + L"\\MV.dat"));
  return check.ExitCode();
}
