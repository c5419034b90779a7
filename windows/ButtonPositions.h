#pragma once
// Where the pointer was when a mouse button went down or up, as the window system's own button
// event says, in the screens' own pixels from the desktop's origin. Qt hands its mouse events on in
// device-independent pixels, which at a scale such as 2 cannot name every physical pixel, and the
// pointer read later has moved on by the time a busy program handles a fast drag's press.

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <array>
#include <optional>

class ButtonPositions : public QAbstractNativeEventFilter {
 public:
  // Watches the application's native events for as long as it lives.
  ButtonPositions();
  ~ButtonPositions() override;
  ButtonPositions(const ButtonPositions&) = delete;
  ButtonPositions& operator=(const ButtonPositions&) = delete;

  // The position of the press or release whose Qt event carries this timestamp; nothing where the
  // window system told no position for it (the offscreen platform, an event long past).
  std::optional<QPoint> At(quint64 timestamp) const;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  // A few, so that presses and releases queued behind a busy overlay all keep their positions.
  struct Seen {
    quint64 timestamp = 0;
    QPoint at;
    bool used = false;
  };
  void Record(quint64 timestamp, QPoint at);

  std::array<Seen, 16> m_seen;
  std::size_t m_next = 0;
  int m_extension = -1;  // the X server's opcode of XInput, where there is one
};
