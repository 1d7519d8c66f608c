#pragma once
// The application object: the title, the main window that gets the keyboard back after a
// box, the keys typed while a screen reader listens (screen_reader_keys.hpp), and the
// last-resort catch. The window runs every command through runCommand
// (ui/shared/default_error_box.hpp), so a failing command ends in the default error box
// before it returns to Qt. An exception that reaches notify all the same has already
// unwound through Qt's event delivery, which is not built for it; notify still shows the
// default error box, so the user sees the error and the event loop goes on, and it says
// on stderr that this happened, which the tests treat as a failure.

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "app/screen_reader_keys.hpp"
#include "ui/shared/default_error_box.hpp"

namespace numeon {

class NumeonApplication : public QApplication {
public:
    NumeonApplication(int& argc, char** argv);

    // The window made active again after the box closes.
    void setMainWindow(QWidget* window) { mainWindow_ = window; }
    bool notify(QObject* receiver, QEvent* event) override;

    // How many exceptions reached notify's catch: none, unless a handler lacks its guard.
    int escapedExceptions() const { return escapedExceptions_; }

private:
    QPointer<QWidget> mainWindow_;
    ScreenReaderKeyQueue screenReaderKeys_;
    int escapedExceptions_ = 0;
};

}  // namespace numeon
