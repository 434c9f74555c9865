#pragma once
// The compressor's own logarithm and exponentials. The C libraries of the
// three builds round log, exp, exp2 and pow differently in the last place,
// so the compressor would not give the same bits everywhere with them. These
// use only SSE2 arithmetic in a fixed order (no fused operations, no tables),
// so every build gives the same result, and each works on two values at once
// (CompMath::Pair) as well as on one: the one-value forms run the pair form,
// so both always agree.
//
// Accuracy against correctly rounded results, over the whole double range:
// Log within 1 unit in the last place, Exp, Exp2 and Exp10 within 1, Log10
// within 2. Special values follow the C library: Log of 0 is -infinity, of a
// negative number or NaN NaN, of +infinity +infinity; the exponentials
// overflow to +infinity, underflow through subnormals to 0, and pass NaN.
// With denormals flushed to zero (as on the audio thread) subnormal inputs
// read as 0 and subnormal results become 0, in every build alike.
//
// Everything is inline and allocation-free; safe on any thread.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace CompMath {

#if defined(__SSE2__)
// Two doubles in one SSE2 register; lane 0 is the first.
class Pair {
public:
    Pair() : v_(_mm_setzero_pd()) {}
    explicit Pair(double both) : v_(_mm_set1_pd(both)) {}
    Pair(double first, double second) : v_(_mm_set_pd(second, first)) {}
    static Pair Load(const double* two) { return Pair(_mm_loadu_pd(two)); }
    void Store(double* two) const { _mm_storeu_pd(two, v_); }
    double First() const { return _mm_cvtsd_f64(v_); }
    double Second() const { return _mm_cvtsd_f64(_mm_unpackhi_pd(v_, v_)); }

    friend Pair operator+(Pair a, Pair b) { return Pair(_mm_add_pd(a.v_, b.v_)); }
    friend Pair operator-(Pair a, Pair b) { return Pair(_mm_sub_pd(a.v_, b.v_)); }
    friend Pair operator*(Pair a, Pair b) { return Pair(_mm_mul_pd(a.v_, b.v_)); }
    friend Pair operator/(Pair a, Pair b) { return Pair(_mm_div_pd(a.v_, b.v_)); }
    // a < b ? a : b and a > b ? a : b, lane by lane (so b when either is NaN).
    friend Pair Min(Pair a, Pair b) { return Pair(_mm_min_pd(a.v_, b.v_)); }
    friend Pair Max(Pair a, Pair b) { return Pair(_mm_max_pd(a.v_, b.v_)); }
    friend Pair Abs(Pair a) { return Pair(_mm_andnot_pd(_mm_set1_pd(-0.0), a.v_)); }

    // Lane masks (all ones where true) and selection by them.
    friend Pair Less(Pair a, Pair b) { return Pair(_mm_cmplt_pd(a.v_, b.v_)); }
    friend Pair LessOrEqual(Pair a, Pair b) { return Pair(_mm_cmple_pd(a.v_, b.v_)); }
    friend Pair Equal(Pair a, Pair b) { return Pair(_mm_cmpeq_pd(a.v_, b.v_)); }
    friend Pair Unordered(Pair a) { return Pair(_mm_cmpunord_pd(a.v_, a.v_)); }
    friend Pair Select(Pair mask, Pair whenTrue, Pair whenFalse) {
        return Pair(_mm_or_pd(_mm_and_pd(mask.v_, whenTrue.v_), _mm_andnot_pd(mask.v_, whenFalse.v_)));
    }

    // The lanes' bit patterns as 64-bit integers.
    friend Pair BitAnd(Pair a, uint64_t bits) {
        return Pair(_mm_and_pd(a.v_, _mm_castsi128_pd(_mm_set1_epi64x(static_cast<int64_t>(bits)))));
    }
    friend Pair BitOr(Pair a, Pair b) { return Pair(_mm_or_pd(a.v_, b.v_)); }
    friend Pair BitXor(Pair a, uint64_t bits) {
        return Pair(_mm_xor_pd(a.v_, _mm_castsi128_pd(_mm_set1_epi64x(static_cast<int64_t>(bits)))));
    }
    friend Pair BitAdd(Pair a, uint64_t bits) {
        return Pair(_mm_castsi128_pd(
            _mm_add_epi64(_mm_castpd_si128(a.v_), _mm_set1_epi64x(static_cast<int64_t>(bits)))));
    }
    friend Pair BitAdd(Pair a, Pair b) {
        return Pair(_mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(a.v_), _mm_castpd_si128(b.v_))));
    }
    friend Pair BitShiftLeft(Pair a, int count) {
        return Pair(_mm_castsi128_pd(_mm_slli_epi64(_mm_castpd_si128(a.v_), count)));
    }
    friend Pair BitShiftRight(Pair a, int count) {
        return Pair(_mm_castsi128_pd(_mm_srli_epi64(_mm_castpd_si128(a.v_), count)));
    }

