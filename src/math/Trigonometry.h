#pragma once
// Sine, cosine and arc cosine computed with IEEE 754 additions,
// multiplications, divisions and square roots alone, so every system gives
// the same bits: the C libraries' own (glibc's and MinGW-w64's x87 sincos, the
// Windows DLL's acos) differ in the last bit of many results, and some of
// those differences survive into the floats of a rotation matrix
// (tools/libm/main.cpp measures it). Sine and cosine are evaluated in
// double-double arithmetic and rounded once, which is the correctly rounded
// result but for the rarest hard cases; beyond 2^20 pi/2 radians, which no
// scene turns by, the reduction loses accuracy but stays the same everywhere.
// The arc cosine is a rational approximation within 1 ulp, cheap enough for
// the collision tests' inner loop. NaN and infinities give NaN; the arc
// cosine of a value outside [-1, 1] is NaN.

class Trigonometry {
public:
    static double Sine(double radians);
    static double Cosine(double radians);
    // Both at once, as a rotation needs them.
    static void SineCosine(double radians, double& sine, double& cosine);
    static double ArcCosine(double x);
};
