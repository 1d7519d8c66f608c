#pragma once
// What a screen reader hears of the main window.
//
// Between commands the keyboard focus rests on the focus sink edHide, which shows
// nothing. A screen reader speaks about the object that has the focus, so to assistive
// technologies the sink stands in for the display: a read-only text named "Результат"
// that holds the display's text, at the display's place on the screen. The display
// itself is then hidden from them: a screen reader's review of the screen reads each
// text it finds there, and would read the number twice, once for each. What changes
// while a command runs (the display, the inverse switch, the angle unit, the count of
// open brackets) is gathered and said once, as one short announcement, when the command
// is over: a second announcement right after the first would cut it off mid-word.

#include <QObject>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QLineEdit;

namespace numeon {

// The accessible name of the focus sink, which presents the display.
inline constexpr char kSpokenDisplayName[] = "Результат";

// What is said when a switch changes: index 0 off / radians, 1 on / degrees.
inline constexpr const char* kSpokenInverse[] = {"Обратные функции выключены", "Обратные функции включены"};
inline constexpr const char* kSpokenAngleUnit[] = {"Единица углов: радианы", "Единица углов: градусы"};

// The focus sink: shows nothing, yet visible and enabled so that it can hold the
// focus. A plain widget rather than an edit, because an edit would take Ctrl+C and
// Ctrl+V for itself before the menu's shortcuts see them.
class FocusSink : public QWidget {
public:
    explicit FocusSink(QWidget* parent);

    // The display that the sink presents to assistive technologies in its place.
    void presentDisplay(QLineEdit* display);
    const QLineEdit* display() const { return display_; }

    // Tells assistive technologies once more, when control is back in the event loop,
    // that the sink has the focus. When the focus is parked here from inside another
    // control's focus-in (a click on the display), Qt tells them of that other control
    // last, and they would go on taking it for the focus.
    void retellFocus();

    // Says `text` through whatever screen reader listens; nothing when none does.
    void announce(const QString& text);
    // The text being announced, during the announcement; empty otherwise.
    const QString& announcement() const { return announcement_; }
    // The last text announced, whether anyone listened or not.
    const QString& lastAnnouncement() const { return lastAnnouncement_; }

private:
    const QLineEdit* display_ = nullptr;
    QString announcement_;
    QString lastAnnouncement_;
};

// Makes every focus sink present its display to assistive technologies. Called before
// the first window is built; later calls do nothing.
void installFocusSinkAccessibility();

// Gathers what a command changed and announces it through the sink once, when control
// is back in the event loop.
class ScreenReaderAnnouncer : public QObject {
public:
    explicit ScreenReaderAnnouncer(FocusSink* sink);

    // What besides the display can change; a later change of one replaces an earlier.
    enum class State { Inverse, AngleUnit, OpenBrackets };

    void displayChanged(const QString& text);
    // A switch or a count that changed, said as `text`, after the display's value.
    void stateChanged(State state, const QString& text);
    // Forgets what was gathered: the window's first showing reads the display whole.
    void discard();

private:
    void schedule();
    void flush();

    FocusSink* sink_;
    QString display_;                              // the new display text, if it changed
    std::vector<std::pair<State, QString>> states_;  // in the order they changed
    bool scheduled_ = false;
};

}  // namespace numeon
