/*
 * Offers each event to the screen reader key queue before Qt delivers it; an exception from either
 * is counted, logged and shown in a box.
 */
#include "app/numeon_application.hpp"

#include "ui/shared/version.hpp"

namespace numeon {

NumeonApplication::NumeonApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(kApplicationTitle);
    setApplicationVersion(QString::fromUtf8(programVersion()));
}

bool NumeonApplication::notify(QObject* receiver, QEvent* event) {
    QString message;
    try {
        // A key taken here may come back as a posted copy, which take lets through because it is
        // not spontaneous.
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
