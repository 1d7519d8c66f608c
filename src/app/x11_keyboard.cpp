#include "app/x11_keyboard.hpp"

#include <QGuiApplication>

// Last: Xlib's macros (KeyPress, ...) would clash with Qt's names above.
#ifdef NUMEON_HAVE_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace numeon {

#ifdef NUMEON_HAVE_X11
namespace {

// The server's connection, when the xcb plugin talks to one; Wayland's plugin repeats
// keys itself and marks the repeats, which the key map drops.
Display* x11Display() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

}  // namespace
#endif

void enableDetectableAutoRepeat() {
#ifdef NUMEON_HAVE_X11
    if (Display* display = x11Display()) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(display, True, &supported);
    }
#endif
}

std::optional<bool> x11KeyIsDown(quint32 keycode) {
#ifdef NUMEON_HAVE_X11
    Display* display = x11Display();
    if (!display || keycode > 255) return std::nullopt;
    // One bit a key code, eight to a byte.
    char keys[32] = {};
    XQueryKeymap(display, keys);
    return (static_cast<unsigned char>(keys[keycode / 8]) >> (keycode % 8)) & 1;
#else
    (void)keycode;
    return std::nullopt;
#endif
}

}  // namespace numeon
