// The RTAS process of an effect type: creation, rendering with the master
// bypass, the host's meters and the process's own chunk.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/IFxFactory.h"
#include "core/IStateChunk.h"
#include "platform/Platform.h"
#include "rtas/IFxNoUIProcess.h"

namespace {

constexpr uint32_t kQuantumQuery = 0x76717461;  // 'vqta'
constexpr int32_t kHeaderSize = RTAS_CHUNK_HEADER_SIZE;

#if defined(_WIN32) && !defined(_WIN64)
using QuantumEntry = int32_t(__stdcall*)();
#else
using QuantumEntry = int32_t (*)();
#endif

}  // namespace

IFxNoUIProcessRTAS::IFxNoUIProcessRTAS(uint32_t typeCode) : typeCode_(typeCode) {
    int32_t answer = 0;
    if (HostGestalt(kQuantumQuery, &answer) != RTAS_OK) answer = 0;
    blockSize_ = HostBlockSize(answer);

    // The mono type's code is the product code + 1.
    IFxFactory* factory = FindPlugFactory(typeCode);
    if (factory == nullptr) factory = FindPlugFactory(typeCode - 1);
    if (factory == nullptr) return;
    IFxBase* created = factory->CreatePlug(intptr_t(answer));
    plug_.reset(dynamic_cast<IFxRTAS*>(created));
    if (created != nullptr && !plug_) delete created;  // not a product of this wrapper
    if (!plug_) return;

    RegisterChunk(typeCode_, kOwnChunkName);
    ConnectChannels();
    plug_->SetOwner(this);
    plug_->PrepareForHost();
    plug_->DropEmptyPresets();
    plug_->ChangeBlockSize(blockSize_);
    dry_.assign(size_t(2 * blockSize_), 0.0f);
}

IFxNoUIProcessRTAS::~IFxNoUIProcessRTAS() = default;

int32_t IFxNoUIProcessRTAS::HostBlockSize(int32_t gestaltAnswer) {
    if (gestaltAnswer == 0) return kDefaultBlockSize;
    platform::ModuleHandle dae = platform::LoadModule("DAE.DLL");
    if (dae == nullptr) return kDefaultBlockSize;
    int32_t quantum = 0;
    if (void* entry = platform::ModuleEntry(dae, "_FicGetMaximumRTASQuantum@0"))
        quantum = reinterpret_cast<QuantumEntry>(reinterpret_cast<uintptr_t>(entry))();
    platform::UnloadModule(dae);
    return quantum > 0 ? std::min(quantum, kMaxBlockSize) : kDefaultBlockSize;
}

// --- Controls and meters ---

