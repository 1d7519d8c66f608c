#include "app/numeon_application.hpp"

#include "ui/shared/placement.hpp"

#include <QMessageBox>
#include <exception>

#ifdef NUMEON_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace numeon {

QString DefaultErrorText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

NumeonApplication::NumeonApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kApplicationTitle);
    setApplicationVersion("1.1");
}

bool NumeonApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showDefaultErrorBox(QString::fromUtf8(e.what()));
    } catch (...) {
        showDefaultErrorBox(QStringLiteral("Unknown error"));
    }
    return true;
}

void NumeonApplication::showDefaultErrorBox(const QString& message) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, DefaultErrorText(message), QMessageBox::Ok,
                    activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (mainWindow_) takeKeyboard(mainWindow_);
}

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
