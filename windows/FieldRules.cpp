#include "windows/FieldRules.h"

#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "store/FieldList.h"
#include "store/TIniFile.h"
#include "store/Windows1250.h"
#include "windows/Messages.h"

namespace {

bool FileCanHold(char32_t character) {
  const QString text = QString::fromUcs4(&character, 1);
  return !BreaksProfileLine(text.front()) && Windows1250CanHold(text);
}

// The character as the user can find it: itself in quotes, or its code when it shows nothing.
QString CharacterName(char32_t character) {
  if (QChar::isPrint(character) && !QChar::isSpace(character))
    return QStringLiteral("„") + QString::fromUcs4(&character, 1) + QStringLiteral("“");
  return QStringLiteral("U+%1").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

QString FieldMessages::ProgramCharacterNotStorable(char32_t character) {
  return QStringLiteral("Text programu obsahuje znak ") + CharacterName(character) +
         QStringLiteral(", který nelze uložit do souboru");
}

QString FieldMessages::ProgramTooLong() {
  return QStringLiteral("Text programu je příliš dlouhý, smí mít nejvýše %1 znaků")
      .arg(kLongestProfileText);
}

bool IsNewFieldCaption(const QString& caption) { return caption == kNewFieldCaption; }

std::optional<QString> ProgramStorageRefusal(const QString& program) {
  for (char32_t character : program.toUcs4())
    if (!FileCanHold(character)) return FieldMessages::ProgramCharacterNotStorable(character);
  if (!program.isEmpty() && (IsProfileBlank(program.front()) || IsProfileBlank(program.back())))
    return FieldMessages::kProgramBlankAtEnd;
  if (EnclosedInQuotes(program)) return FieldMessages::kProgramInQuotes;
  if (program.size() > kLongestProfileText) return FieldMessages::ProgramTooLong();
  return std::nullopt;
}

bool NameHasForbiddenCharacter(const QString& name) {
  if (name.contains(u'&') || !Windows1250CanHold(name)) return true;
  for (QChar c : name)
    if (c.category() == QChar::Other_Control) return true;
  return EnclosedInQuotes(ProfileNameKey(name));
}

// The layer's own name form, so that both agree on what a blank is.
bool NameIsEmptyToTheFile(const QString& name) { return ProfileNameKey(name).isEmpty(); }

std::optional<QString> FirstRefusal(const TIniFile& list, const QString& program,
                                    const QString& name, std::optional<int> ownPosition) {
  // The list lies beside the two programs, and the monitor program counts from there too.
  if (!ProgramExists(program, QFileInfo(list.FileName()).absolutePath()))
    return FieldMessages::kNoSuchFile;
  if (const std::optional<QString> refusal = ProgramStorageRefusal(program)) return refusal;
  // Before the characters: a name of blanks holds no "&", and its tab or line break is no
  // character the user meant but nothing at all to the file.
  if (NameIsEmptyToTheFile(name)) return FieldMessages::kNoName;
  if (NameHasForbiddenCharacter(name)) return FieldMessages::kForbiddenCharacter;
  if (IsNameTaken(list, name, ownPosition)) return FieldMessages::kNameTaken;
  return std::nullopt;
}

QString FieldNotSavedMessage(const QString& listPath) {
  return CannotWriteMessage(listPath, QStringLiteral(", aktivní pole nebylo uloženo"));
}

std::array<FieldRect, kPresetCount> Presets(const QRect& screen) {
  const int left = screen.left(), top = screen.top();
  const int right = screen.right(), bottom = screen.bottom();
  const int width = screen.width(), height = screen.height();
  return {{
      {left, top, 1, 1},
      {left, top, width, 1},
      {right, top, 1, 1},
      {left, top, 1, height},
      {right, top, 1, height},
      {left, bottom, 1, 1},
      {left, bottom, width, 1},
      {right, bottom, 1, 1},
  }};
}

QPoint PresetDirection(int preset) {
  // The presets fill a 3 x 3 grid whose middle place is empty.
  const int place = preset < 4 ? preset : preset + 1;
  return {place % 3 - 1, place / 3 - 1};
}

std::array<bool, kPresetCount> PresetsOnSharedEdges(const std::vector<QRect>& screens,
                                                    std::size_t screen) {
  const std::array<FieldRect, kPresetCount> presets = Presets(screens[screen]);
  std::array<bool, kPresetCount> shared{};
  for (int preset = 0; preset < kPresetCount; ++preset) {
    const FieldRect& p = presets[std::size_t(preset)];
    const QRect area(p.x, p.y, p.s, p.v);
    const QPoint way = PresetDirection(preset);
    // The pixels just beyond the preset: a corner passes the pointer on through either of its two
    // edges, and diagonally to a screen that touches it at the corner alone.
    for (const QPoint step : {QPoint(way.x(), 0), QPoint(0, way.y()), way}) {
      if (step.isNull()) continue;
      const QRect beyond = area.translated(step);
      for (std::size_t other = 0; other < screens.size(); ++other)
        if (other != screen && screens[other].intersects(beyond))
          shared[std::size_t(preset)] = true;
    }
  }
  return shared;
}

ExtentLimit ExtentAfterOriginChange(int farEdge, int origin, int currentExtent) {
  // A typed edge is not yet brought into its range, so it may lie anywhere an int reaches.
  const int maximum = int(std::clamp<qint64>(qint64(farEdge) - origin, INT_MIN, INT_MAX));
  if (currentExtent > maximum) return {maximum, maximum};
  return {maximum, std::nullopt};
}
