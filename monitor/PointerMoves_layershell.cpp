// The pointer on the compositors that offer the layer shell: sway and the other wlroots
// compositors, whose protocol it is, and KWin, KDE Plasma's. Wayland tells a program where the
// pointer is only while it is over one of the program's own surfaces, and these compositors offer
// no other way to read it. So each watched area gets a transparent surface of the layer shell on
// its output, above every window, and the pointer is followed while it is over one of them.
//
// The surfaces cover the whole of each area rather than a thin strip along its edges: a pointer
// moved fast, or placed by a program, jumps over a strip, and a strip cannot tell whether the
// pointer left it into the area or out of it, which the dwell time needs to know. The price is
// that a click inside a field reaches the field's surface, not the window under it, as with the
// hot corners of Wayland's other tools.

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>

#include <QImage>
#include <QSocketNotifier>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "monitor/NameBox.h"
#include "monitor/NameBoxPlace.h"
#include "monitor/PointerMoves.h"
#include "store/ScreenUnits.h"
// The layer shell names an argument `namespace`, a keyword of C++.
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

// Versions this file knows the events of; a compositor's newer ones would send events it has no
// listener for.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kXdgOutputVersion = 2;
constexpr std::uint32_t kLayerShellVersion = 1;

struct Output {
  std::uint32_t name = 0;  // the registry's
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  QRect logical;  // in the compositor's layout
  int scale = 1;
};

// One watched area's part on one output.
struct Sensor {
  std::size_t screen = 0;  // index into the outputs, and so into the desktop's units
  QRect logical;           // in the compositor's layout
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
};

// A buffer of the compositor's shared memory holding the picture, or, with none, full transparency
// of the given size: a new file's bytes are zeros.
wl_buffer* ShmBuffer(wl_shm* shm, QSize size, const QImage* picture = nullptr) {
  const int stride = size.width() * 4;
  const off_t bytes = off_t(stride) * size.height();
  const int fd = memfd_create("mivok", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  bool written = ftruncate(fd, bytes) == 0;
  if (written && picture) {
    void* memory = mmap(nullptr, std::size_t(bytes), PROT_WRITE, MAP_SHARED, fd, 0);
    written = memory != MAP_FAILED;
    if (written) {
      // ARGB8888 is a premultiplied 32-bit word per pixel in the machine's order, as Qt's is.
      for (int y = 0; y < size.height(); ++y)
        std::memcpy(static_cast<char*>(memory) + std::ptrdiff_t(y) * stride,
                    picture->constScanLine(y), std::size_t(stride));
      munmap(memory, std::size_t(bytes));
    }
  }
  if (written) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, std::int32_t(bytes));
    buffer = wl_shm_pool_create_buffer(pool, 0, size.width(), size.height(), stride,
                                       WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
  }
  close(fd);
  return buffer;
}

// The green name box: a surface of the layer shell too, which no pointer event reaches.
struct NameSurface {
  std::size_t screen = 0;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
  QString name;
  QSize size;
  bool configured = false;
};

class LayerShellPointerMoves final : public PointerMoves {
 public:
  explicit LayerShellPointerMoves(wl_display* display) : m_display(display) {
    m_registry = wl_display_get_registry(m_display);
    static const wl_registry_listener registryListener = {
        [](void* self, wl_registry*, std::uint32_t name, const char* interface,
           std::uint32_t version) {
          static_cast<LayerShellPointerMoves*>(self)->Global(name, interface, version);
        },
        [](void* self, wl_registry*, std::uint32_t name) {
          static_cast<LayerShellPointerMoves*>(self)->GlobalGone(name);
        }};
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The globals, then the outputs' places that xdg-output gives.
    wl_display_roundtrip(m_display);
    wl_display_roundtrip(m_display);
    m_notifier =
        std::make_unique<QSocketNotifier>(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &LayerShellPointerMoves::Read);
  }