private:
    explicit Pair(__m128d v) : v_(v) {}
    __m128d v_;
};
#else
// The same operations lane by lane, for targets without SSE2.
class Pair {
public:
    Pair() : a_{0, 0} {}
    explicit Pair(double both) : a_{both, both} {}
    Pair(double first, double second) : a_{first, second} {}
    static Pair Load(const double* two) { return Pair(two[0], two[1]); }
    void Store(double* two) const {
        two[0] = a_[0];
        two[1] = a_[1];
    }
    double First() const { return a_[0]; }
    double Second() const { return a_[1]; }

    friend Pair operator+(Pair a, Pair b) { return Pair(a.a_[0] + b.a_[0], a.a_[1] + b.a_[1]); }
    friend Pair operator-(Pair a, Pair b) { return Pair(a.a_[0] - b.a_[0], a.a_[1] - b.a_[1]); }
    friend Pair operator*(Pair a, Pair b) { return Pair(a.a_[0] * b.a_[0], a.a_[1] * b.a_[1]); }
    friend Pair operator/(Pair a, Pair b) { return Pair(a.a_[0] / b.a_[0], a.a_[1] / b.a_[1]); }
    friend Pair Min(Pair a, Pair b) { return Each(a, b, [](double x, double y) { return x < y ? x : y; }); }
    friend Pair Max(Pair a, Pair b) { return Each(a, b, [](double x, double y) { return x > y ? x : y; }); }
    friend Pair Abs(Pair a) { return BitAnd(a, 0x7FFFFFFFFFFFFFFFull); }
    friend Pair Less(Pair a, Pair b) { return Masks(a, b, [](double x, double y) { return x < y; }); }
    friend Pair LessOrEqual(Pair a, Pair b) { return Masks(a, b, [](double x, double y) { return x <= y; }); }
    friend Pair Equal(Pair a, Pair b) { return Masks(a, b, [](double x, double y) { return x == y; }); }
    friend Pair Unordered(Pair a) { return Masks(a, a, [](double x, double y) { return x != y; }); }
    friend Pair Select(Pair mask, Pair whenTrue, Pair whenFalse) {
        return BitOr(Bits(mask, whenTrue, [](uint64_t m, uint64_t t) { return m & t; }),
                     Bits(mask, whenFalse, [](uint64_t m, uint64_t f) { return ~m & f; }));
    }
    friend Pair BitAnd(Pair a, uint64_t bits) {
        return Bits(a, a, [bits](uint64_t x, uint64_t) { return x & bits; });
    }
    friend Pair BitOr(Pair a, Pair b) { return Bits(a, b, [](uint64_t x, uint64_t y) { return x | y; }); }
    friend Pair BitXor(Pair a, uint64_t bits) {
        return Bits(a, a, [bits](uint64_t x, uint64_t) { return x ^ bits; });
    }
    friend Pair BitAdd(Pair a, uint64_t bits) {
        return Bits(a, a, [bits](uint64_t x, uint64_t) { return x + bits; });
    }
    friend Pair BitAdd(Pair a, Pair b) { return Bits(a, b, [](uint64_t x, uint64_t y) { return x + y; }); }
    friend Pair BitShiftLeft(Pair a, int count) {
        return Bits(a, a, [count](uint64_t x, uint64_t) { return x << count; });
    }
    friend Pair BitShiftRight(Pair a, int count) {
        return Bits(a, a, [count](uint64_t x, uint64_t) { return x >> count; });
    }

private:
    template <typename F>
    static Pair Each(Pair a, Pair b, F f) {
        return Pair(f(a.a_[0], b.a_[0]), f(a.a_[1], b.a_[1]));
    }
    template <typename F>
    static Pair Masks(Pair a, Pair b, F f) {
        const double all = AllOnes();
        return Pair(f(a.a_[0], b.a_[0]) ? all : 0.0, f(a.a_[1], b.a_[1]) ? all : 0.0);
    }
    template <typename F>
    static Pair Bits(Pair a, Pair b, F f) {
        Pair out;
        for (int i = 0; i < 2; ++i) {
            uint64_t x, y;
            std::memcpy(&x, &a.a_[i], sizeof x);
            std::memcpy(&y, &b.a_[i], sizeof y);
            const uint64_t r = f(x, y);
            std::memcpy(&out.a_[i], &r, sizeof r);
        }
        return out;
    }
    static double AllOnes() {
        const uint64_t ones = ~0ull;
        double d;
        std::memcpy(&d, &ones, sizeof d);
        return d;
    }
    double a_[2];
};
#endif

