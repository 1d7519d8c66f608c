#pragma once
// Start-up measurement (bench/startup/run.sh). With NUMEON_STARTUP_PROBE set in the
// environment, the first paint of the watched window is followed, once that pass of the
// event loop has painted and flushed the whole window, by one line on stdout:
// "startup-probe <CLOCK_MONOTONIC in nanoseconds>". With the value "exit" the process
// then ends at once, so that a profiler sees exactly the work before the first frame.
// Without the variable nothing is installed. Header-only, so that the bare-toolkit
// floor program can use it too.

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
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
                if (qEnvironmentVariable("NUMEON_STARTUP_PROBE") == QLatin1String("exit")) std::_Exit(0);
                deleteLater();
            });
        }
        return false;
    }

private:
    explicit StartupProbe(QObject* parent) : QObject(parent) {}
};

}  // namespace numeon
