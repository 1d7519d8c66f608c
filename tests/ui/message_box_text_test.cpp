// The text of the program's boxes is read as part of the box: a screen reader reads, as a
// box opens, the texts in it that cannot take the focus (Orca 51 left out a text that
// could, and read only the title and the button). The text can still be selected with
// the mouse.

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "ui/calc/calcfrm.hpp"
#include "ui/shared/default_error_box.hpp"
#include "modal_box.hpp"

namespace numeon {
namespace {

// Looks at the text of the box that action opens, while it is open.
void expectTextOutOfFocus(const std::function<void()>& action, const char* which) {
    whileModalOpen(
        action,
        [which](QMessageBox* box) {
            auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(text, nullptr) << which;
            EXPECT_FALSE(text->text().isEmpty()) << which;
            EXPECT_EQ(text->focusPolicy(), Qt::NoFocus) << which;
            EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse) << which;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(text);
            ASSERT_NE(accessible, nullptr) << which;
            EXPECT_FALSE(accessible->state().focusable) << which;
        },
        which);
}

TEST(MessageBoxText, IsNoFocusTargetInEitherBox) {
    QTemporaryDir noHelp;  // the help file is missing, so Help shows the calculator's box
    TfmCalc calc;
    calc.SetHelpDirectory(noHelp.path());
    calc.show();
    expectTextOutOfFocus([&] { calc.findChild<QAction*>(QStringLiteral("mn1HelpShow"))->trigger(); }, "calculator's box");
    expectTextOutOfFocus([&] { runCommand(&calc, [] { throw std::runtime_error("Fault"); }); }, "default error box");
}

}  // namespace
}  // namespace numeon
