#pragma once
// Looking into a modal message box while it is open: the action that opens it runs the
// box's own event loop, so the look has to come from a timer inside that loop.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace numeon {

// Runs action, which opens a modal box, and hands the box to inspect once it is shown;
// then closes it with its first button. which names the box in failure messages.
inline void whileModalOpen(const std::function<void()>& action, const std::function<void(QMessageBox*)>& inspect,
                           const char* which = "") {
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || seen || !box->isVisible()) return;
        seen = true;
        inspect(box);
        box->buttons().first()->click();
    });
    poll.start();
    action();
    poll.stop();
    EXPECT_TRUE(seen) << which << (*which ? ": " : "") << "no box opened";
}

}  // namespace numeon
