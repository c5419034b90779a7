// Speed of the field list file at 100, 1,000 and 10,000 fields, each figure beside a floor measured
// in the same run: what the plainest program that reads (or changes) the same file costs.
//   x_read_floor:   against reading the file, decoding it by the table and finding every section
//                   and key in one pass, with the sections indexed;
//   x_change_floor: against the same, then one change, the encoding, and a new file written,
//                   flushed to the disk and renamed over the old one.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "store/Windows1250.h"

namespace {

using Clock = std::chrono::steady_clock;

QString Name(int i) { return QStringLiteral("Pole č. %1 – žluťoučký").arg(i); }

// Names with Czech letters and programs with arguments, in Windows-1250 with CR LF, as the program
// writes them (the file bench/startup.sh opens).
QByteArray FieldListBytes(int fields) {
  QString text = QStringLiteral("[pole]\r\npocet=%1\r\n").arg(fields);
  for (int i = 1; i <= fields; ++i) text += QStringLiteral("%1=%2\r\n").arg(i).arg(Name(i));
  for (int i = 1; i <= fields; ++i)
    text += QStringLiteral(
                "[%1]\r\nprogram=/usr/bin/program%2 --volba %2\r\ncolor=%3\r\nx=%4\r\n"
                "y=%5\r\ns=20\r\nv=20\r\n")
                .arg(Name(i))
                .arg(i)
                .arg(i * 4099 % 16777216)
                .arg(i % 1900)
                .arg(i % 1000);
  return *EncodeWindows1250(text);
}

struct FieldFile {
  QTemporaryDir dir;
  QString path = dir.filePath("MV.pol");
  QByteArray bytes;
  TIniFile list{path};

  explicit FieldFile(int fields) : bytes(FieldListBytes(fields)) { Restore(); }
  // Puts the file back as another program would: the handle's copy is then parsed anew.
  void Restore() const {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
  }
};

QByteArray ReadAll(const QString& path) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  QByteArray bytes(lseek(fd, 0, SEEK_END), Qt::Uninitialized);
  benchmark::DoNotOptimize(::pread(fd, bytes.data(), size_t(bytes.size()), 0));
  ::close(fd);
  return bytes;
}

// Each line of the text with the place where it starts, a run of line ends taken as one: the one
// pass over the text that the floors below make.
template <class Visit>
void ForEachLine(const QString& text, Visit visit) {
  const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  for (qsizetype start = 0, i = 0; start < n; start = i) {
    while (i < n && c[i] != u'\r' && c[i] != u'\n') ++i;
    visit(start, QStringView(c + start, i - start));
    while (i < n && (c[i] == u'\r' || c[i] == u'\n')) ++i;
  }
}

// The read floor: one pass that finds every line end, section header and key, allocates nothing
// per line, and indexes the sections by name.
struct ReadFloor {
  QString text;
  QHash<QStringView, qsizetype> sections;
  qsizetype keys = 0;

  explicit ReadFloor(const QString& path) {
    text = DecodeWindows1250(ReadAll(path));
    sections.reserve(text.size() / 64);
    ForEachLine(text, [&](qsizetype start, QStringView line) {
      if (!line.isEmpty() && line.front() == u'[') {
        sections.insert(line.sliced(1, line.size() - 2), start);
      } else if (line.contains(u'=')) {
        ++keys;
      }
    });
  }
};

// The change floor: the read floor, then the first key of the index left out, the text encoded,
// written to a new file, flushed and renamed over the old one.
void ChangeFloor(const QString& path) {
  ReadFloor read(path);
  const QStringView text(read.text);
  const qsizetype cut = text.indexOf(u"\r\n1=");
  const qsizetype next = text.indexOf(u"\r\n", cut + 2);
  const QByteArray out =
      *EncodeWindows1250(text.first(cut).toString() + text.sliced(next).toString());
  const QByteArray temp = QFile::encodeName(path + ".floor");
  const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  benchmark::DoNotOptimize(::write(fd, out.constData(), size_t(out.size())));
  ::fdatasync(fd);
  ::close(fd);
  ::rename(temp.constData(), QFile::encodeName(path).constData());
}

template <typename F>
double Seconds(F f, int rounds = 5) {
  const auto start = Clock::now();
  for (int i = 0; i < rounds; ++i) f();
  return std::chrono::duration<double>(Clock::now() - start).count() / rounds;
}

double ReadFloorSeconds(const QString& path) {
  return Seconds([&] { benchmark::DoNotOptimize(ReadFloor(path).keys); });
}

// Runs op once per iteration, timing only op; prepare runs untimed before each.
template <typename Op, typename Prepare>
double Measure(benchmark::State& state, Prepare prepare, Op op) {
  double total = 0;
  for (auto _ : state) {
    prepare();
    const auto start = Clock::now();
    op();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    total += seconds;
  }
  return total / double(state.iterations());
}

void ReadFloorBench(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  Measure(
      state, [] {}, [&] { benchmark::DoNotOptimize(ReadFloor(file.path).keys); });
  state.SetBytesProcessed(state.iterations() * file.bytes.size());
}

void ChangeFloorBench(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  Measure(
      state, [&] { file.Restore(); }, [&] { ChangeFloor(file.path); });
}

