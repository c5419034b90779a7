// Speed of the screen overlay with 1,000 fields: one pointer move as the overlay handles it (the
// field list read anew, the hit test, the readout's text and place), and the snapshot of one
// showing (the screen grabbed, every field painted in). The snapshot wants an X server with a
// 1920 x 1080 screen:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/overlay_bench
// Without a display only the pointer move runs, on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>

#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "windows/DesktopScreens.h"
#include "windows/OverlayRules.h"
#include "windows/ProgramState.h"
#include "windows/ScreenGrab.h"
#include "windows/Unit3.h"
#include "windows/vcl/Application.h"

namespace {

constexpr int kFields = 1000;
const QSize kScreen(1920, 1080);

// The overlay shown in preview mode over a field list of kFields fields.
struct ShownOverlay {
  QTemporaryDir dir;
  TApplication app{dir.filePath("MVsetup"), {}};
  ProgramState programState;
  TForm3 overlay{programState};

  ShownOverlay() {
    programState.fieldList = std::make_unique<TIniFile>(dir.filePath("MV.pol"));
    TIniFile& list = *programState.fieldList;
    TIniFile::Batch batch(list);
    for (int i = 0; i < kFields; ++i) {
      AppendField(list, {QStringLiteral("Pole %1").arg(i), QStringLiteral("/usr/bin/prog%1").arg(i),
                         0x0000FF + i, i * 7 % 1900, i * 13 % 1060, 20, 20});
    }
    batch.Commit();
    overlay.Show();
  }
};

void PointerMove(benchmark::State& state, ShownOverlay& shown) {
  int i = 0;
  for (auto _ : state) {
    const QPointF at(i * 37 % 1900, i * 53 % 1060);
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(shown.overlay.Image1, &move);
    ++i;
  }
  state.SetLabel(shown.overlay.Label1->text().replace('\n', " / ").toStdString());
}

void Showing(benchmark::State& state, const ShownOverlay& shown) {
  QScreen& primary = *QGuiApplication::primaryScreen();
  const DesktopUnits desktop = DesktopNow();
  const QRect area = desktop.Area(desktop.Primary());
  if (GrabScreen(primary, area).isNull() || primary.geometry().size() != kScreen) {
    state.SkipWithError("needs an X server with a 1920 x 1080 screen");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(SnapshotWithFields(
        primary, area, ReadAllFields(*shown.programState.fieldList), Qt::lightGray));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  ShownOverlay shown;
  benchmark::RegisterBenchmark("overlay pointer move, 1000 fields", PointerMove, std::ref(shown))
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("overlay snapshot 1920x1080, 1000 fields", Showing, std::cref(shown))
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
