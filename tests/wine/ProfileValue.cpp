// One value of a profile file as the monitor program reads it, through GetPrivateProfileStringA:
// its bytes, unchanged, on the standard output. Exit code 1 when the key is missing.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: profile_value <file> <section> <key>\n");
    return 2;
  }
  constexpr char kMissing[] = "\x01 missing";
  std::string value(8192, '\0');
  const DWORD n = GetPrivateProfileStringA(argv[2], argv[3], kMissing, value.data(),
                                           DWORD(value.size()), argv[1]);
  value.resize(n);
  if (value == kMissing) return 1;
  _setmode(_fileno(stdout), _O_BINARY);
  return std::fwrite(value.data(), 1, value.size(), stdout) == value.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
