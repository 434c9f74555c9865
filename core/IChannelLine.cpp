#include "core/IChannelLine.h"

#include <cstdio>
#include <cstring>

void ConvertFloatToDouble(double* destination, int32_t frames, const float* source) {
    for (int32_t i = 0; i < frames; ++i) destination[i] = double(source[i]);
}

void ConvertDoubleToFloat(float* destination, int32_t frames, const double* source) {
    for (int32_t i = 0; i < frames; ++i) destination[i] = float(source[i]);
}

std::vector<IChannelConfig> ParseChannelConfigString(const char* text) {
    std::vector<IChannelConfig> configs;
    if (text == nullptr) return configs;
    for (const char* item = text;;) {
        IChannelConfig config;
        std::sscanf(item, "%d-%d+%d", &config.inputs, &config.outputs, &config.sideChainInputs);
        configs.push_back(config);
        const char* blank = std::strchr(item, ' ');
        if (blank == nullptr) break;
        item = blank + 1;
    }
    return configs;
}
