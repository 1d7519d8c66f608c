#pragma once
// Start-up measurement (bench/startup/run.sh). With NUMEON_STARTUP_PROBE set in the
// environment, the first paint of the watched window is followed, once that pass of the
// event loop has painted and flushed the whole window, by one line on stdout:
// "startup-probe <CLOCK_MONOTONIC in nanoseconds>". With the value "quit" the program
// then ends, so that a profiler sees exactly the start-up. Without the variable nothing
// is installed. Header-only, so that the bare-toolkit floor program can use it too.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace numeon {

class StartupProbe : public QObject {
public:
    static void installIfRequested(QWidget* window) {
        if (qEnvironmentVariableIsSet("NUMEON_STARTUP_PROBE")) window->installEventFilter(new StartupProbe(window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                std::printf("startup-probe %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
                std::fflush(stdout);
                if (qEnvironmentVariable("NUMEON_STARTUP_PROBE") == QLatin1String("quit")) QCoreApplication::quit();
                deleteLater();
            });
        }
        return false;
    }

private:
    explicit StartupProbe(QObject* parent) : QObject(parent) {}
};

}  // namespace numeon
