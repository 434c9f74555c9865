#pragma once
// The compressor's own logarithm and exponentials. The C libraries of the
// three builds round log, exp, exp2 and pow differently in the last place,
// so the compressor would not give the same bits everywhere with them. These
// use only IEEE arithmetic in a fixed order (no fused operations, no tables),
// so every build gives the same result, and each works on two values at once
// (CompMath::Pair) as well as on one: the one-value forms run the pair form,
// so both always agree. On processors with AVX2 the audio path runs four
// values at once (CompMath::Wide), each lane with exactly the arithmetic of
// the pair form.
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
    // One value into the first lane; the second reads 0.
    static Pair LoadFirst(const double* one) { return Pair(_mm_load_sd(one)); }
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
    // The first lanes of a and b, in that order.
    friend Pair JoinFirsts(Pair a, Pair b) { return Pair(_mm_unpacklo_pd(a.v_, b.v_)); }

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
    friend Pair BitSubtract(Pair a, Pair b) {
        return Pair(_mm_castsi128_pd(_mm_sub_epi64(_mm_castpd_si128(a.v_), _mm_castpd_si128(b.v_))));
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
    static Pair LoadFirst(const double* one) { return Pair(one[0], 0.0); }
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
    friend Pair JoinFirsts(Pair a, Pair b) { return Pair(a.a_[0], b.a_[0]); }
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
    friend Pair BitSubtract(Pair a, Pair b) { return Bits(a, b, [](uint64_t x, uint64_t y) { return x - y; }); }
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

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define COMPMATH_HAS_WIDE 1
// Four doubles in one AVX2 register, for code compiled for AVX2 only (the
// functions marked target("avx2"), which run once the processor is known to
// have it). Written with the compiler's vector extensions rather than
// intrinsics, so that these always-inlined operations take the instruction
// set of the function they end up in. Lane by lane the same operations as
// Pair.
class Wide {
    typedef double Doubles __attribute__((vector_size(32)));
    typedef long long Bits __attribute__((vector_size(32)));
    typedef unsigned long long Unsigned __attribute__((vector_size(32)));

public:
    [[gnu::always_inline]] Wide() : v_{} {}
    [[gnu::always_inline]] explicit Wide(double all) : v_{all, all, all, all} {}
    // The first pair in lanes 0 and 1.
    [[gnu::always_inline]] Wide(Pair low, Pair high) : v_{low.First(), low.Second(), high.First(), high.Second()} {}
    [[gnu::always_inline]] static Wide Load(const double* four) {
        Wide out;
        __builtin_memcpy(&out.v_, four, sizeof out.v_);
        return out;
    }
    [[gnu::always_inline]] void Store(double* four) const { __builtin_memcpy(four, &v_, sizeof v_); }
    [[gnu::always_inline]] Pair Low() const { return Pair(v_[0], v_[1]); }
    [[gnu::always_inline]] Pair High() const { return Pair(v_[2], v_[3]); }

    [[gnu::always_inline]] friend Wide operator+(Wide a, Wide b) { return Of(a.v_ + b.v_); }
    [[gnu::always_inline]] friend Wide operator-(Wide a, Wide b) { return Of(a.v_ - b.v_); }
    [[gnu::always_inline]] friend Wide operator*(Wide a, Wide b) { return Of(a.v_ * b.v_); }
    [[gnu::always_inline]] friend Wide operator/(Wide a, Wide b) { return Of(a.v_ / b.v_); }
    // a < b ? a : b and a > b ? a : b, lane by lane (so b when either is NaN).
    [[gnu::always_inline]] friend Wide Min(Wide a, Wide b) { return Of(a.v_ < b.v_ ? a.v_ : b.v_); }
    [[gnu::always_inline]] friend Wide Max(Wide a, Wide b) { return Of(a.v_ > b.v_ ? a.v_ : b.v_); }
    [[gnu::always_inline]] friend Wide Abs(Wide a) { return BitAnd(a, 0x7FFFFFFFFFFFFFFFull); }

    // Lane masks (all ones where true) and selection by them.
    [[gnu::always_inline]] friend Wide Less(Wide a, Wide b) { return OfBits(a.v_ < b.v_); }
    [[gnu::always_inline]] friend Wide LessOrEqual(Wide a, Wide b) { return OfBits(a.v_ <= b.v_); }
    [[gnu::always_inline]] friend Wide Equal(Wide a, Wide b) { return OfBits(a.v_ == b.v_); }
    [[gnu::always_inline]] friend Wide Unordered(Wide a) { return OfBits(a.v_ != a.v_); }
    [[gnu::always_inline]] friend Wide Select(Wide mask, Wide whenTrue, Wide whenFalse) {
        const Bits m = reinterpret_cast<Bits>(mask.v_);
        return OfBits((m & reinterpret_cast<Bits>(whenTrue.v_)) | (~m & reinterpret_cast<Bits>(whenFalse.v_)));
    }

    // The lanes' bit patterns as 64-bit integers.
    [[gnu::always_inline]] friend Wide BitAnd(Wide a, uint64_t bits) {
        return OfBits(reinterpret_cast<Bits>(a.v_) & static_cast<long long>(bits));
    }
    [[gnu::always_inline]] friend Wide BitOr(Wide a, Wide b) {
        return OfBits(reinterpret_cast<Bits>(a.v_) | reinterpret_cast<Bits>(b.v_));
    }
    [[gnu::always_inline]] friend Wide BitXor(Wide a, uint64_t bits) {
        return OfBits(reinterpret_cast<Bits>(a.v_) ^ static_cast<long long>(bits));
    }
    [[gnu::always_inline]] friend Wide BitAdd(Wide a, uint64_t bits) {
        return OfBits(reinterpret_cast<Bits>(a.v_) + static_cast<long long>(bits));
    }
    [[gnu::always_inline]] friend Wide BitAdd(Wide a, Wide b) {
        return OfBits(reinterpret_cast<Bits>(a.v_) + reinterpret_cast<Bits>(b.v_));
    }
    [[gnu::always_inline]] friend Wide BitSubtract(Wide a, Wide b) {
        return OfBits(reinterpret_cast<Bits>(a.v_) - reinterpret_cast<Bits>(b.v_));
    }
    [[gnu::always_inline]] friend Wide BitShiftLeft(Wide a, int count) {
        return OfBits(reinterpret_cast<Bits>(a.v_) << count);
    }
    [[gnu::always_inline]] friend Wide BitShiftRight(Wide a, int count) {
        return OfBits(reinterpret_cast<Bits>(reinterpret_cast<Unsigned>(a.v_) >> count));
    }

private:
    // By reference: a 32-byte vector passed or returned by value outside
    // AVX2 code would change the calling convention.
    [[gnu::always_inline]] static Wide Of(const Doubles& v) {
        Wide out;
        out.v_ = v;
        return out;
    }
    [[gnu::always_inline]] static Wide OfBits(const Bits& bits) { return Of(reinterpret_cast<Doubles>(bits)); }
    Doubles v_;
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

// The kernels below are written once for Pair and Wide (V), and always
// inlined: into the AVX2 code for Wide, and into the audio loops, where a
// call would spill every live register.

template <typename V>
[[gnu::always_inline]] inline V Round(V x) {
    return (x + V(kRoundingShift)) - V(kRoundingShift);
}

// 2^k for integral k in -1022..1023, from the integer sitting in the low
// bits of k + 2^52 + 1023.
template <typename V>
[[gnu::always_inline]] inline V PowerOfTwo(V k) {
    return BitShiftLeft(k + V(4503599627371519.0), 52);
}

// p * 2^n for p in about [0.7, 1.42] and integral n in -1100..1100, in two
// steps: p * 2^a with a = n limited to -1000..1000 is exact (and normal),
// and the product with 2^(n - a) rounds once.
template <typename V>
[[gnu::always_inline]] inline V Scale(V p, V n) {
    const V first = Min(Max(n, V(-1000.0)), V(1000.0));
    return (p * PowerOfTwo(first)) * PowerOfTwo(n - first);
}

// e^r for |r| <= 0.35: the Taylor series to r^13 (the next term is below
// 2^-60 of the result). The terms from r^4 on are summed in pairs (Estrin's
// scheme, a short chain of dependent operations); their rounding is scaled
// down by r^4, so the first four terms, by Horner's rule, decide the
// accuracy.
template <typename V>
[[gnu::always_inline]] inline V ExpNear0(V r) {
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V r8 = r4 * r4;
    const V c45 = V(0.041666666666666664) + V(0.008333333333333333) * r;
    const V c67 = V(0.001388888888888889) + V(0.0001984126984126984) * r;
    const V c89 = V(2.48015873015873e-05) + V(2.7557319223985893e-06) * r;
    const V c1011 = V(2.755731922398589e-07) + V(2.505210838544172e-08) * r;
    const V c1213 = V(2.08767569878681e-09) + V(1.6059043836821613e-10) * r;
    const V c4to7 = c45 + c67 * r2;
    const V c8to11 = c89 + c1011 * r2;
    const V tail = (c4to7 + c8to11 * r4) + c1213 * r8;  // the terms from r^4, divided by r^4
    return V(1.0) + r * (V(1.0) + r * (V(0.5) + r * (V(0.16666666666666666) + r * tail)));
}

// NaN inputs come out as they went in.
template <typename V>
[[gnu::always_inline]] inline V KeepNaN(V x, V result) {
    return Select(Unordered(x), x, result);
}

// Natural logarithm of a positive normal value scaled by 2^(1023 - bias).
// The value is split into 2^k * m with m in about [0.707, 1.414); with
// f = m - 1 and s = f / (2 + f), log(1 + f) = f - f^2/2 + s (f^2/2 + R(s^2))
// where R is a minimax fit of 2 atanh(s)/s - 2.
template <typename V>
[[gnu::always_inline]] inline V LogOfScaled(V scaled, V exponentBias) {
    // Mantissas from about sqrt(2) on take the next exponent and half the
    // value: adding this constant carries into the exponent field exactly
    // for them.
    const V carried = BitAdd(scaled, 0x00095F6400000000ull);
    const V field = BitShiftRight(carried, 52);
    // The mantissa under the exponent of 1, or of 1/2 where it carried.
    const V m = BitAdd(BitSubtract(scaled, BitAnd(carried, 0xFFF0000000000000ull)), 0x3FF0000000000000ull);
    // 2^52 + field, less 2^52 + bias: exact, as both are integers below 2^53.
    const V k = BitOr(field, V(kTwoTo52)) - (V(kTwoTo52) + exponentBias);

    const V f = m - V(1.0);
    const V halfSquare = V(0.5) * f * f;
    const V s = f / (V(2.0) + f);
    const V z = s * s;
    const V w = z * z;
    const V t1 = w * (V(3.999999999940941908e-01) +
                      w * (V(2.222219843214978396e-01) + w * V(1.531383769920937332e-01)));
    const V t2 = z * (V(6.666666666666735130e-01) +
                      w * (V(2.857142874366239149e-01) +
                           w * (V(1.818357216161805012e-01) + w * V(1.479819860511658591e-01))));
    const V r = t2 + t1;
    return k * V(kLn2High) - ((halfSquare - (s * (halfSquare + r) + k * V(kLn2Low))) - f);
}

template <typename V>
[[gnu::always_inline]] inline V Log(V x) {
    constexpr double kSmallestNormal = 2.2250738585072014e-308;
    // Subnormals are scaled into the normal range first.
    const V subnormal = Less(x, V(kSmallestNormal));
    const V scaled = Select(subnormal, x * V(18014398509481984.0), x);  // 2^54
    const V exponentBias = Select(subnormal, V(1023.0 + 54.0), V(1023.0));
    V result = LogOfScaled(scaled, exponentBias);
    result = Select(Equal(x, V(kInfinity)), V(kInfinity), result);
    result = Select(Equal(x, V(0.0)), V(-kInfinity), result);
    result = Select(Less(x, V(0.0)), V(kNaN), result);
    return KeepNaN(x, result);
}

// e^x: x = n ln 2 + r with n integral and |r| <= ln 2 / 2 (Cody and Waite's
// two-part ln 2 keeps r exact but for one rounding), then 2^n e^r.
template <typename V>
[[gnu::always_inline]] inline V Exp(V x) {
    const V clamped = Min(Max(x, V(-760.0)), V(720.0));
    const V n = Round(clamped * V(kLog2E));
    const V r = (clamped - n * V(kLn2High)) - n * V(kLn2Low);
    return KeepNaN(x, Scale(ExpNear0(r), n));
}

// 2^x: x = n + f with n integral and |f| <= 1/2 (exact), then 2^n e^(f ln 2).
// The limits let a NaN through (Min and Max give b when either is NaN), and
// so does every step after them: a quiet NaN comes out as it went in.
template <typename V>
[[gnu::always_inline]] inline V Exp2(V x) {
    const V clamped = Min(V(1100.0), Max(V(-1100.0), x));
    const V n = Round(clamped);
    const V r = (clamped - n) * V(kLn2);
    return Scale(ExpNear0(r), n);
}

// 10^x, the same as 10 raised to x by pow. x ln 10 is formed from halves of x
// and of ln 10 whose products are exact, so that large |x| lose nothing.
template <typename V>
[[gnu::always_inline]] inline V Exp10(V x) {
    const V clamped = Min(Max(x, V(-330.0)), V(310.0));
    const V high = BitAnd(clamped, 0xFFFFFFFFF8000000ull);  // 26 significant bits
    const V low = clamped - high;
    const V n = Round(clamped * V(kLog2Of10));
    const V productHigh = high * V(kLn10High);  // exact
    const V productLow = high * V(kLn10Low) + low * V(kLn10High) + low * V(kLn10Low);
    const V r = (productHigh - n * V(kLn2High)) + (productLow - n * V(kLn2Low));
    return KeepNaN(x, Scale(ExpNear0(r), n));
}

}  // namespace detail

// Natural logarithm.
[[gnu::always_inline]] inline Pair Log(Pair x) { return detail::Log(x); }

// Log for positive normal values only, in fewer steps: the same bits as Log
// there. Other values give some finite number or NaN, so a caller must make
// them harmless (or impossible) itself.
[[gnu::always_inline]] inline Pair LogOfNormal(Pair x) { return detail::LogOfScaled(x, Pair(1023.0)); }

// Base-10 logarithm: the natural one times 1/ln 10.
[[gnu::always_inline]] inline Pair Log10(Pair x) { return Log(x) * Pair(detail::kInverseLn10); }

[[gnu::always_inline]] inline Pair Exp(Pair x) { return detail::Exp(x); }
[[gnu::always_inline]] inline Pair Exp2(Pair x) { return detail::Exp2(x); }
[[gnu::always_inline]] inline Pair Exp10(Pair x) { return detail::Exp10(x); }

#if COMPMATH_HAS_WIDE
[[gnu::always_inline]] inline Wide LogOfNormal(Wide x) { return detail::LogOfScaled(x, Wide(1023.0)); }
[[gnu::always_inline]] inline Wide Exp2(Wide x) { return detail::Exp2(x); }
#endif

inline double Log(double x) { return Log(Pair(x)).First(); }
inline double Log10(double x) { return Log10(Pair(x)).First(); }
inline double Exp(double x) { return Exp(Pair(x)).First(); }
inline double Exp2(double x) { return Exp2(Pair(x)).First(); }
inline double Exp10(double x) { return Exp10(Pair(x)).First(); }

}  // namespace CompMath
