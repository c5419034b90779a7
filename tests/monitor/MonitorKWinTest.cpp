// The real MV on a headless KWin, KDE Plasma's compositor, which the test starts itself as the
// desktop's user. KWin has no mouse until the test lends it one through its own fake-input
// protocol, which then also places the pointer.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRect>

#include "tests/monitor/WaylandMonitor.h"
#include "tests/support/HeadlessKWin.h"
#include "tests/support/WaitFor.h"

namespace {

// The mouse that tests/support/KWinMouse.cpp lends KWin, run as the desktop's user.
class FakeMouse {
 public:
  ~FakeMouse() {
    m_program.kill();
    m_program.waitForFinished(kWaitMs);
  }

  bool Plug(const QProcessEnvironment& session) {
    m_program.setProcessEnvironment(session);
    const QStringList command = AsUser({MV_KWIN_MOUSE});
    m_program.start(command.first(), command.mid(1));
    return Answered();
  }

  bool MoveTo(QPoint to) {
    m_program.write(QString("%1 %2\n").arg(to.x()).arg(to.y()).toLatin1());
    return Answered();
  }

 private:
  bool Answered() {
    while (!m_program.canReadLine())
      if (!m_program.waitForReadyRead(kWaitMs)) return false;
    return m_program.readLine() == "ok\n";
  }

  QProcess m_program;
};

class MonitorOnKWin : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = m_kwin.Start({1280, 800}, 2, true);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString unprepared = m_monitor.Prepare(m_kwin.Folder());
    ASSERT_TRUE(unprepared.isEmpty()) << unprepared.toStdString();
    ASSERT_TRUE(m_mouse.Plug(m_kwin.UserEnvironment()));
  }

  void MovePointer(QPoint to) { ASSERT_TRUE(m_mouse.MoveTo(to)); }

  HeadlessKWin m_kwin;
  FakeMouse m_mouse;
  WaylandMonitor m_monitor;
};

// A field fires where it was drawn, on either output, at its last pixel and not the one beyond,
// and where fields overlap the newest one.
TEST_F(MonitorOnKWin, AFieldFiresWhereItWasDrawn) {
  std::vector<FiringCase> cases = PrimaryOutputCases();
  cases.push_back(
      {"on the second output", {{"vpravo", {1400, 100, 100, 100}}}, {1450, 150}, "vpravo"});
  ExpectEachFires(m_monitor, cases, m_kwin.UserEnvironment(), "KDE",
                  [&](QPoint to) { MovePointer(to); });
}

}  // namespace
