/*
 * Bounded text copies into fixed fields, and double-to-int32 truncation that saturates at the
 * limits.
 */
#include "core/IBounded.h"

#include <cmath>
#include <cstring>
#include <limits>

void CopyField(char* field, size_t size, const char* text) {
    if (field == nullptr || size == 0) return;
    size_t n = 0;
    if (text) {
        while (n + 1 < size && text[n]) ++n;
        std::memmove(field, text, n);
    }
    // n is at most size - 1, so the terminator always stays inside field, even for null text.
    field[n] = 0;
}

int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) return 0;
    // The limits are checked before the cast, which is undefined out of range; 3e9 gives
    // 2147483647.
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
