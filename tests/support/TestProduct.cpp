// The product constants a test program compiles in, in place of a product's.
#include "core/IFxTypes.h"

const IFxProductInfo& ThisProduct() {
    static const IFxProductInfo info = {
        "Tolvenar Test", FourCC("tvts"), "EQ", "Brenvolta", FourCC("WYKO"), 0x104, "1-1+0 2-2+0",
        "https://www.brenvolta.example", "support@brenvolta.example"};
    return info;
}
