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

ExtentLimit ExtentAfterOriginChange(int farEdge, int origin, int currentExtent) {
  // A typed edge is not yet brought into its range, so it may lie anywhere an int reaches.
  const int maximum = int(std::clamp<qint64>(qint64(farEdge) - origin, INT_MIN, INT_MAX));
  if (currentExtent > maximum) return {maximum, maximum};
  return {maximum, std::nullopt};
}