// A fresh handle's first read: the file parsed once.
void Parse(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  const double seconds = Measure(
      state, [] {}, [&] { benchmark::DoNotOptimize(FieldCount(TIniFile(file.path))); });
  state.SetBytesProcessed(state.iterations() * file.bytes.size());
  state.counters["x_read_floor"] = seconds / ReadFloorSeconds(file.path);
}

// Bytes malloc holds for the process (operator new and Qt's containers both come from it).
std::size_t LiveBytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// What the parsed copy holds, per byte of the file.
void HeldMemory(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  FieldCount(TIniFile(file.path));  // the tables made once per process are not the copy's
  double perByte = 0;
  for (auto _ : state) {
    const std::size_t before = LiveBytes();
    TIniFile list(file.path);
    benchmark::DoNotOptimize(FieldCount(list));
    perByte = double(LiveBytes() - before) / double(file.bytes.size());
  }
  state.counters["held_per_file_byte"] = perByte;
}

void ListLoad(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  const double seconds = Measure(
      state, [] {}, [&] { benchmark::DoNotOptimize(FieldNames(file.list)); });
  state.counters["x_read_floor"] = seconds / ReadFloorSeconds(file.path);
}

// What the overlay reads at a pointer move: every field's name and rectangle, kept while the
// file is unchanged. The file was just written, so each pass compares it with the parsed copy,
// as in the first seconds after a save. (The search of the rectangles is overlay_bench's.)
void HitTestPass(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  FieldRectangles kept;
  const double seconds = Measure(
      state, [] {}, [&] { benchmark::DoNotOptimize(kept.Of(file.list)); });
  state.counters["x_read_floor"] = seconds / ReadFloorSeconds(file.path);
}

// The floor of reading every field: one pass over the file that takes each section below the
// index as a field and its six keys as they come.
std::vector<ActiveField> AllFieldsFloor(const QString& path) {
  const QString text = DecodeWindows1250(ReadAll(path));
  std::vector<ActiveField> fields;
  ForEachLine(text, [&](qsizetype, QStringView line) {
    if (!line.isEmpty() && line.front() == u'[') {
      if (line != u"[pole]")
        fields.emplace_back().name = line.sliced(1, line.size() - 2).toString();
    } else if (const qsizetype eq = line.indexOf(u'='); eq > 0 && !fields.empty()) {
      const QStringView key = line.first(eq), value = line.sliced(eq + 1);
      ActiveField& f = fields.back();
      if (key == u"program")
        f.program = value.toString();
      else if (key == u"color")
        f.color = value.toInt();
      else if (key == u"x")
        f.x = value.toInt();
      else if (key == u"y")
        f.y = value.toInt();
      else if (key == u"s")
        f.s = value.toInt();
      else if (key == u"v")
        f.v = value.toInt();
    }
  });
  return fields;
}

// What the monitor and the overlay read: every field with all its keys, from a fresh handle.
void AllFields(benchmark::State& state) {
  FieldFile file(int(state.range(0)));
  const double seconds = Measure(
      state, [] {}, [&] { benchmark::DoNotOptimize(ReadAllFields(TIniFile(file.path))); });
  const double floor = Seconds([&] { benchmark::DoNotOptimize(AllFieldsFloor(file.path)); });
  state.counters["x_fields_floor"] = seconds / floor;
}

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// Each change is made to a file just put back by another program, so it is parsed anew, as the
// floor reads it anew.
template <typename Op>
void Change(benchmark::State& state, Op op) {
  FieldFile file(int(state.range(0)));
  const auto before = file.list.FileReplacements();
  // The floor runs in the same iterations, just before each operation and after the same
  // restore, so that both meet the same disk and the same load. The ratio is of the medians: a
  // flush to the disk now and then takes many times its usual time, and would decide a ratio of
  // means.
  std::vector<double> floors, ops;
  Measure(
      state,
      [&] {
        file.Restore();
        floors.push_back(Seconds([&] { ChangeFloor(file.path); }, 1));
        file.Restore();
      },
      [&] {
        const auto start = Clock::now();
        op(file.list);
        ops.push_back(std::chrono::duration<double>(Clock::now() - start).count());
      });
  state.counters["replacements"] =
      double(file.list.FileReplacements() - before) / double(state.iterations());
  state.counters["x_change_floor"] = Median(ops) / Median(floors);
}

void Append(benchmark::State& state) {
  Change(state, [](TIniFile& list) { AppendField(list, {"Nové", "C:\\x.exe", 255, 0, 0, 1, 1}); });
}

void DeleteFirst(benchmark::State& state) {
  Change(state, [](TIniFile& list) { DeleteFieldAt(list, 1, Name(1)); });
}

void UpdateFirst(benchmark::State& state) {
  Change(state, [](TIniFile& list) {
    UpdateFieldAt(list, 1, Name(1), {Name(1), "/usr/bin/jiny", 255, 1, 2, 3, 4});
  });
}

}  // namespace

#define FIELD_BENCHMARK(f) \
  BENCHMARK(f)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)

FIELD_BENCHMARK(ReadFloorBench);
FIELD_BENCHMARK(ChangeFloorBench);
FIELD_BENCHMARK(Parse);
BENCHMARK(HeldMemory)->Arg(1000)->Arg(10000)->Iterations(3);
FIELD_BENCHMARK(ListLoad);
FIELD_BENCHMARK(HitTestPass);
FIELD_BENCHMARK(AllFields);
FIELD_BENCHMARK(Append);
FIELD_BENCHMARK(DeleteFirst);
FIELD_BENCHMARK(UpdateFirst);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