  ~LayerShellPointerMoves() override {
    m_notifier.reset();
    RemoveNameBox();
    RemoveSensors();
    if (m_cursorTheme) wl_cursor_theme_destroy(m_cursorTheme);
    if (m_cursorSurface) wl_surface_destroy(m_cursorSurface);
    if (m_pointer) wl_pointer_destroy(m_pointer);
    for (const std::unique_ptr<Output>& output : m_outputs) Release(*output);
    if (m_xdgOutputs) zxdg_output_manager_v1_destroy(m_xdgOutputs);
    if (m_layerShell) zwlr_layer_shell_v1_destroy(m_layerShell);
    if (m_seat) wl_seat_destroy(m_seat);
    if (m_shm) wl_shm_destroy(m_shm);
    if (m_compositor) wl_compositor_destroy(m_compositor);
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
  }

  // Whether this compositor has what the source needs.
  bool Usable() const { return m_compositor && m_shm && m_seat && m_layerShell && m_xdgOutputs; }

  bool Reported() const override { return true; }

  std::optional<QPoint> Position() const override {
    if (!m_under) return std::nullopt;
    return Units().FromLogical(m_under->screen, m_at);
  }

  void Watch(const std::vector<QRect>& areas) override {
    m_areas = areas;
    PlaceSensors();
  }

  void ShowName(const QString& name) override {
    if (name.isEmpty() || !m_under) {
      RemoveNameBox();
    } else {
      PlaceNameBox(name);
    }
    Flush();
  }

 private:
  void Global(std::uint32_t name, const char* interface, std::uint32_t version) {
    const auto bind = [&](const wl_interface* kind, std::uint32_t known) {
      return wl_registry_bind(m_registry, name, kind, std::min(version, known));
    };
    const QLatin1String what(interface);
    if (what == QLatin1String(wl_compositor_interface.name)) {
      m_compositor =
          static_cast<wl_compositor*>(bind(&wl_compositor_interface, kCompositorVersion));
    } else if (what == QLatin1String(wl_shm_interface.name)) {
      m_shm = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (what == QLatin1String(wl_seat_interface.name) && !m_seat) {
      m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, kSeatVersion));
      static const wl_seat_listener seatListener = {
          [](void* self, wl_seat*, std::uint32_t capabilities) {
            static_cast<LayerShellPointerMoves*>(self)->SeatCapabilities(capabilities);
          },
          [](void*, wl_seat*, const char*) {}};
      wl_seat_add_listener(m_seat, &seatListener, this);
    } else if (what == QLatin1String(zwlr_layer_shell_v1_interface.name)) {
      m_layerShell = static_cast<zwlr_layer_shell_v1*>(
          bind(&zwlr_layer_shell_v1_interface, kLayerShellVersion));
    } else if (what == QLatin1String(zxdg_output_manager_v1_interface.name)) {
      m_xdgOutputs = static_cast<zxdg_output_manager_v1*>(
          bind(&zxdg_output_manager_v1_interface, kXdgOutputVersion));
      for (const std::unique_ptr<Output>& output : m_outputs) WatchPlace(*output);
    } else if (what == QLatin1String(wl_output_interface.name)) {
      auto output = std::make_unique<Output>();
      output->name = name;
      output->output = static_cast<wl_output*>(bind(&wl_output_interface, kOutputVersion));
      static const wl_output_listener outputListener = {
          [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
             std::int32_t, const char*, const char*, std::int32_t) {},
          [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
          [](void* self, wl_output*) {
            static_cast<LayerShellPointerMoves*>(self)->PlaceSensors();
          },
          [](void* data, wl_output* output, std::int32_t scale) {
            static_cast<LayerShellPointerMoves*>(data)->OutputOf(output).scale = std::max(1, scale);
          },
          [](void*, wl_output*, const char*) {},
          [](void*, wl_output*, const char*) {}};
      wl_output_add_listener(output->output, &outputListener, this);
      if (m_xdgOutputs) WatchPlace(*output);
      m_outputs.push_back(std::move(output));
    }
  }

  void GlobalGone(std::uint32_t name) {
    for (auto it = m_outputs.begin(); it != m_outputs.end(); ++it) {
      if ((*it)->name != name) continue;
      // What lives on it goes first.
      RemoveNameBox();
      RemoveSensors();
      Release(**it);
      m_outputs.erase(it);
      PlaceSensors();
      return;
    }
  }

