#pragma once
// What a screen reader learns of the adapter's controls where the Qt widgets they are built from
// would tell it something else: a spin edit is a spin button with its value and range, not a text
// field between two arrow buttons; a colour panel says its colour; a link label is a link that
// opens, not a plain text.

#include <QString>

// Puts the interfaces in place in front of Qt's own ones; needs a QApplication, made before, whose
// own interfaces would otherwise be asked first. Remove takes them away again.
void InstallAccessibleControls();
void RemoveAccessibleControls();

// A colour (0x00BBGGRR) as a screen reader says it: "červená 255, zelená 0, modrá 0".
QString ColorWords(int color);
