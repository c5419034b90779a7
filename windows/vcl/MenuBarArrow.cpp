#include "windows/vcl/MenuBarArrow.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>
#include <functional>
#include <utility>

namespace {

// An icon that is made the first time it is drawn or measured.
class IconMadeWhenUsed final : public QIconEngine {
 public:
  explicit IconMadeWhenUsed(std::function<QIcon()> make) : m_make(std::move(make)) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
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
    // The arrow points the other way in right-to-left text, as the style would tell it now.
    QStyleOption direction;
    direction.direction = option ? option->direction : QGuiApplication::layoutDirection();
    return QIcon(new IconMadeWhenUsed([style = QPointer<const QStyle>(baseStyle()), which,
                                       direction] {
      return style ? style->standardIcon(which, &direction) : QIcon();
    }));
  }
};

}  // namespace

void ReadMenuBarArrowWhenDrawn() {
  QStyle* style = QApplication::style();
  if (dynamic_cast<MenuBarArrowStyle*>(style)) return;
  QApplication::setStyle(new MenuBarArrowStyle(style));  // which adopts the style under it
}
