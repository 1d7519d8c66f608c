#pragma once
// The default error box: how a command ends that fails in a way the calculator does not
// foresee (a display text that does not convert, a floating-point fault). Such failures
// leave the core as C++ exceptions. The window runs each command through runCommand at
// the place where it dispatches it, so the exception stops there: Qt's event delivery
// and signal emission are not built to pass exceptions on (their cleanup is skipped, and
// the event dispatcher's C frames would be crossed).

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace numeon {

inline constexpr char kApplicationTitle[] = "Numeon";

// The error's message with "." appended when its last character sorts after ".".
QString DefaultErrorText(const QString& message);

// The box: caption kApplicationTitle, an error icon, DefaultErrorText(message) and one
// OK button, modal to the whole application, over the active window. When it closes,
// keyboardOwner (if given) asks for the keyboard again; the focus inside that window
// stays where it was.
void showDefaultErrorBox(const QString& message, QWidget* keyboardOwner);

// Keeps the text of a message box out of the focus chain; it can still be selected with
// the mouse. Qt lets the text take the focus on a click (nothing comes of it), and a
// screen reader then leaves it out when it reads the box as it opens, expecting to read
// it once focused, which never happens from the keyboard: Orca 51 read only the title
// and the button.
void keepTextOutOfFocus(QMessageBox& box);

// A message box in the calculator's own manner: the caption, the text and one OK button,
// no icon, modal to parent's window. When it closes, parent's window asks for the
// keyboard again.
void showPlainMessageBox(QWidget* parent, const QString& caption, const QString& text);

// What the box says of the exception being handled (call it inside a catch block):
// what() of a std::exception, "Unknown error" for anything else.
QString currentExceptionMessage();

// Runs command. An exception it raises ends in the default error box (see above) and
// goes no further. Returns false when the command raised.
bool runCommand(QWidget* keyboardOwner, const std::function<void()>& command);

}  // namespace numeon