  void WatchPlace(Output& output) {
    output.xdg = zxdg_output_manager_v1_get_xdg_output(m_xdgOutputs, output.output);
    static const zxdg_output_v1_listener placeListener = {
        [](void* self, zxdg_output_v1* xdg, std::int32_t x, std::int32_t y) {
          static_cast<LayerShellPointerMoves*>(self)->OutputOf(xdg).logical.moveTo(x, y);
        },
        [](void* self, zxdg_output_v1* xdg, std::int32_t width, std::int32_t height) {
          static_cast<LayerShellPointerMoves*>(self)->OutputOf(xdg).logical.setSize(
              {width, height});
        },
        [](void* self, zxdg_output_v1*) {
          static_cast<LayerShellPointerMoves*>(self)->PlaceSensors();
        },
        [](void*, zxdg_output_v1*, const char*) {}, [](void*, zxdg_output_v1*, const char*) {}};
    zxdg_output_v1_add_listener(output.xdg, &placeListener, this);
  }

  static void Release(Output& output) {
    if (output.xdg) zxdg_output_v1_destroy(output.xdg);
    wl_output_destroy(output.output);
  }

  template <typename Handle>
  Output& OutputOf(Handle* handle) {
    for (const std::unique_ptr<Output>& output : m_outputs)
      if (output->output == static_cast<void*>(handle) || output->xdg == static_cast<void*>(handle))
        return *output;
    Q_UNREACHABLE();
  }

  // The outputs as the settings program's Qt gives its screens: the place in the compositor's
  // layout, the scale as the pixel ratio, the first announced as the primary.
  DesktopUnits Units() const {
    std::vector<ScreenScale> screens;
    for (const std::unique_ptr<Output>& output : m_outputs)
      screens.push_back({output->logical, qreal(output->scale)});
    return DesktopUnits(std::move(screens), 0);
  }

  void SeatCapabilities(std::uint32_t capabilities) {
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (pointer && !m_pointer) {
      m_pointer = wl_seat_get_pointer(m_seat);
      static const wl_pointer_listener pointerListener = {
          [](void* self, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
             wl_fixed_t y) {
            static_cast<LayerShellPointerMoves*>(self)->Entered(serial, surface, x, y);
          },
          [](void* self, wl_pointer*, std::uint32_t, wl_surface*) {
            static_cast<LayerShellPointerMoves*>(self)->Left();
          },
          [](void* self, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
            static_cast<LayerShellPointerMoves*>(self)->MovedTo(x, y);
          },
          [](void*, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {},
          [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
          [](void*, wl_pointer*) {},
          [](void*, wl_pointer*, std::uint32_t) {},
          [](void*, wl_pointer*, std::uint32_t, std::uint32_t) {},
          [](void*, wl_pointer*, std::uint32_t, std::int32_t) {},
          [](void*, wl_pointer*, std::uint32_t, std::int32_t) {}};
      wl_pointer_add_listener(m_pointer, &pointerListener, this);
    } else if (!pointer && m_pointer) {
      wl_pointer_destroy(m_pointer);
      m_pointer = nullptr;
      Left();
    }
  }

  void Entered(std::uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
    m_under = nullptr;
    for (const std::unique_ptr<Sensor>& sensor : m_sensors)
      if (sensor->surface == surface) m_under = sensor.get();
    if (!m_under) return;
    ShowArrow(serial);
    MovedTo(x, y);
  }

  void Left() {
    if (!m_under) return;
    m_under = nullptr;
    m_moved = true;
  }

  void MovedTo(wl_fixed_t x, wl_fixed_t y) {
    if (!m_under) return;
    m_at =
        QPointF(m_under->logical.topLeft()) + QPointF(wl_fixed_to_double(x), wl_fixed_to_double(y));
    m_moved = true;
  }

  // Over a surface the pointer shows what its program sets, and nothing at all until it does:
  // the usual arrow keeps the field unseen.
  void ShowArrow(std::uint32_t serial) {
    if (!m_cursorTheme) {
      const QByteArray size = qgetenv("XCURSOR_SIZE");
      m_cursorTheme = wl_cursor_theme_load(qgetenv("XCURSOR_THEME").constData(),
                                           size.toInt() > 0 ? size.toInt() : 24, m_shm);
      m_cursorSurface = wl_compositor_create_surface(m_compositor);
    }
    wl_cursor* arrow =
        m_cursorTheme ? wl_cursor_theme_get_cursor(m_cursorTheme, "left_ptr") : nullptr;
    if (!arrow || arrow->image_count == 0) return;
    wl_cursor_image* image = arrow->images[0];
    wl_surface_attach(m_cursorSurface, wl_cursor_image_get_buffer(image), 0, 0);
    wl_surface_damage(m_cursorSurface, 0, 0, std::int32_t(image->width),
                      std::int32_t(image->height));
    wl_surface_commit(m_cursorSurface);
    wl_pointer_set_cursor(m_pointer, serial, m_cursorSurface, std::int32_t(image->hotspot_x),
                          std::int32_t(image->hotspot_y));
  }

  void RemoveSensors() {
    if (m_under) Left();
    for (const std::unique_ptr<Sensor>& sensor : m_sensors) {
      zwlr_layer_surface_v1_destroy(sensor->layer);
      wl_surface_destroy(sensor->surface);
      if (sensor->buffer) wl_buffer_destroy(sensor->buffer);
    }
    m_sensors.clear();
  }

  // Every watched area's part on every output, anew.
  void PlaceSensors() {
    RemoveSensors();
    const DesktopUnits units = Units();
    for (const QRect& area : m_areas) {
      for (std::size_t screen = 0; screen < m_outputs.size(); ++screen) {
        const QRect output = m_outputs[screen]->logical;
        // Whole pixels of the layout that hold every pixel of the area, so that the hit test,
        // not the surface's edge, decides where a field ends.
        const QRectF part = units.ToLogical(screen, area) & QRectF(output);
        if (part.isEmpty()) continue;
        const QPoint topLeft(int(std::floor(part.left())), int(std::floor(part.top())));
        const QPoint end(int(std::ceil(part.right())), int(std::ceil(part.bottom())));
        AddSensor(screen, QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y())));
      }
    }
    Flush();
  }

