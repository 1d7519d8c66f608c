#include "ui/calc/screen_reader.hpp"

#include "ui/shared/accessible_renewal.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFontMetrics>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace numeon {
namespace {

// Marks the display that a focus sink presents in its place.
constexpr char kPresentedBySink[] = "numeonPresentedBySink";

// A read-only single-line text with what a display shows, where the display shows it,
// without a caret or a selection of its own.
class DisplayTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DisplayTextAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return shown();
        return QAccessibleWidget::text(kind);
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(shown().size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // Where each character is drawn on the display: a screen reader's review of the
    // screen reads only text whose characters have a place.
    QRect characterRect(int offset) const override {
        const QString text = shown();
        if (offset < 0 || offset >= text.size()) return {};
        const QRect line = drawnText();
        const QFontMetrics metrics(display()->font());
        const int left = line.left() + metrics.horizontalAdvance(text.left(offset));
        return QRect(left, line.top(), metrics.horizontalAdvance(text.at(offset)), line.height());
    }
    int offsetAtPoint(const QPoint& point) const override {
        for (int offset = 0; offset < characterCount(); ++offset)
            if (characterRect(offset).contains(point)) return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

protected:
    // The display whose text this is; none before the window has made it.
    virtual const QLineEdit* display() const = 0;

private:
    // The rectangle of the display's text on the screen, as the line edit lays it out:
    // inside its frame and Qt's margin of two pixels, placed by its alignment.
    QRect drawnText() const {
        const QLineEdit* display = this->display();
        const QFontMetrics metrics(display->font());
        const int frame = display->hasFrame() ? display->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QMargins margins = display->textMargins() + QMargins(frame + 2, frame, frame + 2, frame);
        const QRect area = display->rect().marginsRemoved(margins);
        const QRect local = QStyle::alignedRect(display->layoutDirection(), display->alignment(),
                                                QSize(metrics.horizontalAdvance(shown()), metrics.height()), area);
        return QRect(display->mapToGlobal(local.topLeft()), local.size());
    }
    QString shown() const { return display() ? display()->text() : QString(); }
};

// The sink as assistive technologies see it: the display, named "Результат", at the
// display's place. Its text is what a screen reader reads when it comes to the sink or
// is asked where it is.
class FocusSinkAccessible : public DisplayTextAccessible {
public:
    explicit FocusSinkAccessible(FocusSink* sink) : DisplayTextAccessible(sink) {}

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        case QAccessible::Name: return QString::fromUtf8(kSpokenDisplayName);
        case QAccessible::Description: return sink()->announcement();
        default: return DisplayTextAccessible::text(kind);
        }
    }

    // Where the display is: a zero-width rectangle would leave a magnifier or a
    // screen reader's review of the screen nowhere to go.
    QRect rect() const override {
        const QLineEdit* display = sink()->display();
        if (!display) return QAccessibleWidget::rect();
        return QRect(display->mapToGlobal(QPoint(0, 0)), display->size());
    }

protected:
    const QLineEdit* display() const override { return sink()->display(); }

private:
    FocusSink* sink() const { return static_cast<FocusSink*>(widget()); }
};

// The display that a sink presents: still there for whoever looks for it, but not
// showing, so that a screen reader's review of the screen, which reads every showing
// text, finds the number once, in the sink.
class PresentedDisplayAccessible : public DisplayTextAccessible {
public:
    explicit PresentedDisplayAccessible(QLineEdit* display) : DisplayTextAccessible(display) {}

