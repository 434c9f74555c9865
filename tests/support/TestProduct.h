#pragma once
// The product constants of the test programs (TestProduct.cpp). A plug-in
// reads its channel configuration string once, while it is constructed, so a
// test that needs other lines (a side chain, more outputs than inputs, more
// than two channels) constructs its plug-in inside a ScopedChannelConfig:
//
//   ScopedChannelConfig sideChain("2-2+2");
//   TestPlug plug;                           // two side-chain lines

#include "core/IFxTypes.h"

class ScopedChannelConfig {
public:
    explicit ScopedChannelConfig(const char* config);
    ~ScopedChannelConfig();
    ScopedChannelConfig(const ScopedChannelConfig&) = delete;
    ScopedChannelConfig& operator=(const ScopedChannelConfig&) = delete;

private:
    const char* previous_;
};
