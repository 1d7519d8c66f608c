// Long random command sequences through the calculator core, with a fixed seed, and
// after every command what the user would see: the display, the bracket caption, the
// message boxes and the fault, one line each. Two builds that compute the same digits
// print the same bytes, whatever the processor: CI compares amd64 with arm64 this way.
//
//   digits_trace [sequences] [commands per sequence] [seed] > trace.txt
//
// Each sequence starts from a new calculator, its separator taking turns between ",",
// "." and a two-byte one. A broken core invariant is printed as well.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/core_commands.hpp"
#include "support/random_bytes.hpp"

namespace {

using numeon::testing::CoreDriver;
using numeon::testing::RandomBytes;

long argumentOr(int argc, char** argv, int index, long fallback) {
    return argc > index ? std::strtol(argv[index], nullptr, 10) : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const long sequences = argumentOr(argc, argv, 1, 5000);
    const long commands = argumentOr(argc, argv, 2, 200);
    const auto seed = static_cast<std::uint64_t>(argumentOr(argc, argv, 3, 20261217));
    const char* const separators[] = {",", ".", "\xD9\xAB"};

    numeon::initFloatingPointEnvironment();
    RandomBytes src(seed);
    std::string line;
    long broken = 0;
    for (long s = 0; s < sequences; ++s) {
        CoreDriver driver(separators[s % 3]);
        driver.calc().ActivationReset();
        for (long c = 0; c < commands; ++c) {
            const std::string error = driver.step(src);
            const auto& view = driver.view();
            line = std::to_string(s) + '.' + std::to_string(c) + ' ' + std::string(driver.lastCommand()) + " | " +
                   view.display + " | " + view.bracketCaption;
            for (const auto& [index, kind] : view.boxes) line += " | box " + std::to_string(index) + ':' + std::to_string(kind);
            if (!driver.lastThrown().empty()) line += " | " + driver.lastThrown();
            if (!error.empty()) {
                line += " | INVARIANT " + error;
                ++broken;
            }
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
    }
    std::fprintf(stderr, "digits_trace: %ld sequences, %ld commands, seed %llu, %ld broken invariants\n", sequences,
                 sequences * commands, static_cast<unsigned long long>(seed), broken);
    return broken == 0 ? 0 : 1;
}
