#pragma once
// The application object. Any exception that escapes a command, from a click, a key
// event, a menu action or a shortcut, is caught where Qt dispatched the event and shown
// in the default error box; the event loop then goes on. Nothing is rolled back and
// the focus stays where it was.

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace numeon {

inline constexpr char kApplicationTitle[] = "Numeon";

// The error's message with "." appended when its last character sorts after ".".
QString DefaultErrorText(const QString& message);

class NumeonApplication : public QApplication {
public:
    NumeonApplication(int& argc, char** argv);

    // The window made active again after the box closes.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void showDefaultErrorBox(const QString& message);

    QPointer<QWidget> mainWindow_;
};

// On X11, asks the server to report a held key as repeated presses and one release,
// so that a held key runs its command once. Does nothing on other platforms.
void enableDetectableAutoRepeat();

}  // namespace numeon
