// The pointer's moves on X11: XInput 2 raw motion, selected on the root window, comes for every
// move whichever window the pointer is over, and nothing comes while it rests.

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <memory>

#include "monitor/CursorPointerMoves.h"

namespace {

using Reply = std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)>;

class X11PointerMoves final : public CursorPointerMoves {
 public:
  X11PointerMoves() {
    // A connection of its own: Qt's has settled its own XInput version, and the flood of raw
    // events while the pointer moves stays out of Qt's queue.
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) || !SelectRawMotion()) return;
    m_notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(m_connection),
                                                   QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &X11PointerMoves::Read);
    // Events that came with the replies above wait in the queue, where the notifier cannot see
    // them.
    Read();
  }

  ~X11PointerMoves() override {
    m_notifier.reset();
    xcb_disconnect(m_connection);
  }

  bool Reported() const override { return m_notifier != nullptr; }

 private:
  bool SelectRawMotion() {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present) return false;
    const Reply version(xcb_input_xi_query_version_reply(
                            m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr),
                        &std::free);
    // Before 2.1 raw events reached only a client that grabbed the pointer.
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 1))
      return false;
    std::uint32_t events = XCB_INPUT_XI_EVENT_MASK_RAW_MOTION;
    // A touch screen moves the pointer by touches, which come as raw touch events from 2.2.
    if (version->major_version > 2 || version->minor_version >= 2)
      events |= XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_BEGIN | XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_UPDATE |
                XCB_INPUT_XI_EVENT_MASK_RAW_TOUCH_END;
    // The master pointer's own events: each of its devices' moves once.
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t mask;
    } selection = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, events};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        m_connection, xcb_input_xi_select_events_checked(m_connection, root, 1, &selection.head));
    if (!error) return true;
    std::free(error);
    return false;
  }

  void Read() {
    bool moved = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
      moved = true;
      std::free(event);
    }
    if (xcb_connection_has_error(m_connection)) m_notifier->setEnabled(false);
    if (moved) emit Moved();
  }

  xcb_connection_t* m_connection = nullptr;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace

std::unique_ptr<PointerMoves> MakeX11PointerMoves() { return std::make_unique<X11PointerMoves>(); }
