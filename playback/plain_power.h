#pragma once
// base raised to a real exponent with + - * / only (and exact scaling by
// powers of two), so that every target computes the same value: the C
// libraries' pow, exp and log may differ in the last bit, and a motion's
// rectangle must be the same everywhere for the same show.

namespace qv::playback {

// base > 0; within a few units in the last place of the true value for the
// exponents motion uses (|exponent * ln(base)| well below 700).
double PlainPower(double base, double exponent);

}  // namespace qv::playback
