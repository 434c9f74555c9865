/*
 * Combines IArea rectangles, where an empty area never contributes, and hashes bitmap names into
 * ids.
 */
#include "editor/IGraphicsTypes.h"

#include <algorithm>

// Empty operands are skipped: {0,0,10,10} with {5,5,20,8} gives {0,0,20,10}.
IArea IArea::Union(const IArea& a, const IArea& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return IArea{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

bool IArea::Intersects(const IArea& a, const IArea& b) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    return a.right >= b.left && a.left < b.right && a.bottom >= b.top && a.top < b.bottom;
}

IArea IArea::Intersection(const IArea& a, const IArea& b) {
    if (!Intersects(a, b)) return IArea{};
    return IArea{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

int32_t BitmapIdForName(const char* name) {
    // Unsigned arithmetic wraps by definition; the result is the same bits.
    uint32_t id = 0;
    // Multiplies by 101 and adds each signed char: "AB" gives 65*101+66 = 6631, and a null name
    // gives 0.
    for (const char* c = name; c && *c; ++c) id = id * 101u + uint32_t(int32_t(static_cast<signed char>(*c)));
    return int32_t(id);
}
