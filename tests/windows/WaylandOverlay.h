#pragma once
// MVsetup's overlay, natively on a headless Wayland compositor of a test's own, with one red field
// at (20, 20) of 40 x 30 pixels; the test program itself is the compositor's client through Qt's
// Wayland platform.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>

#include "QuietMainWindow.h"
#include "windows/ProgramState.h"
#include "windows/Unit2.h"
#include "windows/Unit3.h"
#include "windows/vcl/Application.h"

class WaylandOverlay : public testing::Test {
 protected:
  WaylandOverlay();
  ~WaylandOverlay() override { m_overlay.Hide(); }

  // The overlay's picture as it shows now: the snapshot with the fields painted over it.
  QImage Snapshot() const;

  QTemporaryDir m_dir;
  TApplication m_app{m_dir.filePath("MVsetup"), {}};
  ProgramState m_state;
  QuietMainWindow m_main;
  TForm2 m_editor{m_state};
  TForm3 m_overlay{m_state};
};

// The test program's main: the compositor first, then the application on it, as Qt connects
// once, at its start. `start` starts the compositor, puts the session's variables for its clients
// into the environment it is given, and says why it could not, or nothing.
int RunOnCompositor(int argc, char* argv[],
                    const std::function<QString(QProcessEnvironment& session)>& start);
