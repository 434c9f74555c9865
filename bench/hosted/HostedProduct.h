#pragma once
// A product as a host runs it: its VST module loaded from disk (a native
// build of the module, with its own copy of everything it links), one
// instance made through the module's entry point, its parameters set by a
// state chunk, blocks rendered through its float processing callback.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vst/VSTInterface.h"

class HostedProduct {
public:
    // Loads the module, points its installation value at installDir and makes
    // an instance, open, at the rate, with the block size, active. Error()
    // tells what failed.
    HostedProduct(const char* modulePath, const char* installDir, double rate, int32_t blockSize);
    ~HostedProduct();
    HostedProduct(const HostedProduct&) = delete;
    HostedProduct& operator=(const HostedProduct&) = delete;

    bool Ready() const { return record_ != nullptr; }
    const std::string& Error() const { return error_; }

    // Sets the parameters, each in its own units, as loading a saved state
    // does: the instance's state chunk with these values changed, handed back.
    bool LoadParams(const std::vector<std::pair<int32_t, double>>& values);
    // One block through the replacing float callback.
    void ProcessFloat(float** inputs, float** outputs, int32_t frames) {
        record_->processFloat(record_, inputs, outputs, frames);
    }

private:
    intptr_t Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    void* module_ = nullptr;
    IVSTEffectRecord* record_ = nullptr;
    std::string error_;
};
