#pragma once
// Measurements through a product as a host drives it: an instance from the
// module's registered factory (resources from the installation folder given
// on the command line), parameters set as a state load sets them, and audio
// through its process operation in 512-frame stereo blocks.

#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/IFxBase.h"
#include "core/IFxFactory.h"
#include "core/IFxMaker.h"
#include "platform/Platform.h"
#include "tests/support/ImpulseResponse.h"
#include "tests/support/RegisteredProduct.h"

namespace measure {

constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;

template <typename Product>
std::unique_ptr<Product> Create(uint32_t productCode, const char* installFolder) {
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, maker::kRegistryKey,
                                      maker::kRegistryValueName, installFolder);
    return CreateRegisteredProduct<Product>(productCode);
}

// Both lines in place, in blocks of 512 frames.
inline void Play(IFxBase& plug, std::vector<double>& left, std::vector<double>& right) {
    for (size_t done = 0; done < left.size(); done += 512) {
        const int32_t n = int32_t(std::min<size_t>(512, left.size() - done));
        double* lines[2] = {left.data() + done, right.data() + done};
        plug.ProcessAudio(lines, lines, n);
    }
}

// Frequencies spaced evenly on a logarithmic scale.
inline std::vector<double> LogSpaced(double low, double high, int32_t count) {
    std::vector<double> values;
    for (int32_t i = 0; i < count; ++i) values.push_back(low * std::pow(high / low, double(i) / (count - 1)));
    return values;
}

}  // namespace measure
