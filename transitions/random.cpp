/*
 * Seeds the shared generator from the clock and holds the one program-wide instance.
 */
#include "transitions/random.h"

#include <chrono>

namespace qv {

void RandomGenerator::SeedFromClock() {
    using namespace std::chrono;
    auto wall = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    auto mono = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    // Both readings are cut to 32 bits and XORed, the nanoseconds only after a shift right by 7.
    seed_ = static_cast<uint32_t>(wall) ^ static_cast<uint32_t>(mono >> 7);
}

RandomGenerator& ProgramRandom() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace qv
