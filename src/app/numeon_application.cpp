#include "app/numeon_application.hpp"

namespace numeon {

NumeonApplication::NumeonApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kApplicationTitle);
    setApplicationVersion("1.1");
}

bool NumeonApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        if (screenReaderKeys_.take(receiver, event)) return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        message = currentExceptionMessage();
    }
    ++escapedExceptions_;
    qWarning("numeon: an exception escaped a handler into the event loop (event type %d): %s",
             static_cast<int>(event->type()), qPrintable(message));
    showDefaultErrorBox(message, mainWindow_);
    return true;
}

}  // namespace numeon

// Last: Xlib's macros (KeyPress, ...) would clash with Qt's names above.
#ifdef NUMEON_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace numeon {

void enableDetectableAutoRepeat() {
#ifdef NUMEON_HAVE_X11
    // Only the xcb plugin talks to an X server; Wayland's plugin repeats keys itself
    // and marks the repeats, which the key map drops.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->display()) {
        Bool supported = False;
        XkbSetDetectableAutoRepeat(x11->display(), True, &supported);
    }
#endif
}

}  // namespace numeon
