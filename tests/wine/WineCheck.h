#pragma once
// What the Windows checks share. They run under Wine, in a prefix made for them, with the Czech
// locale; there is no GoogleTest for Windows here, so each failed check prints itself and the exit
// code tells whether any failed.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class WineChecks {
 public:
  // Refuses to run anywhere but under Wine, as the checks change the machine's Run key, and
  // anywhere but in the ANSI code page of the Czech Windows, which the checks are about.
  explicit WineChecks(const char* program) : m_program(program) {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) {
      std::fprintf(stderr, "%s: runs only under Wine, in a prefix made for it\n", program);
      std::exit(2);
    }
    if (GetACP() != 1250) {
      std::fprintf(stderr,
                   "%s: the ANSI code page is %u, not 1250; run Wine with LC_ALL=cs_CZ.UTF-8\n",
                   program, GetACP());
      std::exit(2);
    }
  }

  void Expect(bool ok, const std::string& what) {
    ++m_made;
    if (ok) return;
    ++m_failed;
    std::fprintf(stderr, "%s: FAILED: %s\n", m_program, what.c_str());
  }

  int ExitCode() const {
    if (m_failed) {
      std::fprintf(stderr, "%s: %d of %d checks failed\n", m_program, m_failed, m_made);
      return 1;
    }
    std::printf("%s: all %d checks passed\n", m_program, m_made);
    return 0;
  }

 private:
  const char* m_program;
  int m_made = 0;
  int m_failed = 0;
};

inline std::string Ansi(const std::wstring& text, UINT codePage = CP_ACP) {
  const int n =
      WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(std::size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), bytes.data(), n, nullptr,
                        nullptr);
  return bytes;
}
