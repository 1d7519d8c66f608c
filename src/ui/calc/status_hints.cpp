/*
 * Finds the hint for the widget under the mouse pointer by climbing its parents, and refreshes the
 * status bar each time the event dispatcher is about to block.
 */
#include "ui/calc/status_hints.hpp"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QStatusBar>
#include <QVariant>
#include <QWidget>

namespace numeon {

QString HintFor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString hint = w->property(kHintProperty).toString();
        if (!hint.isEmpty()) {
            const qsizetype bar = hint.indexOf(u'|');
            // "a|b" gives "b"; "a|" gives an empty text, yet still ends the climb, so no
            // ancestor's hint is used.
            return bar < 0 ? hint : hint.mid(bar + 1);
        }
    }
    return {};
}

StatusHints::StatusHints(QStatusBar* bar) : QObject(bar), bar_(bar) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &StatusHints::update);
}

void StatusHints::update() {
    if (QApplication::activePopupWidget()) return;  // an open menu shows its own tips
    const QString text = HintFor(QApplication::widgetAt(QCursor::pos()));
    // Over no widget the text is empty, which clears the bar.
    if (text != bar_->currentMessage()) bar_->showMessage(text);
}

}  // namespace numeon