  void AddSensor(std::size_t screen, QRect logical) {
    auto sensor = std::make_unique<Sensor>();
    sensor->screen = screen;
    sensor->logical = logical;
    sensor->surface = wl_compositor_create_surface(m_compositor);
    sensor->layer = zwlr_layer_shell_v1_get_layer_surface(
        m_layerShell, sensor->surface, m_outputs[screen]->output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY,
        "mivok");
    const QPoint offset = logical.topLeft() - m_outputs[screen]->logical.topLeft();
    zwlr_layer_surface_v1_set_anchor(
        sensor->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
    zwlr_layer_surface_v1_set_margin(sensor->layer, offset.y(), 0, 0, offset.x());
    zwlr_layer_surface_v1_set_size(sensor->layer, std::uint32_t(logical.width()),
                                   std::uint32_t(logical.height()));
    // At the very place asked for, whatever room panels keep for themselves.
    zwlr_layer_surface_v1_set_exclusive_zone(sensor->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(sensor->layer, 0);
    zwlr_layer_surface_v1_add_listener(sensor->layer, &kLayerListener, this);
    wl_surface_commit(sensor->surface);
    m_sensors.push_back(std::move(sensor));
  }

  // The first configure lets the surface have its picture, which maps it.
  void Show(zwlr_layer_surface_v1* layer) {
    if (m_box && m_box->layer == layer && !m_box->configured) {
      m_box->configured = true;
      CommitNameBox();
      return;
    }
    for (const std::unique_ptr<Sensor>& sensor : m_sensors) {
      if (sensor->layer != layer || sensor->buffer) continue;
      sensor->buffer = ShmBuffer(m_shm, sensor->logical.size());
      if (!sensor->buffer) return;
      wl_surface_attach(sensor->surface, sensor->buffer, 0, 0);
      wl_surface_damage(sensor->surface, 0, 0, sensor->logical.width(), sensor->logical.height());
      wl_surface_commit(sensor->surface);
    }
  }

  void PlaceNameBox(const QString& name) {
    const std::size_t screen = m_under->screen;
    if (m_box && m_box->screen != screen) RemoveNameBox();
    if (!m_box) {
      m_box = std::make_unique<NameSurface>();
      m_box->screen = screen;
      m_box->surface = wl_compositor_create_surface(m_compositor);
      wl_region* nothing = wl_compositor_create_region(m_compositor);
      wl_surface_set_input_region(m_box->surface, nothing);
      wl_region_destroy(nothing);
      m_box->layer = zwlr_layer_shell_v1_get_layer_surface(
          m_layerShell, m_box->surface, m_outputs[screen]->output,
          ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "mivok");
      zwlr_layer_surface_v1_set_anchor(
          m_box->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
      zwlr_layer_surface_v1_set_exclusive_zone(m_box->layer, -1);
      zwlr_layer_surface_v1_set_keyboard_interactivity(m_box->layer, 0);
      zwlr_layer_surface_v1_add_listener(m_box->layer, &kLayerListener, this);
    }
    if (m_box->name != name) {
      const QImage picture = m_boxLook.Picture(name);
      if (m_box->buffer) wl_buffer_destroy(m_box->buffer);
      m_box->buffer = ShmBuffer(m_shm, picture.size(), &picture);
      m_box->name = name;
      m_box->size = picture.size();
      zwlr_layer_surface_v1_set_size(m_box->layer, std::uint32_t(m_box->size.width()),
                                     std::uint32_t(m_box->size.height()));
    }
    std::vector<QRect> screens;
    for (const std::unique_ptr<Output>& output : m_outputs) screens.push_back(output->logical);
    const QPoint place =
        NameBoxPlace(m_at.toPoint(), m_box->size, screens) - m_outputs[screen]->logical.topLeft();
    zwlr_layer_surface_v1_set_margin(m_box->layer, place.y(), 0, 0, place.x());
    if (m_box->configured)
      CommitNameBox();
    else
      wl_surface_commit(m_box->surface);
  }

  void CommitNameBox() {
    if (m_box->buffer) {
      wl_surface_attach(m_box->surface, m_box->buffer, 0, 0);
      wl_surface_damage(m_box->surface, 0, 0, m_box->size.width(), m_box->size.height());
    }
    wl_surface_commit(m_box->surface);
  }

  void RemoveNameBox() {
    if (!m_box) return;
    zwlr_layer_surface_v1_destroy(m_box->layer);
    wl_surface_destroy(m_box->surface);
    if (m_box->buffer) wl_buffer_destroy(m_box->buffer);
    m_box.reset();
  }

  void Read() {
    if (wl_display_dispatch(m_display) < 0) {
      // The compositor has gone; nothing more will come.
      m_notifier->setEnabled(false);
      m_under = nullptr;
      m_moved = true;
    }
    Flush();
  }

  // Sends what was asked, handles what came meanwhile, and tells of a move once for them all.
  void Flush() {
    wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    if (!m_moved) return;
    m_moved = false;
    emit Moved();
  }

  static constexpr zwlr_layer_surface_v1_listener kLayerListener = {
      [](void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t,
         std::uint32_t) {
        zwlr_layer_surface_v1_ack_configure(layer, serial);
        static_cast<LayerShellPointerMoves*>(data)->Show(layer);
      },
      [](void*, zwlr_layer_surface_v1*) {}};

  wl_display* m_display;
  wl_registry* m_registry = nullptr;
  wl_compositor* m_compositor = nullptr;
  wl_shm* m_shm = nullptr;
  wl_seat* m_seat = nullptr;
  wl_pointer* m_pointer = nullptr;
  zwlr_layer_shell_v1* m_layerShell = nullptr;
  zxdg_output_manager_v1* m_xdgOutputs = nullptr;
  wl_cursor_theme* m_cursorTheme = nullptr;
  wl_surface* m_cursorSurface = nullptr;
  std::vector<std::unique_ptr<Output>> m_outputs;
  std::vector<std::unique_ptr<Sensor>> m_sensors;
  std::vector<QRect> m_areas;       // in the field list's unit
  const Sensor* m_under = nullptr;  // the pointer is over it
  QPointF m_at;                     // where, in the compositor's layout
  bool m_moved = false;
  NameBox m_boxLook;  // never shown: the box's picture
  std::unique_ptr<NameSurface> m_box;
  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace

std::unique_ptr<PointerMoves> MakeLayerShellPointerMoves() {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  auto moves = std::make_unique<LayerShellPointerMoves>(display);
  if (!moves->Usable()) return nullptr;
  return moves;
}
