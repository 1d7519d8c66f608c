#include "app/numeon_application.hpp"

#include "ui/calc/key_map.hpp"

#include <QAccessible>
#include <QKeyEvent>

namespace numeon {

NumeonApplication::NumeonApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kApplicationTitle);
    setApplicationVersion("1.1");
}

namespace {

bool isKeyEvent(const QEvent* event) {
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
}

// While a screen reader listens, Qt hands every key typed to it before the program and
// drops the keys it takes for its own commands. It reports no Num Lock with them, so a
// screen reader whose keypad keys are commands unless Num Lock is on (Orca's desktop
// layout) took the keypad's + - * / Enter, the calculator's only operator keys. Keypad
// keys typed with Num Lock on are never a screen reader's commands, so they skip that
// detour: a copy that Qt does not count as typed by the user goes straight to the
// receiver, as Qt itself delivers the keys the screen reader hands back.
bool bypassesScreenReader(const QEvent* event) {
    return isKeyEvent(event) && event->spontaneous() && QAccessible::isActive() &&
           IsKeypadKeyWithNumLock(*static_cast<const QKeyEvent*>(event));
}

}  // namespace

bool NumeonApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        if (bypassesScreenReader(event)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                           key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                           key->isAutoRepeat(), static_cast<quint16>(key->count()), key->device());
            copy.setTimestamp(key->timestamp());
            const bool handled = QApplication::notify(receiver, &copy);
            event->setAccepted(copy.isAccepted());
            return handled;
        }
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
