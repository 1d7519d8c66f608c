#pragma once

#include <QIcon>
#include <QString>

namespace numeon {

// Registers the pictures compiled into this library. The static library's resource
// object would otherwise be dropped by the linker; safe to call any number of times.
void initResources();

// The application icon MAINICON, at 16, 32, 48 and 256 pixels.
QIcon applicationIcon();

// Resource path of the 64-pixel globe shown in the About window.
inline const QString kGlobePicture = QStringLiteral(":/numeon/globe-64.png");

}  // namespace numeon
