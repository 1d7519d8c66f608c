#include "app/orderly_exit.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace numeon {
namespace {

using namespace std::chrono_literals;

// A teardown stuck past the limit (Qt's Wayland display waiting for its event thread for
// good): the process ends with the status it was given and says why on stderr.
TEST(TeardownWatchdogDeathTest, EndsATeardownThatHangs) {
    EXPECT_EXIT(
        {
            TeardownWatchdog watchdog(100ms, 0);
            std::this_thread::sleep_for(10s);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "teardown hung at exit");
}

// A teardown that ends in time: the watchdog goes with it, and the process lives on past
// the limit to end as it means to.
TEST(TeardownWatchdogDeathTest, LeavesATimelyTeardownAlone) {
    EXPECT_EXIT(
        {
            { TeardownWatchdog watchdog(100ms, 0); }
            std::this_thread::sleep_for(300ms);
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace numeon
