/* The least a monitor that polls can do, for bench/monitor.sh to set MV beside: every KONTROLA
   ms one query of the pointer and a hit test over FIELDS fields laid out as the bench lays MV's,
   newest first. */
#include <poll.h>
#include <stdlib.h>
#include <xcb/xcb.h>

volatile int field_under_pointer; /* kept, so that the hit test is not optimised away */

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const int fields = atoi(argv[1]), kontrola = atoi(argv[2]);
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  /* poll with no descriptors sleeps for its timeout, given in milliseconds as kontrola is. */
  for (;; poll(NULL, 0, kontrola)) {
    xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), NULL);
    if (!p) return 1;
    int hit = 0;
    for (int i = fields; i >= 1 && !hit; --i) {
      const int x = i * 23 % 1900, y = i * 37 % 800;
      if (x <= p->root_x && p->root_x < x + 20 && y <= p->root_y && p->root_y < y + 20) hit = i;
    }
    field_under_pointer = hit;
    free(p);
  }
}
