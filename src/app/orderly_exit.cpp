#include "app/orderly_exit.hpp"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <unistd.h>


namespace numeon {

namespace {

// Measured on Debian 13 (Qt 6.8): these waits took the hang at exit from 13 of 40 closes
// to none. The compositor answers the windows' destruction within a few milliseconds;
// the event thread, once woken, returns to its poll in far less than the second wait.
constexpr int kEventLoopMs = 100;
constexpr auto kThreadsSettle = std::chrono::milliseconds(50);

}  // namespace

void settleWindowSystem() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    QEventLoop loop;
    QTimer::singleShot(kEventLoopMs, &loop, &QEventLoop::quit);
    loop.exec();
    std::this_thread::sleep_for(kThreadsSettle);
}

TeardownWatchdog::TeardownWatchdog(std::chrono::milliseconds limit, int exitStatus)
    : thread_([this, limit, exitStatus] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (finished_.wait_for(lock, limit, [this] { return done_; })) return;
          // Only async-signal-safe calls: the main thread is stuck inside Qt.
          static const char message[] =
              "numeon: the toolkit's teardown hung at exit; the process ended without it\n";
          [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
          ::_exit(exitStatus);
      }) {}

TeardownWatchdog::~TeardownWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    finished_.notify_one();
    thread_.join();
}

}  // namespace numeon
