#pragma once
// A field's program text: the path of an existing file, optionally followed by a space and the
// arguments. The field editor accepts a text by this rule and the monitor program starts it by the
// same one, so both split a text alike and find the same file.

#include <QString>
#include <optional>

struct ProgramText {
  QString file;       // the file that the leading part of the text names
  QString arguments;  // whatever follows the space after it; empty when nothing does
  friend bool operator==(const ProgramText&, const ProgramText&) = default;
};

// The shortest leading part of the text that names an existing file (not a folder) and is the
// whole text or is followed by a space; nothing when no part does. A relative path counts from
// `folder`, the folder of the two programs, never from the current folder: the monitor program
// started at log-on runs in the home folder, the settings program wherever it was started from.
std::optional<ProgramText> SplitProgramText(const QString& program, const QString& folder);

// True when the text, or its part up to a space, names an existing file.
bool ProgramExists(const QString& program, const QString& folder);
