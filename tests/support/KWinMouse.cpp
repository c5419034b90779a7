// A mouse for a KWin that has none, lent through KWin's own fake-input protocol: while this
// program runs, the seat has a pointer, placed at each point read from the input ("x y" in the
// compositor's layout), and "ok" answers each once KWin has it.
//
// A program of its own because KWin lends the protocol only to a client whose executable it can
// name, which it cannot for a client of another user, such as a test run as root beside a KWin
// run as the desktop's user.

#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fake-input-client-protocol.h"

int main() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fputs("no compositor\n", stderr);
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(display);
  org_kde_kwin_fake_input* input = nullptr;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t version) {
        // Version 3 places the pointer at a point rather than moving it by a distance.
        if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
          *static_cast<org_kde_kwin_fake_input**>(data) = static_cast<org_kde_kwin_fake_input*>(
              wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry_add_listener(registry, &listener, &input);
  if (wl_display_roundtrip(display) < 0 || !input) {
    std::fputs("no fake input\n", stderr);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(input, "kwin_mouse", "places the pointer for a test");
  if (wl_display_roundtrip(display) < 0) return 1;
  std::puts("ok");
  std::fflush(stdout);
  int x = 0, y = 0;
  while (std::scanf("%d %d", &x, &y) == 2) {
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    if (wl_display_roundtrip(display) < 0) return 1;
    std::puts("ok");
    std::fflush(stdout);
  }
  return 0;
}