    QAccessible::State state() const override {
        QAccessible::State s = DisplayTextAccessible::state();
        s.invisible = true;
        return s;
    }

protected:
    const QLineEdit* display() const override { return static_cast<const QLineEdit*>(widget()); }
};

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
// The AT-SPI event "the description of this object is now `description`", sent on the
// toolkit's own connection to the accessibility bus. This Qt's bridge sends the event
// with the object itself where the new text belongs, so a screen reader has nothing
// to say; the event is the bridge's in every other part: the object's path, the
// object-event interface, and the arguments type, detail1, detail2, any_data and an
// empty property map.
void sendDescriptionChanged(QWidget* widget, const QString& description) {
    QDBusConnection bus(QStringLiteral("a11y"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!bus.isConnected() || !iface) return;
    const QString path = QStringLiteral("/org/a11y/atspi/accessible/%1").arg(QAccessible::uniqueId(iface));
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("PropertyChange"));
    signal.setArguments({QStringLiteral("accessible-description"), 0, 0,
                         QVariant::fromValue(QDBusVariant(description)), QVariantMap()});
    bus.send(signal);
}
#endif

QAccessibleInterface* focusSinkFactory(const QString&, QObject* object) {
    if (auto* sink = dynamic_cast<FocusSink*>(object)) return new FocusSinkAccessible(sink);
    if (auto* display = qobject_cast<QLineEdit*>(object); display && display->property(kPresentedBySink).toBool())
        return new PresentedDisplayAccessible(display);
    return nullptr;
}

}  // namespace

FocusSink::FocusSink(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::ClickFocus);
    renewAccessibleInterface(this, QAccessible::EditableText);
}

void FocusSink::presentDisplay(QLineEdit* display) {
    display_ = display;
    display->setProperty(kPresentedBySink, true);
    renewAccessibleInterface(display, [](QAccessibleInterface& iface) {
        return dynamic_cast<PresentedDisplayAccessible*>(&iface) != nullptr;
    });
}

void FocusSink::retellFocus() {
    QTimer::singleShot(0, this, [this] {
        if (!QAccessible::isActive() || QApplication::focusWidget() != this) return;
        QAccessibleEvent event(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    });
}

void FocusSink::announce(const QString& text) {
    if (text.isEmpty()) return;
    lastAnnouncement_ = text;
    if (!QAccessible::isActive()) return;
    // Said through the control that has the focus, which is what a screen reader listens
    // to: the sink between commands, or a push button that kept the focus after its own.
    QWidget* speaker = QApplication::focusWidget();
    if (!speaker || speaker->window() != window()) speaker = this;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(speaker, text);
    QAccessible::updateAccessibility(&event);
#else
    // This Qt has no announcement event. Screen readers speak a new description of the
    // object that has the focus: the text is sent as one, and at once the description
    // the control really has, so that the same text can be said twice in a row and
    // nothing stale is kept. The sink reports the text as its description meanwhile.
    if (speaker == this) announcement_ = text;
    sendDescriptionChanged(speaker, text);
    announcement_.clear();
    if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(speaker))
        sendDescriptionChanged(speaker, iface->text(QAccessible::Description));
#endif
}

void installFocusSinkAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(focusSinkFactory);
        return true;
    }();
    (void)installed;
}

ScreenReaderAnnouncer::ScreenReaderAnnouncer(FocusSink* sink) : QObject(sink), sink_(sink) {}

void ScreenReaderAnnouncer::displayChanged(const QString& text) {
    display_ = text;
    schedule();
}

void ScreenReaderAnnouncer::stateChanged(State state, const QString& text) {
    std::erase_if(states_, [state](const auto& earlier) { return earlier.first == state; });
    states_.emplace_back(state, text);
    schedule();
}

void ScreenReaderAnnouncer::schedule() {
    if (std::exchange(scheduled_, true)) return;
    QTimer::singleShot(0, this, [this] { flush(); });
}

void ScreenReaderAnnouncer::discard() {
    display_ = QString();
    states_.clear();
}

void ScreenReaderAnnouncer::flush() {
    scheduled_ = false;
    QStringList parts;
    if (!display_.isNull()) parts.append(display_);
    for (const auto& [state, text] : states_) parts.append(text);
    display_ = QString();
    states_.clear();
    sink_->announce(parts.join(QStringLiteral(". ")));
}

}  // namespace numeon
