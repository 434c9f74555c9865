#pragma once
// Whether two runs of frames doubles share memory. std::less orders any two
// pointers, where < promises an order only within one buffer, and the buffers
// compared here are usually separate ones.

#include <cstdint>
#include <functional>

inline bool BuffersOverlap(const double* a, const double* b, int32_t frames) {
    const std::less<const double*> before;
    return before(a, b + frames) && before(b, a + frames);
}
