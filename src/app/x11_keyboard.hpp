#pragma once
// The program's few direct words with the X server about the keyboard. Both do nothing
// (or know nothing) when the program does not run on an X server.

#include <QtGlobal>

#include <optional>

namespace numeon {

// Asks the server to report a held key as repeated presses and one release, so that a
// held key runs its command once.
void enableDetectableAutoRepeat();

// Whether the key of this X key code is held down at this moment, for the few places
// where the key events the program receives cannot tell it: another client's grab can
// take a release. Nothing off X11.
std::optional<bool> x11KeyIsDown(quint32 keycode);

}  // namespace numeon
