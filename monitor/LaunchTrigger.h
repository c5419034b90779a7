#pragma once
// When the monitor program starts a field's program: the pointer's visits to the fields, the dwell
// time and the launch hot key. Times come from the caller's monotonic clock, in milliseconds, so
// that the rule holds whatever the clock.

#include <QtGlobal>
#include <optional>

struct TriggerSettings {
  bool dwell = true;  // start once the pointer has rested in a field for dwellMs
  bool key = false;   // start when the launch hot key is pressed in a field
  qint64 dwellMs = 500;
};

// One visit is the time the pointer stays in the same field, moving inside it or not. A visit
// starts its field's program at most once, on whichever trigger comes first; the next start
// needs the pointer to leave the field and enter one again.
class LaunchTrigger {
 public:
  explicit LaunchTrigger(TriggerSettings settings) : m_settings(settings) {}

  // A look at the pointer: the field it is in, or none. Gives the field whose program starts now.
  std::optional<int> PointerIn(std::optional<int> field, qint64 nowMs);
  // The launch hot key, with the field the pointer is in at that moment.
  std::optional<int> LaunchKeyPressed(std::optional<int> field, qint64 nowMs);

  // While paused nothing is watched or started; the first look after the resume begins a visit.
  void Pause();
  void Resume();
  bool Paused() const { return m_paused; }

  // The field whose name the green box shows: the one the pointer is in, until its program starts.
  std::optional<int> NameShown() const;

  // When the dwell of the current visit runs out, so that the caller looks at the pointer again
  // at that moment rather than at its next look; nothing when no dwell start is pending.
  std::optional<qint64> DwellEndsAtMs() const;

 private:
  TriggerSettings m_settings;
  std::optional<int> m_field;  // of the current visit
  qint64 m_enteredMs = 0;
  bool m_started = false;  // the current visit has started its program
  bool m_paused = false;
};
