#pragma once
// Sets the SSE control word to flush denormals to zero (and treat denormal
// inputs as zero) for the lifetime of a scope, then restores it, so quiet
// tails never take the processor's slow path. Audio thread.

#if defined(__SSE2__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define TOLVENAR_HAVE_MXCSR 1
#endif

class IScopedFlushDenormals {
public:
#ifdef TOLVENAR_HAVE_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;

    IScopedFlushDenormals() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero); }
    ~IScopedFlushDenormals() { _mm_setcsr(saved_); }

private:
    unsigned saved_;
#else
    IScopedFlushDenormals() {}
#endif

public:
    IScopedFlushDenormals(const IScopedFlushDenormals&) = delete;
    IScopedFlushDenormals& operator=(const IScopedFlushDenormals&) = delete;
};
