#include "numfmt/subnormal.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "numfmt/extended_bits.hpp"

namespace numeon::detail {
namespace {

constexpr int kMinNormalExponent = 16382;  // the smallest normal is 2^-16382
constexpr int kBiasTopPlace = 4932;        // its first significant digit is at 10^-4932

// 2^-16382 = 5^16382 × 10^-16382; the digits of 5^16382 are built once, on first use.
const std::string& biasDigits() {
    static const std::string digits = [] {
        constexpr std::uint32_t kLimbBase = 1000000000;
        constexpr std::uint64_t kFivePow13 = 1220703125;
        std::vector<std::uint32_t> limbs{1};  // little-endian, base 10^9
        auto multiply = [&](std::uint64_t factor) {
            std::uint64_t carry = 0;
            for (std::uint32_t& limb : limbs) {
                const std::uint64_t v = limb * factor + carry;
                limb = static_cast<std::uint32_t>(v % kLimbBase);
                carry = v / kLimbBase;
            }
            while (carry != 0) {
                limbs.push_back(static_cast<std::uint32_t>(carry % kLimbBase));
                carry /= kLimbBase;
            }
        };
        for (int i = 0; i < kMinNormalExponent / 13; ++i) multiply(kFivePow13);
        for (int i = 0; i < kMinNormalExponent % 13; ++i) multiply(5);

        std::string text;
        for (auto it = limbs.rbegin(); it != limbs.rend(); ++it) {
            char limb[16];
            const auto end = std::to_chars(limb, limb + sizeof limb, *it).ptr;
            const auto width = static_cast<std::size_t>(end - limb);
            if (it != limbs.rbegin()) text.append(9 - width, '0');
            text.append(limb, width);
        }
        return text;
    }();
    return digits;
}

}  // namespace

Extended subnormalFromDecimal(std::string_view digits, long long exponent10) {
    const std::string& bias = biasDigits();
    // Work in decimal places: place k holds the digit of 10^-k.
    const long long biasLast = kMinNormalExponent;
    const long long valueLast = -exponent10;
    const long long valueFirst = valueLast - static_cast<long long>(digits.size()) + 1;
    const long long first = kBiasTopPlace;
    const long long last = std::max(biasLast, valueLast);
    if (digits.empty() || valueFirst < first) return Extended{0};  // outside the contract

    std::vector<unsigned char> sum(static_cast<std::size_t>(last - first + 1), 0);
    const long long biasFirst = biasLast - static_cast<long long>(bias.size()) + 1;
    for (std::size_t i = 0; i < bias.size(); ++i) {
        sum[static_cast<std::size_t>(biasFirst - first) + i] = static_cast<unsigned char>(bias[i] - '0');
    }
    unsigned carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const std::size_t at = static_cast<std::size_t>(valueFirst - first) + i;
        const unsigned d = sum[at] + static_cast<unsigned>(digits[i] - '0') + carry;
        sum[at] = static_cast<unsigned char>(d % 10);
        carry = d / 10;
    }
    for (std::size_t at = static_cast<std::size_t>(valueFirst - first); carry != 0 && at-- > 0;) {
        const unsigned d = sum[at] + carry;
        sum[at] = static_cast<unsigned char>(d % 10);
        carry = d / 10;
    }
    // The sum is below 2 × 2^-16382 < 10^-4931, so no carry leaves place 4932.

    std::string text(sum.size(), '0');
    for (std::size_t i = 0; i < sum.size(); ++i) text[i] = static_cast<char>('0' + sum[i]);
    char exponent[24] = {'e'};
    const auto exponentEnd = std::to_chars(exponent + 1, exponent + sizeof exponent, -last).ptr;
    text.append(exponent, exponentEnd);

    Extended shifted{};
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), shifted);
    if (ec != std::errc{} || ptr != text.data() + text.size()) return Extended{0};

    // shifted = 2^-16382 + value, rounded. In the lowest binade (biased exponent 1) the
    // fraction bits are exactly the denormal's significand; a sum that rounded up to
    // 2^-16381 means the value itself rounded up to the smallest normal.
    ExtendedBits b = bitsOf(shifted);
    if ((b.signExp & kExponentMask) == 1) {
        b.signExp = 0;
        b.mantissa &= ~kIntegerBit;
    } else {
        b.signExp = 1;
        b.mantissa = kIntegerBit;
    }
    return fromBits(b);
}

}  // namespace numeon::detail
