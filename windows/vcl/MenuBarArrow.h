#pragma once
// Every menu bar makes its overflow button at once, hidden until its menus no longer fit the
// window, and Qt's styles read that button's arrow from their PNG images there and then. In the
// main window that arrow was the first image the program read, and Qt loads every image plugin it
// has before it reads a PNG of its own: about a millisecond of the start, for a button that our
// fixed-size windows show only where the menus' font is very large.

// Puts the application's style behind one that reads the overflow arrow the first time it is
// drawn or measured, the same arrow. Does nothing where it is done already.
void ReadMenuBarArrowWhenDrawn();