namespace detail {

constexpr double kInfinity = __builtin_inf();
constexpr double kNaN = __builtin_nan("");
// Adding and subtracting 1.5 * 2^52 rounds a value below 2^51 to an integer.
constexpr double kRoundingShift = 6755399441055744.0;
constexpr double kLn2High = 6.93147180369123816490e-01;  // 32 significant bits: n * kLn2High is exact
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kLog2E = 1.4426950408889634;
constexpr double kLog2Of10 = 3.321928094887362;
constexpr double kLn10High = 2.3025850653648376;  // 26 significant bits
constexpr double kLn10Low = 2.7629208037533617e-08;
constexpr double kInverseLn10 = 0.4342944819032518;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kTwoTo52 = 4503599627370496.0;

inline Pair Round(Pair x) { return (x + Pair(kRoundingShift)) - Pair(kRoundingShift); }

// 2^k for integral k in -1022..1023, from the integer sitting in the low
// bits of k + 2^52 + 1023.
inline Pair PowerOfTwo(Pair k) { return BitShiftLeft(k + Pair(4503599627371519.0), 52); }

// p * 2^n for integral n in -1100..1100, in two halves so that neither
// factor leaves the normal range; the second product rounds once.
inline Pair Scale(Pair p, Pair n) {
    const Pair first = Round(n * Pair(0.5));
    return (p * PowerOfTwo(first)) * PowerOfTwo(n - first);
}

// e^r for |r| <= 0.35: the Taylor series to r^13 (the next term is below
// 2^-60 of the result). The terms from r^4 on are summed in pairs (Estrin's
// scheme, a short chain of dependent operations); their rounding is scaled
// down by r^4, so the first four terms, by Horner's rule, decide the
// accuracy.
inline Pair ExpNear0(Pair r) {
    const Pair r2 = r * r;
    const Pair r4 = r2 * r2;
    const Pair r8 = r4 * r4;
    const Pair c45 = Pair(0.041666666666666664) + Pair(0.008333333333333333) * r;
    const Pair c67 = Pair(0.001388888888888889) + Pair(0.0001984126984126984) * r;
    const Pair c89 = Pair(2.48015873015873e-05) + Pair(2.7557319223985893e-06) * r;
    const Pair c1011 = Pair(2.755731922398589e-07) + Pair(2.505210838544172e-08) * r;
    const Pair c1213 = Pair(2.08767569878681e-09) + Pair(1.6059043836821613e-10) * r;
    const Pair c4to7 = c45 + c67 * r2;
    const Pair c8to11 = c89 + c1011 * r2;
    const Pair tail = (c4to7 + c8to11 * r4) + c1213 * r8;  // the terms from r^4, divided by r^4
    return Pair(1.0) + r * (Pair(1.0) + r * (Pair(0.5) + r * (Pair(0.16666666666666666) + r * tail)));
}

// NaN inputs come out as they went in.
inline Pair KeepNaN(Pair x, Pair result) { return Select(Unordered(x), x, result); }

}  // namespace detail

namespace detail {

// Natural logarithm of a positive normal value scaled by 2^(1023 - bias).
// The value is split into 2^k * m with m in about [0.707, 1.414); with
// f = m - 1 and s = f / (2 + f), log(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2))
// where R is a minimax fit of 2 atanh(s)/s - 2.
inline Pair LogOfScaled(Pair scaled, Pair exponentBias) {
    const Pair mantissa = BitAnd(scaled, 0x000FFFFFFFFFFFFFull);
    // Mantissas from about sqrt(2) on take the next exponent and half the value.
    const Pair upper = BitAnd(BitAdd(mantissa, 0x00095F6400000000ull), 0x0010000000000000ull);
    const Pair m = BitOr(mantissa, BitXor(upper, 0x3FF0000000000000ull));
    // The exponent field, plus one for the upper mantissas, as a double.
    const Pair field = BitAdd(BitShiftRight(scaled, 52), BitShiftRight(upper, 52));
    const Pair k = (BitOr(field, Pair(kTwoTo52)) - Pair(kTwoTo52)) - exponentBias;

    const Pair f = m - Pair(1.0);
    const Pair halfSquare = Pair(0.5) * f * f;
    const Pair s = f / (Pair(2.0) + f);
    const Pair z = s * s;
    const Pair w = z * z;
    const Pair t1 = w * (Pair(3.999999999940941908e-01) +
                         w * (Pair(2.222219843214978396e-01) + w * Pair(1.531383769920937332e-01)));
    const Pair t2 = z * (Pair(6.666666666666735130e-01) +
                         w * (Pair(2.857142874366239149e-01) +
                              w * (Pair(1.818357216161805012e-01) + w * Pair(1.479819860511658591e-01))));
    const Pair r = t2 + t1;
    return k * Pair(kLn2High) - ((halfSquare - (s * (halfSquare + r) + k * Pair(kLn2Low))) - f);
}

}  // namespace detail

