// A million random commands through the calculator core, with a fixed seed, checking
// after each one what must always hold (support/core_commands.hpp): the display
// converts or is a scientific text extended by typing, the indicator follows the depth,
// clear restores the start state, failed commands change nothing, and the level
// stack's storage is released whenever the depth is back at 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <string>

#include "fpenv/fpenv.hpp"
#include "support/core_commands.hpp"
#include "support/random_bytes.hpp"

namespace numeon {
namespace {

using testing::CoreDriver;
using testing::RandomBytes;

constexpr std::uint64_t kSeed = 20240611;
constexpr long kCommands = 1'000'000;

// The last commands before a failure, oldest first, to replay it by hand.
class History {
public:
    void add(std::string_view name) { names_[next_++ % names_.size()] = name; }
    std::string text() const {
        std::string out;
        for (std::size_t i = 0; i < names_.size(); ++i) {
            const std::string_view n = names_[(next_ + i) % names_.size()];
            if (!n.empty()) (out += n) += ' ';
        }
        return out;
    }

private:
    std::array<std::string_view, 24> names_{};
    std::size_t next_ = 0;
};

// A single-character separator of one byte and of two, and each starts once from the
// window's first activation and once from the state before it.
TEST(Soak, MillionRandomCommandsKeepTheInvariants) {
    initFloatingPointEnvironment();
    constexpr std::array<const char*, 3> kSeparators = {",", ".", "\xD9\xAB"};  // U+066B
    RandomBytes src(kSeed);
    long done = 0;
    testing::DriverStats total;
    for (std::size_t run = 0; run < 2 * kSeparators.size(); ++run) {
        CoreDriver driver(kSeparators[run % kSeparators.size()]);
        if (run < kSeparators.size()) driver.calc().ActivationReset();
        History history;
        const long until = kCommands * static_cast<long>(run + 1) / static_cast<long>(2 * kSeparators.size());
        for (; done < until; ++done) {
            const std::string error = driver.step(src);
            history.add(driver.lastCommand());
            ASSERT_EQ(error, "") << "command " << done << " (" << driver.lastCommand() << "), separator '"
                                 << driver.calc().DecimalSeparator() << "', display '"
                                 << driver.calc().GetDisplayText() << "'\nlast commands: " << history.text();
        }
        const testing::DriverStats& s = driver.stats();
        total.conversionErrors += s.conversionErrors;
        total.faults += s.faults;
        total.messageBoxes += s.messageBoxes;
        total.invalidDisplays += s.invalidDisplays;
        total.maxDepth = std::max(total.maxDepth, s.maxDepth);
    }
    EXPECT_EQ(done, kCommands);
    // The run must have reached the paths the checks are about.
    EXPECT_GT(total.conversionErrors, 0);
    EXPECT_GT(total.faults, 0);
    EXPECT_GT(total.messageBoxes, 0);
    EXPECT_GT(total.invalidDisplays, 0);
    EXPECT_GT(total.maxDepth, 64);
    std::printf("conversion errors %ld, faults %ld, message boxes %ld, invalid displays %ld, max depth %d\n",
                total.conversionErrors, total.faults, total.messageBoxes, total.invalidDisplays, total.maxDepth);
}

}  // namespace
}  // namespace numeon
