// The calculator core driven by the fuzzer's bytes: the first byte picks the decimal
// separator and whether the window's first activation comes first, the rest is decoded
// into commands (support/core_commands.hpp), which also checks after every command what
// must hold. Conversion errors and floating-point faults are the window's default error
// box and are expected; anything else that escapes a command is a finding.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fpenv/fpenv.hpp"
#include "support/core_commands.hpp"

namespace {

class InputBytes {
public:
    InputBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ == size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    std::string text(std::size_t n) {
        n = std::min(n, size_ - pos_);
        std::string t(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return t;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// One byte and two (U+066B, the Arabic decimal separator).
constexpr std::array<const char*, 3> kSeparators = {",", ".", "\xD9\xAB"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    numeon::initFloatingPointEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    InputBytes src(data + 1, size - 1);
    numeon::testing::CoreDriver driver(kSeparators[(data[0] & 0x7F) % kSeparators.size()]);
    if (data[0] & 0x80) driver.calc().ActivationReset();
    for (long n = 0; !src.empty(); ++n) {
        const std::string error = driver.step(src);
        if (!error.empty()) {
            std::fprintf(stderr, "command %ld (%.*s): %s\n  display '%s'\n", n,
                         static_cast<int>(driver.lastCommand().size()), driver.lastCommand().data(), error.c_str(),
                         driver.calc().GetDisplayText().c_str());
            std::abort();
        }
    }
    return 0;
}
