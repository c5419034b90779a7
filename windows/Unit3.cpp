#include "windows/Unit3.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <vector>

#include "store/TIniFile.h"
#include "windows/OverlayRules.h"
#include "windows/ProgramState.h"
#include "windows/vcl/Application.h"
#include "windows/vcl/Graphics.h"
#include "windows/vcl/Guard.h"

// The overlay's own surface, above the snapshot and the readout, which the band is drawn on. A
// drawing inverts pixels and a band drawn a second time is gone, so the surface keeps the bands
// drawn an odd number of times and inverts them over whatever lies beneath at every repaint.
class BandSurface : public QWidget {
 public:
  explicit BandSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void Invert(const QRect& band) {
    if (band.isEmpty()) return;
    const auto drawn = std::find(m_bands.begin(), m_bands.end(), band);
    if (drawn == m_bands.end())
      m_bands.push_back(band);
    else
      m_bands.erase(drawn);
    update(QRegion(band).subtracted(QRegion(band.adjusted(1, 1, -1, -1))));
  }

  // What was drawn on a window goes when the window hides.
  void Clear() {
    m_bands.clear();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (const QRect& band : m_bands) DrawBand(painter, band);
  }

 private:
  std::vector<QRect> m_bands;
};

TForm3::TForm3(ProgramState& state)
    : Image1(new QLabel(this)), Label1(new QLabel(this)), m_state(state) {
  setObjectName(QStringLiteral("Form3"));
  Image1->setObjectName(QStringLiteral("Image1"));
  Label1->setObjectName(QStringLiteral("Label1"));
  SetCaption(QStringLiteral("Form3"));
  // Full screen rather than maximized, so that no panel of the desktop keeps a strip of the
  // display from the overlay and client positions stay screen positions.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowState(Qt::WindowFullScreen);

  Image1->setAccessibleName(QStringLiteral("Snímek obrazovky s aktivními poli"));
  Label1->setAccessibleName(QStringLiteral("Poloha ukazatele"));
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1->setCursor(Qt::CrossCursor);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setAutoFillBackground(true);
  QPalette readout = Label1->palette();
  readout.setColor(QPalette::Window, ColorToQColor(14811135));
  Label1->setPalette(readout);
  // Created last, so that the band lies over the readout as well.
  m_surface = new BandSurface(this);

  // Geometry: the image and the band's surface take the whole client area, which is the display.
  Label1->setGeometry(9, 9, 3, 13);
  OnResize = [this] {
    Image1->setGeometry(rect());
    m_surface->setGeometry(rect());
  };

  for (QLabel* control : {Image1, Label1}) {
    control->setMouseTracking(true);
    control->installEventFilter(this);
  }
  OnShow = [this] { FormShow(); };
  OnClose = [this] { FormClose(); };
  OnKeyDown = [this](QKeyEvent& key) { FormKeyDown(key); };
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
  // A hidden overlay takes no pointer events: a release that follows the press or the key that
  // closed it finds nothing to write.
  if (!isVisible()) return TForm::eventFilter(watched, event);
  const auto mouse = [event] { return static_cast<const QMouseEvent*>(event); };
  const auto pos = [&mouse] { return mouse()->position().toPoint(); };
  if (watched == Image1) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:  // the second press of a double click
        Guarded([&] { Image1MouseDown(mouse()->buttons(), pos()); });
        return true;
      case QEvent::MouseMove:
        Guarded([&] { Image1MouseMove(pos()); });
        return true;
      case QEvent::MouseButtonRelease:
        Guarded([&] { Image1MouseUp(pos()); });
        return true;
      default:
        break;
    }
  } else if (watched == Label1 && event->type() == QEvent::MouseMove) {
    Guarded([&] { Label1MouseMove(pos()); });
    return true;
  }
  return TForm::eventFilter(watched, event);
}

void TForm3::FormShow() {
  Screen->SetCursor(crDefault);
  m_dragging = false;
  setGeometry(QGuiApplication::primaryScreen()->geometry());
  m_surface->Clear();
  m_band.reset();
  Image1->setPixmap(SnapshotWithFields(*m_state.fieldList, palette().color(QPalette::Window)));
}

void TForm3::FormClose() {
  if (m_state.overlayMode == 1) {
    m_state.Form1->Hide();
    if (m_requester) m_requester->ComeBackFromOverlay();
  } else {
    m_state.Form1->Show();
  }
}

// Every key closes the overlay; a typed character always comes with its key.
void TForm3::FormKeyDown(QKeyEvent&) { Close(); }

void TForm3::Image1MouseDown(Qt::MouseButtons held, QPoint pos) {
  if ((held & Qt::RightButton) || m_state.overlayMode != 1) {
    Close();
    return;
  }
  Screen->SetCursor(crCross);
  m_start = pos;
  m_dragging = true;  // the band shows from the first move on
}

void TForm3::Image1MouseMove(QPoint pos) {
  const unsigned move = ++m_moves;
  if (m_dragging) {
    EraseBand();
    // The image and the readout repaint while no band is on them. Further moves may be handled
    // inside this processing; the newest one has then drawn its band and its readout, and this
    // older one must leave them: inverting the band it erased would draw that band back.
    Application->ProcessMessages();
    if (move != m_moves || !m_dragging) return;
    PlaceReadout(pos);
    SetReadout(BandReadout(pos, m_start));
    Application->ProcessMessages();
    if (move != m_moves || !m_dragging) return;
    DrawBand(m_start, pos);
  } else {
    PlaceReadout(pos);
    SetReadout(PointerReadout(pos, FieldUnder(m_fieldRectangles.Of(*m_state.fieldList), pos)));
  }
}

void TForm3::Image1MouseUp(QPoint pos) {
  Screen->SetCursor(crDefault);
  m_dragging = false;
  const QRect chosen = DragRectangle(m_start, pos);
  m_start = chosen.topLeft();
  if (m_requester) m_requester->TakeDrawnArea(chosen);
  Close();
}

// The overlay's client area is the display, so the pointer's place in it is its screen position.
void TForm3::Label1MouseMove(QPoint pos) { Image1MouseMove(Label1->mapTo(this, pos)); }

void TForm3::PlaceReadout(QPoint pointer) {
  Label1->move(ReadoutPlace(pointer, Label1->size(), size()));
}

void TForm3::SetReadout(const QString& text) {
  Label1->setText(text);
  Label1->adjustSize();
}

void TForm3::EraseBand() {
  if (m_band) m_surface->Invert(*m_band);
  m_band.reset();
}

void TForm3::DrawBand(QPoint a, QPoint b) {
  EraseBand();
  m_band = BandRectangle(a, b);
  m_surface->Invert(*m_band);
}
