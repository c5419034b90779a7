// The overlay native on a Wayland desktop of two outputs side by side (a headless sway of the
// test's own, run as nobody under root): each output gets a pane of the overlay with its own part
// of the fields, at the place the field list gives them.

#include <QImage>
#include <QProcess>
#include <iostream>

#include "store/FieldList.h"
#include "tests/support/HeadlessSway.h"
#include "tests/support/WaitFor.h"
#include "tests/windows/WaylandOverlay.h"

namespace {

constexpr QRgb kDesktopBlue = qRgb(0x33, 0x66, 0xcc);
constexpr char kSwayConfig[] =
    "output HEADLESS-1 resolution 640x480 position 0 0\n"
    "output HEADLESS-2 resolution 640x480 position 640 0\n"
    "output * bg #3366cc solid_color\n";

HeadlessSway* g_sway = nullptr;

// What an output shows now, as grim takes it.
QImage Output(const char* name) {
  QProcess grim;
  grim.setProcessEnvironment(g_sway->UserEnvironment());
  const QStringList command = AsUser({"grim", "-o", name, "-t", "ppm", "-"});
  grim.start(command.first(), command.mid(1));
  if (!grim.waitForFinished(30'000)) return {};
  return QImage::fromData(grim.readAllStandardOutput(), "PPM");
}

using OverlayOnTwoOutputs = WaylandOverlay;

TEST_F(OverlayOnTwoOutputs, EachOutputShowsItsFieldsWhereTheyLie) {
  // Blue, on the second output, 20 pixels from its left edge.
  AppendField(*m_state.fieldList, {"Vpravo", "/bin/true", 0xFF0000, 660, 40, 40, 30});
  m_state.overlayMode = 0;
  m_overlay.Show();
  QImage left, right;
  const bool shown = WaitFor([&] {
    left = Output("HEADLESS-1");
    right = Output("HEADLESS-2");
    return !left.isNull() && !right.isNull() && left.pixel(30, 30) == qRgb(255, 0, 0) &&
           right.pixel(30, 50) == qRgb(0, 0, 255);
  });
  EXPECT_TRUE(shown) << "left (30, 30): " << std::hex << left.pixel(30, 30)
                     << ", right (30, 50): " << right.pixel(30, 50);
  EXPECT_EQ(right.pixel(19, 50), kDesktopBlue);
  EXPECT_EQ(right.pixel(59, 69), qRgb(0, 0, 255));
  EXPECT_EQ(right.pixel(60, 70), kDesktopBlue);
  EXPECT_EQ(left.pixel(59, 49), qRgb(255, 0, 0));
  EXPECT_EQ(left.pixel(60, 50), kDesktopBlue);
  m_overlay.Hide();
}

}  // namespace

int main(int argc, char* argv[]) {
  HeadlessSway sway;
  g_sway = &sway;
  return RunOnCompositor(argc, argv, [&](QProcessEnvironment& session) {
    const QString failure = sway.Start(kSwayConfig, 2);
    session.insert("WAYLAND_DISPLAY", sway.Socket());
    return failure;
  });
}
