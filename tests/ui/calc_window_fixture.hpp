#pragma once
// The main window shown and active, as the program has it after start-up, with the
// helpers its widget tests share: named controls, the display with the current decimal
// separator, key releases carrying native codes, and a recorder that closes modal boxes.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "app/numeon_application.hpp"
#include "ui/calc/calcfrm.hpp"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace numeon::test {

// What a modal window showed when it opened.
struct ModalBox {
    QString caption;
    QString text;  // message boxes only
    int buttons = 0;
    QMessageBox::StandardButtons standardButtons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool messageBox = false;
};

// Runs action while a timer records every modal window that opens and then closes it,
// as the user would with its first button. whileOpen, if given, runs with each window
// once, from that window's own event loop, before the window is closed.
inline std::vector<ModalBox> closingModals(const std::function<void()>& action,
                                           const std::function<void(QWidget*)>& whileOpen = {}) {
    struct Seen {
        QPointer<QWidget> window;
        bool ready;
    };
    std::vector<ModalBox> boxes;
    std::vector<Seen> seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        for (Seen& s : seen) {
            if (s.window != modal) continue;
            if (!s.ready) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal); box && !box->buttons().isEmpty()) {
                box->buttons().first()->click();
            } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->accept();
            }
            return;
        }
        ModalBox record;
        record.caption = modal->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            record.text = box->text();
            record.buttons = static_cast<int>(box->buttons().size());
            record.standardButtons = box->standardButtons();
            record.icon = box->icon();
            record.messageBox = true;
        }
        boxes.push_back(record);
        seen.push_back({modal, !whileOpen});
        if (whileOpen) {
            // Queued, not run here: a box opened by whileOpen must still be closed by this
            // timer, which does not fire again while its own slot is running.
            const std::size_t index = seen.size() - 1;
            QTimer::singleShot(0, modal, [&seen, &whileOpen, index] {
                if (seen[index].window) whileOpen(seen[index].window);
                seen[index].ready = true;
            });
        }
    });
    poll.start();
    action();
    poll.stop();
    return boxes;
}

// Lets the event loop run, and block, for a while: status-bar hints are computed each
// time it is about to wait.
inline void spinEventLoop(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// A key as the platform reports it. scanCode 0 stands for events without native data.
struct Key {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    quint32 scanCode = 0;
    bool autoRepeat = false;
};

inline Key keypad(int key) { return {key, Qt::KeypadModifier}; }

inline void sendKey(QWidget* target, QEvent::Type type, const Key& k) {
    QKeyEvent event(type, k.key, k.modifiers, k.scanCode, 0, 0, QString(), k.autoRepeat);
    QApplication::sendEvent(target, &event);
}

// A box of the program's own message service: one OK button and no icon.
inline void expectMessageBox(const ModalBox& box, const QString& caption, const QString& text) {
    EXPECT_TRUE(box.messageBox);
    EXPECT_EQ(box.caption, caption);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
}

// The default error box: caption "Numeon", an error icon and one OK button.
inline void expectDefaultErrorBox(const ModalBox& box, const QString& text) {
    EXPECT_TRUE(box.messageBox);
    EXPECT_EQ(box.caption, QStringLiteral("Numeon"));
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_EQ(box.standardButtons, QMessageBox::Ok);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class CalcWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(helpDir.isValid());
        window.SetHelpDirectory(helpDir.path());
        window.SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return launcherFound;
        });
        app()->setMainWindow(&window);
        escapedBefore = app()->escapedExceptions();
        window.show();
        activate();
    }
    // Every command's failure must end where the window dispatched it.
    void TearDown() override {
        EXPECT_EQ(app()->escapedExceptions(), escapedBefore) << "an exception unwound through Qt's event delivery";
    }
    static NumeonApplication* app() { return static_cast<NumeonApplication*>(QCoreApplication::instance()); }

    // Makes the main window active again, as the program does after a box closes.
    void activate() {
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // After a box closed: the program reactivates its window; let that arrive.
    bool waitActive() {
        return QTest::qWaitFor([this] { return window.isActiveWindow(); }, 2000);
    }

    template <class T = QWidget>
    T* control(const char* name) const {
        T* w = qobject_cast<T*>(window.control(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QWidget* edHide() const { return control("edHide"); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    static std::string nameOf(const QWidget* w) { return w ? w->objectName().toStdString() : "(none)"; }

    QString display() const { return control<QLineEdit>("edInOut")->text(); }
    QString bracket() const { return control<QLabel>("stP")->text(); }
    QString separator() const { return QString::fromStdString(window.calculator().DecimalSeparator()); }
    // A display text written with "," as the separator, in the separator in use.
    QString num(QString text) const { return text.replace(u',', separator()); }

    QAction* action(const char* name) const {
        auto* a = window.findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // The items of the angle-unit group: 0 radians, 1 degrees.
    QAbstractButton* radioItem(int index) const {
        auto* item = control("rgDeg")->findChild<QAbstractButton*>(QStringLiteral("rgDegItem%1").arg(index));
        EXPECT_NE(item, nullptr) << "rgDeg item " << index;
        return item;
    }
    // Back to the state after start-up: cleared, inverse switch off, degrees.
    void reset() {
        control<QCheckBox>("cbInv")->setChecked(false);
        radioItem(1)->setChecked(true);
        control<QAbstractButton>("btClear")->click();
    }

    void click(const char* name) {
        if (auto* button = control<QAbstractButton>(name)) QTest::mouseClick(button, Qt::LeftButton);
    }
    void clickAll(std::initializer_list<const char*> names) {
        for (const char* name : names) click(name);
    }
    // A key release delivered to whatever holds the focus, as the platform delivers it.
    void release(const Key& k) { sendKey(focused() ? focused() : &window, QEvent::KeyRelease, k); }
    void releaseAll(std::initializer_list<Key> keys) {
        for (const Key& k : keys) release(k);
    }

    QTemporaryDir helpDir;
    TfmCalc window;
    std::vector<QUrl> opened;
    bool launcherFound = true;  // what the desktop answers to each request to open a document
    int escapedBefore = 0;
};

}  // namespace numeon::test
