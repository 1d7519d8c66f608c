#pragma once
// Status-bar hints: whenever the event queue runs empty, the bar shows the hint of the
// control under the mouse pointer (disabled controls included), or of its nearest
// enclosing control that has one. Hints are the widgets' "hint" property; no widget
// has a tooltip. While a menu is open the menu's own status tips rule the bar.

#include <QObject>
#include <QString>

class QStatusBar;
class QWidget;

namespace numeon {

inline constexpr char kHintProperty[] = "hint";

// The hint for a widget: its own, else its nearest ancestor's, only the part after
// the first "|".
QString HintFor(const QWidget* widget);

class StatusHints : public QObject {
public:
    explicit StatusHints(QStatusBar* bar);
    // Looks at the pointer now; called each time the event loop is about to wait.
    void update();

private:
    QStatusBar* bar_;
};

}  // namespace numeon
