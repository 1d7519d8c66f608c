#include "app/x11_key_state.hpp"

#include <QGuiApplication>

// Last: Xlib's macros (KeyPress, ...) would clash with Qt's names above.
#ifdef NUMEON_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace numeon {

std::optional<bool> x11KeyIsDown(quint32 keycode) {
#ifdef NUMEON_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb") || keycode > 255) return std::nullopt;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return std::nullopt;
    // One bit a key code, eight to a byte.
    char keys[32] = {};
    XQueryKeymap(x11->display(), keys);
    return (static_cast<unsigned char>(keys[keycode / 8]) >> (keycode % 8)) & 1;
#else
    (void)keycode;
    return std::nullopt;
#endif
}

}  // namespace numeon
