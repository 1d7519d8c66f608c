#include "ui/about/about_accessibility.hpp"

#include "ui/shared/accessible_renewal.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace numeon {
namespace {

constexpr char kPresentedRole[] = "numeonAccessibleRole";

QString plainText(const QLabel* label) {
    return label->text().replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ');
}

// A label as one text of the window: a paragraph or a link, named by its text.
class PresentedLabel : public QAccessibleWidget {
public:
    PresentedLabel(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return plainText(static_cast<QLabel*>(widget()));
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override {
        if (role() == QAccessible::Link) return {pressAction()};
        return {};
    }

    void doAction(const QString& action) override {
        if (role() != QAccessible::Link || action != pressAction()) return;
        // A left press and release in the middle of the label: the click a mouse makes.
        QWidget* label = widget();
        const QPointF centre = QRectF(label->rect()).center();
        const QPointF global = label->mapToGlobal(centre);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent click(type, centre, global, Qt::LeftButton, held, Qt::NoModifier);
            QApplication::sendEvent(label, &click);
        }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The interface of a widget that present() marked; a label's is named by its text.
QAccessibleInterface* presentedWidgetFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kPresentedRole);
    if (!role.isValid()) return nullptr;
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new PresentedLabel(label, static_cast<QAccessible::Role>(role.toInt()));
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

void present(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(presentedWidgetFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kPresentedRole, static_cast<int>(role));
    renewAccessibleInterface(widget, role);
}

// The texts of the given labels in reading order (top to bottom, left to right), one
// line of the window a sentence.
QString textsInReadingOrder(const QList<QLabel*>& labels) {
    QList<QLabel*> ordered = labels;
    std::stable_sort(ordered.begin(), ordered.end(), [](const QLabel* a, const QLabel* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList lines;
    int lineTop = -1;
    for (const QLabel* label : ordered) {
        if (label->y() == lineTop)
            lines.back() += u' ' + plainText(label);
        else
            lines.append(plainText(label));
        lineTop = label->y();
    }
    return lines.join(QStringLiteral(". "));
}

}  // namespace

void presentAsLink(QLabel* label) { present(label, QAccessible::Link); }

void presentAsParagraph(QLabel* label) { present(label, QAccessible::Paragraph); }

void presentAsTextOf(QWidget* box, const QList<QLabel*>& labels) {
    box->setAccessibleName(textsInReadingOrder(labels));
    present(box, QAccessible::StaticText);
}

}  // namespace numeon
