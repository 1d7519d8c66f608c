// One key release through the real main window on the offscreen platform: the digit 5
// and then Backspace, so that every pair starts from the same display. Two ways in:
// straight to the focused control (the toolkit's dispatch and the window's handlers),
// and through the platform's window interface followed by the repaint that it causes.
// Ratios against trivial operations as in command_bench (baseline.hpp).

#include <benchmark/benchmark.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "app/numeon_application.hpp"
#include "baseline.hpp"
#include "fpenv/fpenv.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/resources.hpp"
#include "ui/calc/calcfrm.hpp"

namespace {

using numeon::TfmCalc;

TfmCalc* window = nullptr;

QString display() { return static_cast<QLineEdit*>(window->control("edInOut"))->text(); }

void sendRelease(int key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void BM_KeyReleaseDispatched(benchmark::State& state) {
    const QString before = display();
    const numeon::bench::RatioTimer timer;
    for (auto _ : state) {
        sendRelease(Qt::Key_5);
        sendRelease(Qt::Key_Backspace);
    }
    if (display() != before) state.SkipWithError("the display did not come back");
    timer.report(state, 2);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyReleaseDispatched);

void BM_KeyReleaseThroughPlatformAndRepaint(benchmark::State& state) {
    const QString before = display();
    QWindow* handle = window->windowHandle();
    const numeon::bench::RatioTimer timer;
    for (auto _ : state) {
        QTest::keyRelease(handle, Qt::Key_5);
        QCoreApplication::processEvents();
        QTest::keyRelease(handle, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    if (display() != before) state.SkipWithError("the display did not come back");
    timer.report(state, 2);
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyReleaseThroughPlatformAndRepaint);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    numeon::NumeonApplication app(argc, argv);
    numeon::initFloatingPointEnvironment();
    numeon::initResources();
    numeon::installFontSubstitutions();
    TfmCalc fmCalc;
    window = &fmCalc;
    app.setMainWindow(&fmCalc);
    fmCalc.show();
    fmCalc.activateWindow();
    if (!QTest::qWaitForWindowActive(&fmCalc)) return 1;
    // A typed number to work on.
    for (const int key : {Qt::Key_1, Qt::Key_2, Qt::Key_3}) sendRelease(key);
    if (display() != "123") {
        std::fprintf(stderr, "setup: display shows %s\n", qPrintable(display()));
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
