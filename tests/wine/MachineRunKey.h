#pragma once
// The rights on the machine's Run key, as the checks under Wine set them: everyone may have all of
// it, or only read it, as Windows lets a user who is no administrator. Wine keeps to the list; the
// key's owner may always change it back.

#include <windows.h>
// After windows.h, whose declarations it uses.
#include <sddl.h>

#include <string>

inline bool LetEveryoneHaveMachineRunKey(bool write) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      nullptr, 0, READ_CONTROL | WRITE_DAC, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const char* list = write ? "D:P(A;;KA;;;WD)" : "D:P(A;;KR;;;WD)";
  bool ok = ConvertStringSecurityDescriptorToSecurityDescriptorA(list, SDDL_REVISION_1, &descriptor,
                                                                 nullptr);
  if (ok) ok = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
  LocalFree(descriptor);
  RegCloseKey(key);
  return ok;
}
