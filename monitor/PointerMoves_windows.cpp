// Windows reports every move of the mouse only to a low-level hook, which puts this program in
// the path of every mouse event of the session (and Windows drops a hook that answers late), or
// as raw input, which misses the moves of a pen or a touch screen and of programs that place the
// pointer. Neither is cheap or whole, so the monitor program looks at the pointer at its polling
// interval, as the settings' "kontrola" says.

#include "monitor/CursorPointerMoves.h"

namespace {

class PolledPointer final : public CursorPointerMoves {
 public:
  bool Reported() const override { return false; }
};

}  // namespace

PointerSource MakePointerSource() { return {std::make_unique<PolledPointer>(), {}}; }
