#pragma once
// Where windows stand and which of them has the keyboard. On X11 the program places its
// windows and asks for the keyboard itself (bare X servers have no window manager to do
// it); on Wayland the compositor does both and ignores or refuses such requests, so they
// are not made there.

#include <QPoint>

class QWidget;

namespace numeon {

// Where a window stands centred on its screen: left and top are half of what the
// screen leaves free, in whole pixels and never negative.
QPoint screenCentre(const QWidget* window);

// Whether the window system lets a window choose its position and take the keyboard
// (false on Wayland).
bool windowsPlaceThemselves();

// Moves the window to the centre of its screen, where the window system allows it.
void centreOnScreen(QWidget* window);

// Asks for the keyboard for the window, where the window system allows it.
void takeKeyboard(QWidget* window);

}  // namespace numeon
