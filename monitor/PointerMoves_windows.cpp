// Windows reports every move of the mouse only to a low-level hook, which puts this program in
// the path of every mouse event of the session (and Windows drops a hook that answers late), or
// as raw input, which misses the moves of a pen or a touch screen and of programs that place the
// pointer. Neither is cheap or whole, so the monitor program looks at the pointer at its polling
// interval, as the settings' "kontrola" says.

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include "monitor/NameBox.h"
#include "monitor/PointerMoves.h"

namespace {

class PolledPointer final : public PointerMoves {
 public:
  bool Reported() const override { return false; }

  // Qt scales nothing in the monitor program, so its positions are the screens' pixels.
  std::optional<QPoint> Position() const override {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return QCursor::pos() - (screen ? screen->geometry().topLeft() : QPoint());
  }

  // Windows gives the pointer wherever it is.
  void Watch(const std::vector<QRect>&) override {}

  void ShowName(const QString& name) override {
    if (name.isEmpty())
      m_nameBox.hide();
    else
      m_nameBox.ShowBeside(name, QCursor::pos());
  }

 private:
  NameBox m_nameBox;
};

}  // namespace

PointerSource MakePointerSource() { return {std::make_unique<PolledPointer>(), {}}; }
