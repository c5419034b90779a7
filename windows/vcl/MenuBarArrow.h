#pragma once
// Every menu bar makes its overflow button at once, hidden until its menus no longer fit the
// window, and Qt's styles read that button's arrow from their PNG images there and then. In the
// main window that arrow was the first image the program read, and unless told a file's format
// and not to guess it, Qt loads every image plugin it has before it reads a PNG of its own: about
// a millisecond of the start, for a button that our fixed-size windows show only where the menus'
// font is very large.

class QStyle;

// A style that is `base` in everything but the overflow arrow, which it asks `base` for the first
// time the arrow is drawn or measured, with what it was asked for it. Takes `base` as its child.
QStyle* WithMenuBarArrowReadWhenDrawn(QStyle* base);

// Puts the application's style behind such a style. Does nothing where that is done already, or
// where a style sheet styles the application (Qt puts its own style in front of the rest then).
void ReadMenuBarArrowWhenDrawn();
