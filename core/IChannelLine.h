#pragma once
// Per-channel lines of a plug-in and the sample conversions between the host's
// float buffers and the double buffers the products process.

#include <cstdint>
#include <vector>

#include "core/IFxTypes.h"
#include "core/IGrowBuffer.h"

// An input (or side-chain) channel. While not connected its slot designates its
// own scratch buffer, which reads as silence.
struct IInputLine {
    bool connected = false;
    double** slot = nullptr;              // entry of the plug-in's slot array
    const float* source = nullptr;        // host float buffer of the current block
    const double* doubleSource = nullptr; // host double buffer of the current block
    IGrowBuffer scratch{IGrowBuffer::kListGranularity};

    double* ScratchSamples() { return reinterpret_cast<double*>(scratch.Data()); }
};

// An output channel. While not connected its slot designates its scratch
// buffer, whose contents are discarded.
struct IOutputLine {
    bool connected = false;
    double** slot = nullptr;
    float* destination = nullptr;         // host float buffer of the current block
    double* doubleDestination = nullptr;  // host double buffer of the current block
    IGrowBuffer scratch{IGrowBuffer::kListGranularity};

    double* ScratchSamples() { return reinterpret_cast<double*>(scratch.Data()); }
};

void ConvertFloatToDouble(double* destination, int32_t frames, const float* source);
void ConvertDoubleToFloat(float* destination, int32_t frames, const double* source);

// Host samples on their way in: infinities and NaN become 0, so that one bad
// sample from a host cannot poison a product's filter state for good.
void WidenHostSamples(double* destination, int32_t frames, const float* source);
void CopyHostSamples(double* destination, int32_t frames, const double* source);
bool HasNonFiniteSample(int32_t frames, const double* samples);

// Parses a configuration string such as "1-1+0 2-2+0": items separated by
// single blanks, each read as "%d-%d+%d" with missing fields counting as 0.
std::vector<IChannelConfig> ParseChannelConfigString(const char* text);
