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

#include "store/FieldList.h"
#include "store/Settings.h"
#include "store/TIniFile.h"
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

constexpr ShortcutCode kCtrlShift = kShortcutCtrl | kShortcutShift;
constexpr ShortcutCode kF9 = 0x78, kF10 = 0x79, kF11 = 0x7A;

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
    ASSERT_TRUE(QFile::copy(MV_PROGRAM, Path("MV")));
    // Each start of a field's program adds a line with its argument.
    ASSERT_TRUE(Put("zapis", "#!/bin/sh\necho \"$@\" >> '" + Path("spusteno.txt") + "'\n"));
    ASSERT_TRUE(QFile::setPermissions(Path("zapis"),
                                      QFile::permissions(Path("zapis")) | QFileDevice::ExeOwner));
    for (const char* name : {"MV", "zapis"}) ASSERT_TRUE(GiveToUser(Path(name))) << name;
    ASSERT_TRUE(m_mouse.Plug(m_sway.Socket()));
  }

  void TearDown() override {
    if (m_monitor.state() == QProcess::NotRunning) return;
    m_monitor.kill();
    m_monitor.waitForFinished(kWaitMs);
  }

  QString Path(const QString& name) const { return m_sway.Path(name); }

  bool Put(const QString& name, const QString& text) {
    QFile file(Path(name));
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
  }

  void MovePointer(QPoint to) {
    ASSERT_TRUE(m_sway
                    .Message({"seat", "-", "cursor", "set", QString::number(to.x()),
                              QString::number(to.y())})
                    .contains("\"success\": true"));
  }

  // By default a field fires once the pointer has rested in it for 300 ms.
  void PutFields(const std::vector<ActiveField>& fields, bool dwell = true) {
    QFile::remove(Path("MV.pol"));
    TIniFile list(Path("MV.pol"));
    for (const ActiveField& field : fields) AppendField(list, field);
    Settings settings;
    settings.cas = dwell;
    settings.key = !dwell;
    settings.pocas = 300;
    settings.spustit = kCtrlShift | kF11;
    settings.stop = kCtrlShift | kF9;
    settings.start = kCtrlShift | kF10;
    settings.zavrit = 0;
    TIniFile file(Path("MV.dat"));
    SaveSettings(file, settings);
  }

  void StartMonitor() {
    QProcessEnvironment environment = m_sway.UserEnvironment();
    environment.insert("XDG_SESSION_TYPE", "wayland");
    environment.insert("XDG_CURRENT_DESKTOP", "sway");
    m_monitor.setProcessEnvironment(environment);
    m_monitor.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList command = AsUser({Path("MV")});
    m_monitor.start(command.first(), command.mid(1));
    ASSERT_TRUE(m_monitor.waitForStarted(kWaitMs));
  }

  void StopMonitor() {
    m_monitor.kill();
    m_monitor.waitForFinished(kWaitMs);
    QFile::remove(Path("spusteno.txt"));
  }

  QStringList Started() const {
    QFile file(Path("spusteno.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }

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
  QProcess m_monitor;
};

ActiveField Field(const char* name, QRect area, const QString& program) {
  return {name, program + ' ' + name, kColorRed, area.x(), area.y(), area.width(), area.height()};
}

// A field fires where it was drawn: at a position in the field list's unit, on either output,
// at its last pixel and not the one beyond, and where fields overlap the newest one.
TEST_F(MonitorOnSway, AFieldFiresWhereItWasDrawn) {
  const struct {
    const char* what;
    std::vector<std::pair<const char*, QRect>> fields;
    QPoint pointer;  // in the compositor's layout
    const char* fires;
  } cases[] = {
      {"inside a field on the primary output", {{"roh", {100, 100, 200, 200}}}, {150, 150}, "roh"},
      {"the field's last column, its neighbour's first beyond",
       {{"levy", {100, 100, 200, 200}}, {"pravy", {300, 100, 100, 200}}},
       {299, 150},
       "levy"},
      {"the neighbour's first column",
       {{"levy", {100, 100, 200, 200}}, {"pravy", {300, 100, 100, 200}}},
       {300, 150},
       "pravy"},
      {"where two fields overlap, the newer one",
       {{"stare", {100, 100, 400, 400}}, {"nove", {200, 200, 50, 50}}},
       {220, 220},
       "nove"},
      {"a newer field over the whole of an older one",
       {{"male", {600, 100, 50, 50}}, {"velke", {500, 50, 300, 300}}},
       {620, 120},
       "velke"},
      // 1280 + 2 x 100 physical pixels from the primary's corner: 100 of the layout's pixels
      // into the scaled output.
      {"on the output at scale 2, in physical pixels",
       {{"vpravo", {1480, 100, 100, 100}}},
       {1390, 60},
       "vpravo"},
  };
  for (const auto& c : cases) {
    std::vector<ActiveField> fields;
    for (const auto& [name, area] : c.fields) fields.push_back(Field(name, area, Path("zapis")));
    PutFields(fields);
    // Away from every field first: the monitor must not fire at a place it merely started at.
    MovePointer({1000, 700});
    StartMonitor();
    // Placed anew until it fires: the monitor's surfaces may not stand there yet.
    EXPECT_TRUE(WaitFor([&] {
      MovePointer(c.pointer);
      return !Started().isEmpty();
    })) << c.what;
    EXPECT_EQ(Started(), QStringList{c.fires}) << c.what;
    StopMonitor();
  }
}

// The green box with the field's name stands beside the pointer, and moves on beside it when the
// pointer moves onto the place where it stood.
TEST_F(MonitorOnSway, TheNameBoxStandsBesideThePointerAndFollowsIt) {
  PutFields({Field("roh", {100, 100, 600, 500}, Path("zapis"))}, false);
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

// Sway lends no program keys that work in every window: the monitor says which of its keys it
// cannot use and why, once, and watches the pointer all the same.
TEST_F(MonitorOnSway, SaysWhichHotKeysCannotWork) {
  PutFields({Field("roh", {100, 100, 200, 200}, Path("zapis"))}, false);
  StartMonitor();
  QString log;
  EXPECT_TRUE(WaitFor([&] {
    // No event loop reads the pipe here.
    m_monitor.waitForReadyRead(50);
    log += QString::fromUtf8(m_monitor.readAll());
    return log.contains("Mivok nemůže použít");
  }));
  EXPECT_EQ(log.count(QString::fromUtf8(
                "Klávesové zkratky Ctrl + Shift + F9, Ctrl + Shift + F10, Ctrl + Shift + F11 "
                "Mivok nemůže použít: tato plocha ve Waylandu programům klávesové zkratky pro "
                "všechna okna nepropůjčuje.")),
            1)
      << log.toStdString();
  EXPECT_TRUE(WaitFor([&] {
    MovePointer({150, 150});
    return !GreenOnScreen().isEmpty();
  }));
}

}  // namespace
