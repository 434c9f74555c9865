/*
 * Loads a product's VST module with dlopen, points its installation value at the given folder
 * through the bench export, then makes one instance through VSTPluginMain and opens, configures
 * and activates it with dispatcher calls. Each failure ends the constructor with a message in
 * error_ and leaves record_ null, which Ready() reports. LoadParams reads the instance's program
 * chunk, overwrites chosen doubles after the header and hands the chunk back.
 */
#include "bench/hosted/HostedProduct.h"

#include <dlfcn.h>

#include <cstring>

namespace {

// A host that knows nothing: every request the plug-in makes is answered 0,
// but for the interface version.
intptr_t IFX_VST_CALL Host(IVSTEffectRecord*, int32_t opcode, int32_t, intptr_t, void*, float) {
    constexpr int32_t kHostVersionRequest = 1;
    return opcode == kHostVersionRequest ? vst2::kInterfaceVersion : 0;
}

using UseInstallationProc = void (*)(const char* folder);

constexpr int32_t kChunkHeaderBytes = 8;  // magic and version
constexpr int32_t kProgramChunk = 1;

}  // namespace

HostedProduct::HostedProduct(const char* modulePath, const char* installDir, double rate, int32_t blockSize) {
    // A module of its own: its symbols stay out of the program's scope.
    module_ = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        error_ = std::string("cannot load ") + modulePath + ": " + dlerror();
        return;
    }
    auto useInstallation = reinterpret_cast<UseInstallationProc>(dlsym(module_, "TolvenarBenchUseInstallation"));
    auto entry = reinterpret_cast<vst2::EntryProc>(dlsym(module_, "VSTPluginMain"));
    if (useInstallation == nullptr || entry == nullptr) {
        error_ = std::string(modulePath) + " lacks its entry points";
        return;
    }
    // Called before the entry point, so the instance it makes already sees this folder.
    useInstallation(installDir);
    record_ = entry(Host);
    if (record_ == nullptr) {
        error_ = std::string(modulePath) + " made no instance from " + installDir;
        return;
    }
    // Open, sample rate, block size, then activation; the destructor undoes this with activation 0
    // and close.
    Dispatch(vst2::PlugOp::kOpen, 0, 0, nullptr, 0.0f);
    Dispatch(vst2::PlugOp::kSetSampleRate, 0, 0, nullptr, float(rate));
    Dispatch(vst2::PlugOp::kSetBlockSize, 0, blockSize, nullptr, 0.0f);
    Dispatch(vst2::PlugOp::kActivation, 0, 1, nullptr, 0.0f);
}

HostedProduct::~HostedProduct() {
    if (record_ != nullptr) {
        Dispatch(vst2::PlugOp::kActivation, 0, 0, nullptr, 0.0f);
        Dispatch(vst2::PlugOp::kClose, 0, 0, nullptr, 0.0f);
    }
    // The module stays loaded: a module's static objects may outlive its last
    // instance, as in a host that keeps its plug-ins loaded.
}

// Needs a non-null record_; callers check Ready() or record_ first.
intptr_t HostedProduct::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return record_->dispatcher(record_, opcode, index, value, ptr, opt);
}

bool HostedProduct::LoadParams(const std::vector<std::pair<int32_t, double>>& values) {
    if (record_ == nullptr) return false;
    void* own = nullptr;
    // The plug-in writes a pointer to its own buffer into own and returns its size.
    const intptr_t size = Dispatch(vst2::PlugOp::kGetChunk, kProgramChunk, 0, &own, 0.0f);
    // For example, 13 parameters give 8 + 8 * 13 = 112 bytes.
    const intptr_t expected = kChunkHeaderBytes + intptr_t(sizeof(double)) * record_->paramCount;
    if (own == nullptr || size != expected) {
        error_ = "the state chunk is not one double per parameter";
        return false;
    }
    // Edits go to a copy, leaving the plug-in's buffer untouched.
    std::vector<unsigned char> chunk(static_cast<const unsigned char*>(own),
                                     static_cast<const unsigned char*>(own) + size);
    for (const auto& [index, value] : values) {
        // An out-of-range index fails before any chunk is set, discarding earlier edits.
        if (index < 0 || index >= record_->paramCount) {
            error_ = "no parameter " + std::to_string(index);
            return false;
        }
        // Parameter i sits at byte 8 + 8i, so index 12 is at byte 104.
        std::memcpy(chunk.data() + kChunkHeaderBytes + sizeof(double) * size_t(index), &value, sizeof value);
    }
    // Only a return of 1 counts as accepted.
    if (Dispatch(vst2::PlugOp::kSetChunk, kProgramChunk, intptr_t(chunk.size()), chunk.data(), 0.0f) != 1) {
        error_ = "the state chunk was refused";
        return false;
    }
    return true;
}
