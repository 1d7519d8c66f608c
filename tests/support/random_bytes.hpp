#pragma once
// The byte source of the random command runs: std::mt19937_64 is defined bit for bit by
// the standard, so a seed gives the same commands on every architecture.

#include <cstdint>
#include <random>
#include <string>

namespace numeon::testing {

class RandomBytes {
public:
    explicit RandomBytes(std::uint64_t seed) : rng_(seed) {}

    std::uint8_t byte() {
        if (left_ == 0) {
            bits_ = rng_();
            left_ = 8;
        }
        const auto b = static_cast<std::uint8_t>(bits_);
        bits_ >>= 8;
        --left_;
        return b;
    }
    std::string text(std::size_t n) {
        std::string t(n, '\0');
        for (char& c : t) c = static_cast<char>(byte());
        return t;
    }

private:
    std::mt19937_64 rng_;
    std::uint64_t bits_ = 0;
    int left_ = 0;
};

}  // namespace numeon::testing
