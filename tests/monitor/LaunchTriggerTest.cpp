// When the monitor program starts a field's program, on a clock the test drives: the fields it
// keeps, with the hit test's newest-wins rule, the dwell and the launch key, once per visit, and
// the pause.

#include <gtest/gtest.h>

#include <climits>

#include "monitor/LaunchTrigger.h"
#include "monitor/WatchedFields.h"
#include "store/FieldList.h"

namespace {

FieldView Field(int x, int y, int s, int v) { return {{}, {}, 0, x, y, s, v}; }

TEST(WatchedFieldsTest, CoversItsPixelsAndTheNewestWins) {
  WatchedFields fields;
  for (const FieldView& f : {
           Field(0, 0, 100, 100),           // 0: oldest
           Field(50, 50, 100, 100),         // 1: newer, over the corner of 0
           Field(500, 0, 0, 10),            // 2: no width, covers nothing
           Field(INT_MAX - 5, 0, 100, 10),  // 3: its right edge lies beyond any int
           Field(300, 300, -5, 10),         // 4: a width below 0 covers nothing
       })
    fields.Add(f);
  const struct {
    const char* why;
    QPoint point;
    std::optional<int> field;
  } cases[] = {
      {"inside the oldest only", {10, 10}, 0},
      {"top-left corner is inside", {0, 0}, 0},
      {"last column is x + s - 1", {99, 10}, 0},
      {"x + s is outside", {100, 10}, std::nullopt},
      {"y + v is outside", {10, 100}, std::nullopt},
      {"where both overlap the newer counts", {60, 60}, 1},
      {"newer field's own part", {149, 149}, 1},
      {"left of every field", {-1, 10}, std::nullopt},
      {"a field of no width", {500, 5}, std::nullopt},
      {"a field reaching past INT_MAX does not wrap round", {INT_MAX, 5}, 3},
      {"a negative width", {298, 305}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(fields.At(c.point), c.field) << c.why;
  EXPECT_EQ(WatchedFields().At({0, 0}), std::nullopt) << "no fields";
}

// Each field's name and program come back as the list gave them, the first field's, a last one's,
// empty ones beside others and texts beyond ASCII alike.
TEST(WatchedFieldsTest, GivesEachFieldItsOwnNameAndProgram) {
  const QString texts[][2] = {{"Poznámky", "C:\\WINDOWS\\NOTEPAD.EXE"},
                              {"", "/usr/bin/true"},
                              {"Roh", ""},
                              {"", ""},
                              {"Žluťoučký kůň", "/opt/pěl ódy --ď"}};
  WatchedFields fields;
  for (const auto& [name, program] : texts) fields.Add({name, program, 0, 0, 0, 1, 1});
  for (int i = 0; i < int(std::size(texts)); ++i) {
    EXPECT_EQ(fields.Name(i), texts[i][0]) << i;
    EXPECT_EQ(fields.Program(i), texts[i][1]) << i;
  }
}

// One thing that happens at a moment, and what the trigger must answer.
struct Step {
  enum Kind { Look, Key, Pause, Resume };
  Kind kind;
  qint64 atMs;
  std::optional<int> field;  // under the pointer, for Look and Key
  std::optional<int> starts;
  std::optional<int> shown;  // the field named by the green box afterwards
};

struct TriggerCase {
  const char* why;
  TriggerSettings settings;
  std::vector<Step> steps;
};

constexpr std::nullopt_t none = std::nullopt;
constexpr TriggerSettings kDwell{true, false, 500};
constexpr TriggerSettings kKey{false, true, 500};
constexpr TriggerSettings kBoth{true, true, 500};

TEST(LaunchTriggerTest, StartsOncePerVisitOnTheFirstTrigger) {
  using S = Step;
  const TriggerCase cases[] = {
      {"dwell starts after the dwell time, not before, and hides the box",
       kDwell,
       {{S::Look, 0, 0, none, 0}, {S::Look, 499, 0, none, 0}, {S::Look, 500, 0, 0, none}}},
      {"a visit starts its program once, however long the pointer stays",
       kDwell,
       {{S::Look, 0, 0, none, 0}, {S::Look, 600, 0, 0, none}, {S::Look, 5000, 0, none, none}}},
      {"the time counts from entering, looks in between do not restart it",
       kDwell,
       {{S::Look, 100, 0, none, 0},
        {S::Look, 300, 0, none, 0},
        {S::Look, 550, 0, none, 0},
        {S::Look, 600, 0, 0, none}}},
      {"leaving before the time is up starts the time again",
       kDwell,
       {{S::Look, 0, 0, none, 0},
        {S::Look, 400, none, none, none},
        {S::Look, 450, 0, none, 0},
        {S::Look, 900, 0, none, 0},
        {S::Look, 950, 0, 0, none}}},
      {"leaving and entering again allows one more start",
       kDwell,
       {{S::Look, 0, 0, none, 0},
        {S::Look, 500, 0, 0, none},
        {S::Look, 600, none, none, none},
        {S::Look, 700, 0, none, 0},
        {S::Look, 1200, 0, 0, none}}},
      {"moving straight into another field is a new visit",
       kDwell,
       {{S::Look, 0, 0, none, 0},
        {S::Look, 500, 0, 0, none},
        {S::Look, 600, 1, none, 1},
        {S::Look, 1099, 1, none, 1},
        {S::Look, 1100, 1, 1, none}}},
      {"a dwell time of 0 starts at the first look",
       TriggerSettings{true, false, 0},
       {{S::Look, 0, 0, 0, none}}},
      {"the key starts the field at once",
       kKey,
       {{S::Look, 0, 0, none, 0}, {S::Key, 10, 0, 0, none}}},
      {"the key starts once per visit and the dwell never, with the dwell off",
       kKey,
       {{S::Look, 0, 0, none, 0},
        {S::Look, 5000, 0, none, 0},
        {S::Key, 5010, 0, 0, none},
        {S::Key, 5020, 0, none, none}}},
      {"the key outside every field does nothing",
       kKey,
       {{S::Key, 0, none, none, none}, {S::Look, 10, 0, none, 0}}},
      {"the key pressed in a field before any look starts it", kKey, {{S::Key, 0, 0, 0, none}}},
      {"the key does nothing while the key trigger is off",
       kDwell,
       {{S::Look, 0, 0, none, 0}, {S::Key, 100, 0, none, 0}, {S::Look, 500, 0, 0, none}}},
      {"with both, the key first: the dwell does nothing more",
       kBoth,
       {{S::Look, 0, 0, none, 0},
        {S::Key, 100, 0, 0, none},
        {S::Look, 600, 0, none, none},
        {S::Look, 9000, 0, none, none}}},
      {"with both, the dwell first: the key does nothing more",
       kBoth,
       {{S::Look, 0, 0, none, 0}, {S::Look, 500, 0, 0, none}, {S::Key, 600, 0, none, none}}},
      {"with both, a key after the dwell ran out between looks starts once",
       kBoth,
       {{S::Look, 0, 0, none, 0}, {S::Key, 700, 0, 0, none}, {S::Look, 750, 0, none, none}}},
      {"with neither trigger the box shows and nothing starts",
       TriggerSettings{false, false, 500},
       {{S::Look, 0, 0, none, 0}, {S::Key, 100, 0, none, 0}, {S::Look, 9000, 0, none, 0}}},
      {"paused, nothing is watched or started; resumed, a new visit begins",
       kBoth,
       {{S::Look, 0, 0, none, 0},
        {S::Pause, 100, none, none, none},
        {S::Look, 600, 0, none, none},
        {S::Key, 650, 0, none, none},
        {S::Resume, 700, none, none, none},
        {S::Look, 800, 0, none, 0},
        {S::Look, 1299, 0, none, 0},
        {S::Look, 1300, 0, 0, none}}},
      {"a visit that had started its program may start again after a pause",
       kDwell,
       {{S::Look, 0, 0, none, 0},
        {S::Look, 500, 0, 0, none},
        {S::Pause, 600, none, none, none},
        {S::Resume, 700, none, none, none},
        {S::Look, 800, 0, none, 0},
        {S::Look, 1300, 0, 0, none}}},
  };
  for (const TriggerCase& c : cases) {
    LaunchTrigger trigger(c.settings);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      std::optional<int> started;
      switch (s.kind) {
        case Step::Look:
          started = trigger.PointerIn(s.field, s.atMs);
          break;
        case Step::Key:
          started = trigger.LaunchKeyPressed(s.field, s.atMs);
          break;
        case Step::Pause:
          trigger.Pause();
          break;
        case Step::Resume:
          trigger.Resume();
          break;
      }
      EXPECT_EQ(started, s.starts) << c.why << ", step " << i + 1;
      EXPECT_EQ(trigger.NameShown(), s.shown) << c.why << ", step " << i + 1;
    }
  }
}

// The pointer enters or leaves a field at a moment.
struct Move {
  qint64 atMs;
  std::optional<int> field;
};

// A monitor's loop on the test's clock: it looks at the pointer at every move when it follows
// the pointer by events, or at every tick of pollMs when it polls, and always when the trigger
// says the dwell runs out. Gives each start with its moment.
std::vector<std::pair<qint64, int>> RunLoop(TriggerSettings settings,
                                            const std::vector<Move>& moves,
                                            std::optional<qint64> pollMs, qint64 untilMs) {
  LaunchTrigger trigger(settings);
  std::vector<std::pair<qint64, int>> starts;
  std::optional<int> field;
  std::size_t nextMove = 0;
  qint64 nextPoll = pollMs ? *pollMs : untilMs + 1;
  for (;;) {
    qint64 now = untilMs + 1;
    if (!pollMs && nextMove < moves.size()) now = moves[nextMove].atMs;
    if (pollMs) now = nextPoll;
    if (const std::optional<qint64> ends = trigger.DwellEndsAtMs()) now = std::min(now, *ends);
    if (now > untilMs) return starts;
    while (nextMove < moves.size() && moves[nextMove].atMs <= now) field = moves[nextMove++].field;
    if (pollMs && now == nextPoll) nextPoll += *pollMs;
    if (const std::optional<int> started = trigger.PointerIn(field, now))
      starts.emplace_back(now, *started);
  }
}

TEST(LaunchTriggerTest, TheDwellRunsOutOnTimeWhateverTheLooksBetween) {
  using Starts = std::vector<std::pair<qint64, int>>;
  const struct {
    const char* why;
    TriggerSettings settings;
    std::vector<Move> moves;
    std::optional<qint64> pollMs;
    Starts starts;
  } cases[] = {
      {"followed by events, the start comes the dwell time after the entry",
       kDwell,
       {{137, 0}},
       none,
       {{637, 0}}},
      {"moves inside the field do not put the start off",
       kDwell,
       {{137, 0}, {300, 0}, {636, 0}},
       none,
       {{637, 0}}},
      {"leaving before the time is up, the time counts from the next entry",
       kDwell,
       {{137, 0}, {400, none}, {450, 0}},
       none,
       {{950, 0}}},
      {"straight from one field into another, each starts once on its own time",
       kDwell,
       {{0, 0}, {600, 1}},
       none,
       {{500, 0}, {1100, 1}}},
      {"a dwell time of 0 starts at the entry",
       TriggerSettings{true, false, 0},
       {{42, 0}},
       none,
       {{42, 0}}},
      {"with the dwell off nothing is ever due", kKey, {{0, 0}}, none, {}},
      {"polled, the start comes the dwell time after the look that saw the entry, not at a later "
       "tick",
       kDwell,
       {{137, 0}},
       2000,
       {{2500, 0}}},
      {"polled faster than the dwell, the start does not wait for the next tick",
       TriggerSettings{true, false, 450},
       {{137, 0}},
       200,
       {{650, 0}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunLoop(c.settings, c.moves, c.pollMs, 10000), c.starts) << c.why;
}

}  // namespace