// Natural logarithm.
inline Pair Log(Pair x) {
    using namespace detail;
    constexpr double kSmallestNormal = 2.2250738585072014e-308;
    // Subnormals are scaled into the normal range first.
    const Pair subnormal = Less(x, Pair(kSmallestNormal));
    const Pair scaled = Select(subnormal, x * Pair(18014398509481984.0), x);  // 2^54
    const Pair exponentBias = Select(subnormal, Pair(1023.0 + 54.0), Pair(1023.0));
    Pair result = LogOfScaled(scaled, exponentBias);
    result = Select(Equal(x, Pair(kInfinity)), Pair(kInfinity), result);
    result = Select(Equal(x, Pair(0.0)), Pair(-kInfinity), result);
    result = Select(Less(x, Pair(0.0)), Pair(kNaN), result);
    return KeepNaN(x, result);
}

// Log for positive normal values only, in fewer steps: the same bits as Log
// there. Other values give some finite number or NaN, so a caller must make
// them harmless (or impossible) itself.
inline Pair LogOfNormal(Pair x) { return detail::LogOfScaled(x, Pair(1023.0)); }

// Base-10 logarithm: the natural one times 1/ln 10.
inline Pair Log10(Pair x) { return Log(x) * Pair(detail::kInverseLn10); }

// e^x: x = n ln 2 + r with n integral and |r| <= ln 2 / 2 (Cody and Waite's
// two-part ln 2 keeps r exact but for one rounding), then 2^n e^r.
inline Pair Exp(Pair x) {
    using namespace detail;
    const Pair clamped = Min(Max(x, Pair(-760.0)), Pair(720.0));
    const Pair n = Round(clamped * Pair(kLog2E));
    const Pair r = (clamped - n * Pair(kLn2High)) - n * Pair(kLn2Low);
    return KeepNaN(x, Scale(ExpNear0(r), n));
}

// 2^x: x = n + f with n integral and |f| <= 1/2 (exact), then 2^n e^(f ln 2).
inline Pair Exp2(Pair x) {
    using namespace detail;
    const Pair clamped = Min(Max(x, Pair(-1100.0)), Pair(1100.0));
    const Pair n = Round(clamped);
    const Pair r = (clamped - n) * Pair(kLn2);
    return KeepNaN(x, Scale(ExpNear0(r), n));
}

// 10^x, the same as 10 raised to x by pow. x ln 10 is formed from halves of x
// and of ln 10 whose products are exact, so that large |x| lose nothing.
inline Pair Exp10(Pair x) {
    using namespace detail;
    const Pair clamped = Min(Max(x, Pair(-330.0)), Pair(310.0));
    const Pair high = BitAnd(clamped, 0xFFFFFFFFF8000000ull);  // 26 significant bits
    const Pair low = clamped - high;
    const Pair n = Round(clamped * Pair(kLog2Of10));
    const Pair productHigh = high * Pair(kLn10High);  // exact
    const Pair productLow = high * Pair(kLn10Low) + low * Pair(kLn10High) + low * Pair(kLn10Low);
    const Pair r = (productHigh - n * Pair(kLn2High)) + (productLow - n * Pair(kLn2Low));
    return KeepNaN(x, Scale(ExpNear0(r), n));
}

inline double Log(double x) { return Log(Pair(x)).First(); }
inline double Log10(double x) { return Log10(Pair(x)).First(); }
inline double Exp(double x) { return Exp(Pair(x)).First(); }
inline double Exp2(double x) { return Exp2(Pair(x)).First(); }
inline double Exp10(double x) { return Exp10(Pair(x)).First(); }

}  // namespace CompMath
