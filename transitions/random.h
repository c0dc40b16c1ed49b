#pragma once
// The program's one pseudo-random generator: a 32-bit linear congruential
// generator. random(n) advances seed = seed * 134775813 + 1 (mod 2^32) and
// returns (seed * n) >> 32, so 0 <= result < n (random(0) advances, gives 0).

#include <cstdint>

namespace qv {

class RandomGenerator {
  public:
    explicit RandomGenerator(uint32_t seed = 0) : seed_(seed) {}

    uint32_t Next(uint32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<uint32_t>((uint64_t{seed_} * n) >> 32);
    }
    // A uniform integer in [0, n) for a non-negative int bound.
    int Below(int n) { return static_cast<int>(Next(static_cast<uint32_t>(n < 0 ? 0 : n))); }

    uint32_t Seed() const { return seed_; }
    void SetSeed(uint32_t seed) { seed_ = seed; }
    // Seeds from the current time (wall clock in milliseconds mixed with the
    // monotonic clock), as a new run does.
    void SeedFromClock();

  private:
    uint32_t seed_;
};

// The generator the whole program shares (editor or player: one thread).
RandomGenerator& ProgramRandom();

}  // namespace qv
