// Sets who may write the machine's Run key, so that MVsetup under Wine can be run as a user who
// may not: "read-only" or "writable".

#include <cstdio>
#include <cstring>

#include "tests/wine/MachineRunKey.h"

int main(int argc, char* argv[]) {
  const bool known = argc == 2 && (std::strcmp(argv[1], "read-only") == 0 ||
                                   std::strcmp(argv[1], "writable") == 0);
  if (!known) {
    std::fprintf(stderr, "usage: machine_run_key_rights read-only|writable\n");
    return 2;
  }
  if (LetEveryoneHaveMachineRunKey(std::strcmp(argv[1], "writable") == 0)) return 0;
  std::fprintf(stderr, "machine_run_key_rights: the rights cannot be set\n");
  return 1;
}
