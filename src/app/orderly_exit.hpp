#pragma once
// The end of the process after the event loop has returned.
//
// Qt's Wayland plugin (seen with Qt 6.8 and 6.11) can hang for good while the
// application object is destroyed: its display waits for one of its event threads,
// which waits in libwayland for a read that the main thread had prepared for the other
// event thread just before stopping it, and that nobody reads or cancels any more.
// The main thread prepares such a read only while it runs an event loop. So the windows
// are gone and the event loop has run out its last answers from the compositor well
// before the teardown starts: the event thread has then taken up the last read prepared
// for it, and the teardown finds both threads where Qt stops them cleanly. The teardown
// itself still runs in full (the leak check at exit depends on it); a watchdog only
// ends a teardown that hangs all the same, and says so on stderr.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace numeon {

// With every window of the program already deleted: on Wayland, runs the event loop
// for a short while longer, then gives Qt's event threads time to return to their wait.
// Nothing on other platforms.
void settleWindowSystem();

// While it lives, a thread that ends the process, with a line on stderr and the given
// status, if the time limit passes first. Its destructor stops the thread.
class TeardownWatchdog {
public:
    TeardownWatchdog(std::chrono::milliseconds limit, int exitStatus);
    ~TeardownWatchdog();
    TeardownWatchdog(const TeardownWatchdog&) = delete;
    TeardownWatchdog& operator=(const TeardownWatchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace numeon
