#pragma once
// Waiting for the real monitor program, or a compositor, to do a thing: events are handled
// meanwhile, so that services the test serves on its bus answer.

#include <QElapsedTimer>
#include <QTest>
#include <functional>

// Bounds that only a program that never does the thing reaches.
inline constexpr int kWaitMs = 30000;

inline bool WaitFor(const std::function<bool()>& condition) {
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > kWaitMs) return false;
    QTest::qWait(50);
  }
  return true;
}
