#include "math/Trigonometry.h"

#include <cmath>  // sqrt and floor, exact on every IEEE 754 system
#include <cstdint>
#include <cstring>  // memcpy of a double's bits

namespace {

// A value as the unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct Pair {
    double hi;
    double lo;
};

Pair TwoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

Pair QuickTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's split: hi holds the upper 26 bits, so products of halves are exact.
Pair Split(double a)
{
    const double t = 134217729.0 * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// The exact product, without relying on a fused multiply-add.
Pair TwoProduct(double a, double b)
{
    const double p = a * b;
    const Pair x = Split(a);
    const Pair y = Split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Pair Add(Pair a, Pair b)
{
    const Pair s = TwoSum(a.hi, b.hi);
    const Pair t = TwoSum(a.lo, b.lo);
    const Pair u = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(u.hi, u.lo + t.lo);
}

Pair Multiply(Pair a, Pair b)
{
    const Pair p = TwoProduct(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Pair Divide(Pair a, double b)
{
    const double q1 = a.hi / b;
    const Pair p = TwoProduct(q1, b);
    const Pair r = Add(a, {-p.hi, -p.lo});
    const double q2 = r.hi / b;
    return QuickTwoSum(q1, q2);
}

// Taylor coefficients 1/n! for n up to kTerms * 2 + 1, made once with the
// same operations everywhere.
const int kTerms = 16;

struct Coefficients {
    Pair sine[kTerms];    // (-1)^i / (2i + 1)!
    Pair cosine[kTerms];  // (-1)^i / (2i)!

    Coefficients()
    {
        Pair c{1.0, 0.0};
        for (int n = 0; n < 2 * kTerms; ++n) {
            if (n > 0)
                c = Divide(c, static_cast<double>(n));
            const Pair signedC = (n / 2) % 2 == 0 ? c : Pair{-c.hi, -c.lo};
            if (n % 2 == 0)
                cosine[n / 2] = signedC;
            else
                sine[n / 2] = signedC;
        }
    }
};

const Coefficients& Taylor()
{
    static const Coefficients coefficients;
    return coefficients;
}

// pi/2 in parts of 33 bits (the last one full), so k times a part is exact
// for |k| < 2^20 and the first subtraction from x cancels exactly.
const double kHalfPi1 = 1.57079632673412561417e+00;
const double kHalfPi2 = 6.07710050630396597660e-11;
const double kHalfPi3 = 2.02226624871116645580e-21;
const double kHalfPi3Tail = 8.47842766036889956997e-32;
const double kTwoOverPi = 6.36619772367581382433e-01;
const double kExactReductionLimit = 1048576.0 * 1.5707963267948966;
// Adding and taking away 1.5 * 2^52 rounds to the nearest integer.
const double kRoundingShift = 6755399441055744.0;

// x = k pi/2 + r with |r| about pi/4 or less; k's last two bits returned.
int Reduce(double x, Pair& r)
{
    double k = (x * kTwoOverPi + kRoundingShift) - kRoundingShift;
    if (x < kExactReductionLimit && x > -kExactReductionLimit) {
        const double w = x - k * kHalfPi1;
        r = Add(Add(TwoSum(w, -k * kHalfPi2), {-k * kHalfPi3, 0.0}), {-k * kHalfPi3Tail, 0.0});
    } else {
        // k itself may be past 2^52 here; the parts' products are taken whole.
        k = std::floor(x * kTwoOverPi + 0.5);
        const Pair p1 = TwoProduct(k, kHalfPi1);
        const Pair p2 = TwoProduct(k, kHalfPi2);
        const Pair p3 = TwoProduct(k, kHalfPi3);
        r = Add(Add(Add({x, 0.0}, {-p1.hi, -p1.lo}), {-p2.hi, -p2.lo}), {-p3.hi, -p3.lo});
        const double quarter = std::floor(k * 0.25);
        return static_cast<int>(k - quarter * 4.0);
    }
    const int kInt = static_cast<int>(k);
    return kInt & 3;
}

Pair Series(const Pair* c, Pair r2)
{
    Pair s = c[kTerms - 1];
    for (int i = kTerms - 2; i >= 0; --i)
        s = Add(Multiply(s, r2), c[i]);
    return s;
}

void SineCosineOfReduced(Pair r, double& sine, double& cosine)
{
    const Coefficients& t = Taylor();
    const Pair r2 = Multiply(r, r);
    const Pair s = Multiply(Series(t.sine, r2), r);
    const Pair c = Series(t.cosine, r2);
    sine = s.hi + s.lo;
    cosine = c.hi + c.lo;
}

// Arc cosine's rational approximation of (asin(s) - s) / s^3 in s^2.
const double kP0 = 1.66666666666666657415e-01;
const double kP1 = -3.25565818622400915405e-01;
const double kP2 = 2.01212532134862925881e-01;
const double kP3 = -4.00555345006794114027e-02;
const double kP4 = 7.91534994289814532176e-04;
const double kP5 = 3.47933107596021167570e-05;
const double kQ1 = -2.40339491173441421878e+00;
const double kQ2 = 2.02094576023350569471e+00;
const double kQ3 = -6.88283971605453293030e-01;
const double kQ4 = 7.70381505559019352791e-02;
const double kHalfPiHi = 1.57079632679489655800e+00;
const double kHalfPiLo = 6.12323399573676603587e-17;
const double kPi = 3.14159265358979311600e+00;

double Rational(double z)
{
    const double p = z * (kP0 + z * (kP1 + z * (kP2 + z * (kP3 + z * (kP4 + z * kP5)))));
    const double q = 1.0 + z * (kQ1 + z * (kQ2 + z * (kQ3 + z * kQ4)));
    return p / q;
}

}  // namespace

void Trigonometry::SineCosine(double radians, double& sine, double& cosine)
{
    if (!(radians - radians == 0.0)) {
        sine = cosine = radians - radians;
        return;
    }
    Pair r;
    const int quadrant = Reduce(radians, r);
    double s;
    double c;
    SineCosineOfReduced(r, s, c);
    switch (quadrant) {
    case 0:
        sine = s;
        cosine = c;
        break;
    case 1:
        sine = c;
        cosine = -s;
        break;
    case 2:
        sine = -s;
        cosine = -c;
        break;
    default:
        sine = -c;
        cosine = s;
        break;
    }
}

double Trigonometry::Sine(double radians)
{
    double s;
    double c;
    SineCosine(radians, s, c);
    return s;
}

double Trigonometry::Cosine(double radians)
{
    double s;
    double c;
    SineCosine(radians, s, c);
    return c;
}

double Trigonometry::ArcCosine(double x)
{
    if (x == 1.0)
        return 0.0;
    if (x == -1.0)
        return kPi + 2.0 * kHalfPiLo;
    if (!(x > -1.0 && x < 1.0))
        return (x - x) / (x - x);
    if (x < 0.5 && x > -0.5) {
        // Too small for the rational part to matter: pi/2 - x.
        if (x < 1.0e-17 && x > -1.0e-17)
            return kHalfPiHi + kHalfPiLo;
        const double r = Rational(x * x);
        return kHalfPiHi - (x - (kHalfPiLo - x * r));
    }
    if (x < 0.0) {
        const double z = (1.0 + x) * 0.5;
        const double s = std::sqrt(z);
        const double w = Rational(z) * s - kHalfPiLo;
        return kPi - 2.0 * (s + w);
    }
    const double z = (1.0 - x) * 0.5;
    const double s = std::sqrt(z);
    // s split so that s - df is exact and df's square is exact.
    uint64_t bits;
    std::memcpy(&bits, &s, sizeof bits);
    bits &= 0xffffffff00000000ULL;
    double df;
    std::memcpy(&df, &bits, sizeof df);
    const double c = (z - df * df) / (s + df);
    const double w = Rational(z) * s + c;
    return 2.0 * (df + w);
}
