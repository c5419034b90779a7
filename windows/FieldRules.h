#pragma once
// The field editor's rules that need no window: the program test, the checks of OK, the corner and
// edge presets, and how the width and height follow the left and top edges.

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The program test, shared with the monitor program.
#include "store/ProgramText.h"

class TIniFile;

namespace FieldMessages {
inline const QString kNoSuchFile = QStringLiteral("Zadaný soubor neexistuje");
// Why the file would not give the program text back as typed, one message for each cause.
QString ProgramCharacterNotStorable(char32_t character);
inline const QString kProgramBlankAtEnd =
    QStringLiteral("Text programu nesmí začínat ani končit mezerou nebo jiným prázdným znakem");
inline const QString kProgramInQuotes =
    QStringLiteral("Text programu nesmí být celý v uvozovkách ani v apostrofech");
QString ProgramTooLong();
inline const QString kForbiddenCharacter = QStringLiteral("V názvu byl nalezen nepovolený znak");
inline const QString kNoName = QStringLiteral("Nezadali jste název");
inline const QString kNameTaken = QStringLiteral("Zadaný název již existuje");
}  // namespace FieldMessages

// The editor edits a new field exactly when the main window gave it this caption.
inline const QString kNewFieldCaption = QStringLiteral("Nové aktivní pole");
bool IsNewFieldCaption(const QString& caption);

// Why the file would give back other text than this as the program, or nothing when it gives back
// this one: in this order, a character that Windows-1250 cannot hold or that ends a line (the
// first one), blanks at either end (the reader trims them), an enclosing pair of quotes (the reader
// strips them), more than the reader gives back.
std::optional<QString> ProgramStorageRefusal(const QString& program);

// True for a name with "&", or one the file cannot carry as a field's name: a character that
// Windows-1250 cannot hold, a control character (a line break would split the file's line), or an
// enclosing pair of ' or ", which a reader strips from the index entry but not from the section
// header, so the field's data would be lost to it.
bool NameHasForbiddenCharacter(const QString& name);

// True for a name that the reader trims to nothing, the empty name too: its section header would
// name the file's nameless part, where the Windows profile services find nothing.
bool NameIsEmptyToTheFile(const QString& name);

// The checks of OK in their order: the message of the first that fails, or nothing when the field
// may be written. ownPosition is the edited field's position, or nothing for a new field; the
// list is read only when the earlier checks pass. A relative program path counts from the list's
// folder, which is the two programs' folder.
std::optional<QString> FirstRefusal(const TIniFile& list, const QString& program,
                                    const QString& name, std::optional<int> ownPosition);

QString FieldNotSavedMessage(const QString& listPath);

struct FieldRect {
  int x = 0;
  int y = 0;
  int s = 1;  // width
  int v = 1;  // height
  friend bool operator==(const FieldRect&, const FieldRect&) = default;
};

// The eight presets in the order of their buttons, row by row without the middle: the corners as
// single pixels, the edges as full-length lines, of a screen's area in the file's unit.
constexpr int kPresetCount = 8;
std::array<FieldRect, kPresetCount> Presets(const QRect& screen);
// The way from the middle of the button grid to a preset's place: -1, 0 or 1 across and down.
QPoint PresetDirection(int preset);
// Which presets of a screen lie where the screen borders on another: the pointer does not stop
// there but passes on to the neighbour, so a field of a pixel's width there hardly ever fires.
// The screens' areas are in the file's unit.
std::array<bool, kPresetCount> PresetsOnSharedEdges(const std::vector<QRect>& screens,
                                                    std::size_t screen);

// When the left edge (or the top edge) changes, the width (or the height) may reach at most to the
// desktop's far side, farEdge being the first pixel beyond it; a larger value comes down to that
// limit.
struct ExtentLimit {
  int maximum = 0;
  std::optional<int> loweredValue;  // set only when the current value exceeds the maximum
  friend bool operator==(const ExtentLimit&, const ExtentLimit&) = default;
};
ExtentLimit ExtentAfterOriginChange(int farEdge, int origin, int currentExtent);
