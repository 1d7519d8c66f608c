#pragma once

#include <QFont>

namespace numeon {

// The faces the window layouts are drawn for. Request these names; the substitutions
// below map them onto fonts that Debian has.
inline constexpr char kFaceMsSansSerif[] = "MS Sans Serif";
inline constexpr char kFaceArial[] = "Arial";
inline constexpr char kFaceLucidaConsole[] = "Lucida Console";

// Maps the Windows faces onto Liberation (same metrics as Arial, close to MS Sans Serif)
// with DejaVu as the second choice. Call once, before any window is built; calling it
// again does nothing.
void installFontSubstitutions();

// A font sized in pixels, so that the 96-dpi layouts keep their proportions on any screen.
QFont pixelFont(const char* face, int pixelSize, bool bold = false, bool italic = false);

}  // namespace numeon
