/* The stop watch of bench/startup.sh: waits, without taking the processor from the program being
 * timed, until a top-level window with the title of its argument is mapped, and prints that moment
 * in nanoseconds since the epoch. It says "ready" once it listens, so the program is started only
 * after that. Polling xwininfo instead starts a process every few milliseconds, each of which
 * competes with the timed program for the machine's two cores. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <xcb/xcb.h>

static xcb_atom_t Atom(xcb_connection_t* x, const char* name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, (uint16_t)strlen(name), name), NULL);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  free(reply);
  return atom;
}

static int HasTitle(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property,
                    const char* title) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), NULL);
  if (!reply) return 0;
  const int length = xcb_get_property_value_length(reply);
  const int same = length == (int)strlen(title) &&
                   memcmp(xcb_get_property_value(reply), title, (size_t)length) == 0;
  free(reply);
  return same;
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  xcb_connection_t* x = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(x)) return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_void_cookie_t selected =
      xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask);
  xcb_generic_error_t* error = xcb_request_check(x, selected);
  if (error) return 1;
  const xcb_atom_t name = Atom(x, "_NET_WM_NAME");
  printf("ready\n");
  fflush(stdout);
  xcb_generic_event_t* event;
  while ((event = xcb_wait_for_event(x))) {
    struct timeval now;
    gettimeofday(&now, NULL);
    const int mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
    const xcb_window_t window = ((xcb_map_notify_event_t*)event)->window;
    free(event);
    if (mapped && HasTitle(x, window, name, argv[1])) {
      printf("%lld%06ld000\n", (long long)now.tv_sec, (long)now.tv_usec);
      return 0;
    }
  }
  return 1;
}
