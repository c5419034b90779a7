#include "windows/vcl/MenuBarArrow.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <functional>
#include <optional>
#include <utility>

namespace {

// An icon that is made the first time it is drawn or measured. Qt hands an icon engine sizes in
// device pixels, and a QIcon takes them in layout pixels with the ratio beside them.
class IconMadeWhenUsed final : public QIconEngine {
 public:
  explicit IconMadeWhenUsed(std::function<QIcon()> make) : m_make(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size / scale, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state).size();
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QIconEngine* clone() const override { return new IconMadeWhenUsed(*this); }

 private:
  const QIcon& Icon() {
    if (m_make) m_icon = std::exchange(m_make, nullptr)();
    return m_icon;
  }

  std::function<QIcon()> m_make;
  QIcon m_icon;
};

class MenuBarArrowStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                     const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton)
      return QProxyStyle::standardIcon(which, option, widget);
    // The style is asked later what it is asked now: the direction and colours in the option, the
    // widget while it lives.
    std::optional<QStyleOption> optionNow;
    if (option) {
      optionNow = *option;
      optionNow->styleObject = nullptr;  // may be gone by then
    }
    auto make = [style = QPointer<const QStyle>(baseStyle()), which, optionNow,
                 widgetNow = QPointer<const QWidget>(widget)] {
      const QStyle* asked = style ? style.data() : QApplication::style();
      return asked->standardIcon(which, optionNow ? &*optionNow : nullptr, widgetNow.data());
    };
    return QIcon(new IconMadeWhenUsed(std::move(make)));
  }
};

}  // namespace

QStyle* WithMenuBarArrowReadWhenDrawn(QStyle* base) { return new MenuBarArrowStyle(base); }

void ReadMenuBarArrowWhenDrawn() {
  QStyle* style = QApplication::style();
  if (dynamic_cast<MenuBarArrowStyle*>(style) || !qApp->styleSheet().isEmpty()) return;
  // The old style becomes the new one's child, which keeps QApplication from deleting it.
  QApplication::setStyle(WithMenuBarArrowReadWhenDrawn(style));
}
