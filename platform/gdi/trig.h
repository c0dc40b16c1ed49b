#pragma once

// Sine and cosine that give the same bits on every target the engine is
// built for (glibc, the Windows C runtime, the WebAssembly C library): the
// C libraries' own functions may differ in their last bit, and a shape
// effect rounds their products to whole pixels. Built from plain IEEE
// double arithmetic only (Cody-Waite reduction by pi/2 and minimax
// polynomials on [-pi/4, pi/4]), accurate to within one unit in the last
// place for |x| below 2^20 * pi/2.
namespace qv {

double Sin(double x);
double Cos(double x);

}  // namespace qv
