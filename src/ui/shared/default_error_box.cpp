#include "ui/shared/default_error_box.hpp"

#include <QApplication>
#include <QLabel>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <exception>

#include "ui/shared/command_log.hpp"
#include "ui/shared/placement.hpp"

namespace numeon {

QString DefaultErrorText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.') return message + u'.';
    return message;
}

void showDefaultErrorBox(const QString& message, QWidget* keyboardOwner) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, DefaultErrorText(message), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    keepTextOutOfFocus(box);
    qCDebug(lcCommands, "default error box opens");
    box.exec();
    // Without a window manager no window is active after a modal box, and the keys
    // that follow would go nowhere.
    if (keyboardOwner) takeKeyboard(keyboardOwner);
}

void keepTextOutOfFocus(QMessageBox& box) {
    // The box's text label carries this name in every Qt 6 (style sheets select it by it).
    if (auto* text = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text->setFocusPolicy(Qt::NoFocus);
}

void showPlainMessageBox(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    keepTextOutOfFocus(box);
    box.exec();
    // Without a window manager no window is active after a modal box, and the
    // release of the key that closed it would go nowhere.
    if (parent) takeKeyboard(parent->window());
}

QString currentExceptionMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

bool runCommand(QWidget* keyboardOwner, const std::function<void()>& command) {
    QString message;
    try {
        command();
        return true;
    } catch (...) {
        message = currentExceptionMessage();
    }
    qCDebug(lcCommands, "command raised: %s", qUtf8Printable(message));
    // Shown once the exception is gone: the box runs an event loop of its own.
    showDefaultErrorBox(message, keyboardOwner);
    return false;
}

}  // namespace numeon