int32_t IFxNoUIProcessRTAS::ControlCanAutomate(int32_t controlIndex, int16_t* out) {
    if (out == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    if (controlIndex == IFxRTAS::kMasterBypassControl) {
        *out = 1;
        return 0;
    }
    const IFxParameter* param = plug_ ? plug_->ParamAt(controlIndex - IFxRTAS::kFirstParamControl) : nullptr;
    *out = param != nullptr && param->IsAutomatable() ? 1 : 0;
    return 0;
}

// The host's meters show silence: the products meter in their editors.
int32_t IFxNoUIProcessRTAS::ClearMeters(int32_t* values, char* clips) {
    for (int32_t c = 0; c < NumOutputs(); ++c) {
        if (values != nullptr) values[c] = 0;
        if (clips != nullptr) clips[c] = 0;
    }
    return NumOutputs();
}

// --- Rendering ---

void IFxNoUIProcessRTAS::CopyThrough(float** inputs, float** outputs, int32_t frames) {
    if (inputs == nullptr || outputs == nullptr || frames <= 0) return;
    const int32_t channels = std::min({NumInputs(), NumOutputs(), 2});
    const size_t bytes = size_t(frames) * sizeof(float);
    bool usable[2] = {false, false};
    for (int32_t c = 0; c < channels; ++c) usable[c] = inputs[c] != nullptr && outputs[c] != nullptr;
    auto copy = [&](int32_t c) {
        if (usable[c] && inputs[c] != outputs[c]) std::memmove(outputs[c], inputs[c], bytes);
    };
    // Whether writing channel c's output spoils the other channel's input
    // before it is read.
    auto spoils = [&](int32_t c) {
        const int32_t other = 1 - c;
        if (channels < 2 || !usable[c] || !usable[other] || inputs[c] == outputs[c]) return false;
        const uintptr_t out = reinterpret_cast<uintptr_t>(outputs[c]);
        const uintptr_t in = reinterpret_cast<uintptr_t>(inputs[other]);
        return out < in + bytes && in < out + bytes;
    };
    const bool firstSpoilsSecond = spoils(0);
    const bool secondSpoilsFirst = spoils(1);
    if (firstSpoilsSecond && secondSpoilsFirst && frames <= blockSize_ && dry_.size() >= size_t(2 * frames)) {
        // Each output lies on the other's input: both go through the dry buffers.
        for (int32_t c = 0; c < 2; ++c) std::memcpy(&dry_[size_t(c * blockSize_)], inputs[c], bytes);
        for (int32_t c = 0; c < 2; ++c) std::memcpy(outputs[c], &dry_[size_t(c * blockSize_)], bytes);
        return;
    }
    if (firstSpoilsSecond && !secondSpoilsFirst) {
        copy(1);
        copy(0);
        return;
    }
    copy(0);
    if (channels > 1) copy(1);
}

void IFxNoUIProcessRTAS::RenderHostBlock(float** inputs, float** outputs, int32_t frames) {
    const bool bypass = IsBypassed();
    if (bypass != renderedBypass_) {
        renderedBypass_ = bypass;
        // A block too long for the fade buffers switches at once.
        if (plug_ && frames > 0 && frames <= blockSize_ && dry_.size() >= size_t(2 * frames)) {
            RenderBypassChange(inputs, outputs, frames, bypass);
            return;
        }
    }
    if (bypass) {
        CopyThrough(inputs, outputs, frames);
        return;
    }
    if (!plug_) return;
    float** sideChain = nullptr;
    const int32_t channel = SideChainChannel();
    if (SideChainFlag() && channel != RTAS_NO_SIDE_CHAIN_CHANNEL && channel >= 1 && inputs != nullptr) {
        // The host's own buffer: no copy, nothing allocated on the audio thread.
        sideChain_[0] = inputs[channel - 1];
        sideChain = sideChain_;
    }
    plug_->SetChannelCounts(NumInputs(), NumOutputs());
    plug_->RenderBlock(frames, inputs, outputs, sideChain);
}

// The product runs on this block whichever way the bypass went, and its
// output and the dry input are mixed with a linear ramp, so neither the
// switch to the dry signal nor the return to the processed one clicks.
void IFxNoUIProcessRTAS::RenderBypassChange(float** inputs, float** outputs, int32_t frames, bool bypassOn) {
    const int32_t channels = std::min({NumInputs(), NumOutputs(), 2});
    for (int32_t c = 0; c < channels; ++c)
        std::memcpy(&dry_[size_t(c * blockSize_)], inputs[c], size_t(frames) * sizeof(float));

    plug_->SetChannelCounts(NumInputs(), NumOutputs());
    plug_->RenderBlock(frames, inputs, outputs, nullptr);

    const int32_t fade = std::min(frames, kBypassFadeFrames);
    for (int32_t c = 0; c < channels; ++c) {
        float* out = outputs[c];
        const float* dry = &dry_[size_t(c * blockSize_)];
        for (int32_t i = 0; i < frames; ++i) {
            const float toNew = i < fade ? float(i + 1) / float(fade) : 1.0f;
            const float from = bypassOn ? out[i] : dry[i];
            const float to = bypassOn ? dry[i] : out[i];
            out[i] = from + (to - from) * toNew;
        }
    }
}

// --- The process's own chunk: the record header and the product's state
// without parameters (nothing, in both products) ---

int32_t IFxNoUIProcessRTAS::OwnChunkSize(uint32_t chunkId, int32_t* size) {
    if (chunkId != typeCode_ || !plug_) return CEffectProcess::OwnChunkSize(chunkId, size);
    if (size == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    IStateChunk state;
    if (!plug_->SaveState(&state, false)) return 1;
    *size = kHeaderSize + state.Used();
    ownChunkAnswered_ = *size;
    return 0;
}

int32_t IFxNoUIProcessRTAS::GetOwnChunk(uint32_t chunkId, RTASChunkHeader* record) {
    if (chunkId != typeCode_ || !plug_) return CEffectProcess::GetOwnChunk(chunkId, record);
    if (record == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    IStateChunk state;
    if (!plug_->SaveState(&state, false)) return 1;
    const int32_t size = kHeaderSize + state.Used();
    // Never more than the size the host was told and allocated.
    if (size > ownChunkAnswered_) return 1;
    if (state.Used() > 0)
        std::memcpy(reinterpret_cast<uint8_t*>(record) + kHeaderSize, state.Data(), size_t(state.Used()));
    std::memcpy(&record->size, &size, sizeof size);
    return 0;
}

int32_t IFxNoUIProcessRTAS::SetOwnChunk(uint32_t chunkId, const RTASChunkHeader* record) {
    if (chunkId != typeCode_ || !plug_) return CEffectProcess::SetOwnChunk(chunkId, record);
    if (record == nullptr) return RTAS_ERR_BAD_ARGUMENT;
    int32_t size = 0;
    std::memcpy(&size, &record->size, sizeof size);
    // A record must at least hold its own header.
    if (size < kHeaderSize) return RTAS_ERR_BAD_CHUNK;
    IStateChunk state;
    if (!state.AppendBytes(reinterpret_cast<const uint8_t*>(record) + kHeaderSize, size - kHeaderSize)) return 1;
    plug_->LoadState(&state, 0, false);
    return 0;
}
