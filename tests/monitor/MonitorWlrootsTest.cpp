// The real MV on a headless sway, the wlroots compositor, which the test starts itself: as the
// unprivileged user nobody when the test runs as root (sway refuses root), as a desktop user
// would. The compositor has no mouse until the test lends it one through the virtual pointer
// protocol; sway's own command then places the pointer.

#include <gtest/gtest.h>
#include <wayland-client.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRect>

#include "tests/monitor/WaylandMonitor.h"
#include "tests/support/HeadlessSway.h"
#include "tests/support/WaitFor.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

// A mouse for a compositor that has none: while it lives, the seat has a pointer.
class VirtualMouse {
 public:
  bool Plug(const QString& socket) {
    m_display = wl_display_connect(QFile::encodeName(socket).constData());
    if (!m_display) return false;
    wl_registry* registry = wl_display_get_registry(m_display);
    static const wl_registry_listener listener = {
        [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
           std::uint32_t) {
          auto* self = static_cast<VirtualMouse*>(data);
          if (QLatin1String(interface) ==
              QLatin1String(zwlr_virtual_pointer_manager_v1_interface.name))
            self->m_manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &listener, this);
    wl_display_roundtrip(m_display);
    wl_registry_destroy(registry);
    if (!m_manager) return false;
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_manager, nullptr);
    return wl_display_roundtrip(m_display) >= 0;
  }

  ~VirtualMouse() {
    if (m_pointer) zwlr_virtual_pointer_v1_destroy(m_pointer);
    if (m_manager) zwlr_virtual_pointer_manager_v1_destroy(m_manager);
    if (m_display) wl_display_disconnect(m_display);
  }

 private:
  wl_display* m_display = nullptr;
  zwlr_virtual_pointer_manager_v1* m_manager = nullptr;
  zwlr_virtual_pointer_v1* m_pointer = nullptr;
};

// Two outputs side by side: the primary (announced first) of 1280 x 800 at the layout's origin,
// and right of it one of 800 x 600 pixels at scale 2, so 400 x 300 in the layout.
constexpr char kSwayConfig[] =
    "output HEADLESS-1 resolution 1280x800 position 0 0 scale 1\n"
    "output HEADLESS-2 resolution 800x600 position 1280 0 scale 2\n";

class MonitorOnSway : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = m_sway.Start(kSwayConfig, 2);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString unprepared = m_monitor.Prepare(m_sway.Folder());
    ASSERT_TRUE(unprepared.isEmpty()) << unprepared.toStdString();
    ASSERT_TRUE(m_mouse.Plug(m_sway.Socket()));
  }

  void MovePointer(QPoint to) {
    ASSERT_TRUE(m_sway
                    .Message({"seat", "-", "cursor", "set", QString::number(to.x()),
                              QString::number(to.y())})
                    .contains("\"success\": true"));
  }

  void StartMonitor() { ASSERT_EQ(m_monitor.Start(m_sway.UserEnvironment(), "sway"), ""); }

  // Where the monitor's green shows on the screen, as grim takes it; an empty rectangle where
  // it shows nowhere.
  QRect GreenOnScreen() {
    QProcess grim;
    grim.setProcessEnvironment(m_sway.UserEnvironment());
    const QStringList command = AsUser({"grim", "-t", "ppm", "-"});
    grim.start(command.first(), command.mid(1));
    if (!grim.waitForFinished(kWaitMs)) return {};
    const QImage shot = QImage::fromData(grim.readAllStandardOutput(), "PPM");
    QRect green;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) == qRgb(0, 200, 0)) green |= QRect(x, y, 1, 1);
    return green;
  }

  HeadlessSway m_sway;
  VirtualMouse m_mouse;
  WaylandMonitor m_monitor;
};

// A field fires where it was drawn: at a position in the field list's unit, on either output,
// at its last pixel and not the one beyond, and where fields overlap the newest one.
TEST_F(MonitorOnSway, AFieldFiresWhereItWasDrawn) {
  std::vector<FiringCase> cases = PrimaryOutputCases();
  // 1280 + 2 x 100 physical pixels from the primary's corner: 100 of the layout's pixels into the
  // scaled output.
  cases.push_back({"on the output at scale 2, in physical pixels",
                   {{"vpravo", {1480, 100, 100, 100}}},
                   {1390, 60},
                   "vpravo"});
  ExpectEachFires(m_monitor, cases, m_sway.UserEnvironment(), "sway",
                  [&](QPoint to) { MovePointer(to); });
}

// The green box with the field's name stands beside the pointer, and moves on beside it when the
// pointer moves onto the place where it stood.
TEST_F(MonitorOnSway, TheNameBoxStandsBesideThePointerAndFollowsIt) {
  ASSERT_TRUE(m_monitor.PutFields({m_monitor.Field("roh", {100, 100, 600, 500})}, false));
  MovePointer({1000, 700});
  StartMonitor();
  QRect box;
  ASSERT_TRUE(WaitFor([&] {
    MovePointer({200, 200});
    box = GreenOnScreen();
    return !box.isEmpty();
  }));
  EXPECT_GT(box.left(), 200);
  EXPECT_GT(box.top(), 200);
  const QPoint onTheBox = box.center();
  MovePointer(onTheBox);
  EXPECT_TRUE(WaitFor([&] {
    const QRect moved = GreenOnScreen();
    return moved.left() > onTheBox.x() && moved.top() > onTheBox.y();
  })) << "the box went, or stayed where it was";
}

// MV takes no keys that work in every window on sway: it says which of its keys it cannot use
// and why, once, and watches the pointer all the same.
TEST_F(MonitorOnSway, SaysWhichHotKeysCannotWork) {
  ASSERT_TRUE(m_monitor.PutFields({m_monitor.Field("roh", {100, 100, 200, 200})}, false));
  StartMonitor();
  QString log;
  EXPECT_TRUE(WaitFor([&] {
    log += m_monitor.Output();
    return log.contains("Mivok nemůže použít");
  }));
  EXPECT_EQ(log.count(QString::fromUtf8(
                "Klávesové zkratky Ctrl + Shift + F9, Ctrl + Shift + F10, Ctrl + Shift + F11 "
                "Mivok nemůže použít: ve Waylandu je zatím neumí převzít pro všechna okna.")),
            1)
      << log.toStdString();
  EXPECT_TRUE(WaitFor([&] {
    MovePointer({150, 150});
    return !GreenOnScreen().isEmpty();
  }));
}

}  // namespace
