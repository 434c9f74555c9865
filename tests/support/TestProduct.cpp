// The product constants a test program compiles in, in place of a product's.
#include "tests/support/TestProduct.h"

namespace {

IFxProductInfo& TestProductInfo() {
    static IFxProductInfo info = {
        "Tolvenar Test", FourCC("tvts"), "EQ", "Brenvolta", FourCC("WYKO"), 0x104, "1-1+0 2-2+0",
        "https://www.brenvolta.example", "support@brenvolta.example"};
    return info;
}

}  // namespace

const IFxProductInfo& ThisProduct() { return TestProductInfo(); }

ScopedChannelConfig::ScopedChannelConfig(const char* config) : previous_(TestProductInfo().channelConfig) {
    TestProductInfo().channelConfig = config;
}

ScopedChannelConfig::~ScopedChannelConfig() { TestProductInfo().channelConfig = previous_; }
