#pragma once
// What the X server knows of the keyboard right now, for the few places where the key
// events the program receives cannot tell it: another client's grab can take a release.

#include <QtGlobal>

#include <optional>

namespace numeon {

// Whether the key of this X key code is held down at this moment; nothing when the
// program does not run on an X server.
std::optional<bool> x11KeyIsDown(quint32 keycode);

}  // namespace numeon
