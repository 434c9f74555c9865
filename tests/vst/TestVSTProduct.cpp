#include "tests/vst/TestVSTProduct.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "editor/IGraphics.h"

// Defines the four parameters, precomputes their shapes and, if asked, binds an editor.
// ParamChanged runs under the instance lock and refreshes the cached linear gain and bypass flag
// that ProcessAudio reads. Other callbacks only append to events. throwAt makes ParamChanged,
// ProcessAudio or IdleTick throw on demand.
TestVSTProduct::TestVSTProduct(IFxResources* resources, bool withEditor)
    : IFxWrapper(resources, kParamCount, 0x54564231, 0x54535431, FourCC("WYKO"), FourCC("tvts")) {
    ParamAt(kGain)->Define("Gain", "dB", "Gain", 0.0, -24.0, 24.0, 0.1, true);
    ParamAt(kSteps)->SetTypeIfNone(IFxParameter::kTypeInt);
    ParamAt(kSteps)->Define("Steps", "", "Steps", 0.0, 0.0, 3.0, 1.0, true);
    ParamAt(kBypass)->DefineBool("Bypass", "", "Bypass", false, true);
    ParamAt(kLocked)->Define("Locked", "%", "Locked", 0.25, 0.0, 1.0, 0.01, false);
    // Runs only after every Define call, so each shape is built from the final definition.
    for (int32_t i = 0; i < kParamCount; ++i) ParamAt(i)->PrecomputeShape();
    // With withEditor false, no graphics are bound.
    if (withEditor) BindGraphics(CreateTestEditor(this));
}

int32_t TestVSTProduct::CountEvents(const std::string& event) const {
    return int32_t(std::count(events.begin(), events.end(), event));
}

void TestVSTProduct::ParamChanged(int32_t index) {
    // The lock covers the base call, the log entry and the cache update as one step.
    ILockGuard guard(InstanceLock());
    IFxWrapper::ParamChanged(index);
    events.push_back("changed " + std::to_string(index));
    // The throw comes after the base call and the log but before the caches, so gain_ and bypass_
    // keep their old values.
    if (throwAt == kThrowInParamChanged) throw std::runtime_error("parameter");
    // dB to linear: +6 dB gives 10^0.3 ≈ 1.995, and +24 dB gives 10^1.2 ≈ 15.85.
    if (index == kGain) gain_ = std::pow(10.0, ParamAt(kGain)->Value() / 20.0);
    // Any stored value of 0.5 or above counts as bypassed.
    if (index == kBypass) bypass_ = ParamAt(kBypass)->Value() >= 0.5;
}

// Audio thread: records nothing, allocates nothing.
void TestVSTProduct::ProcessAudio(double** in, double** out, int32_t frames) {
    if (throwAt == kThrowInProcess) throw std::runtime_error("process");
    // Bypass forces unity gain, so the input passes through unchanged.
    const double gain = bypass_ ? 1.0 : gain_;
    for (int32_t c = 0; c < NumOutputLines(); ++c) {
        // An output with no matching input, or with no input array at all, is filled with silence.
        const double* source = in && c < NumInputLines() ? in[c] : nullptr;
        double* destination = out ? out[c] : nullptr;
        // A null output channel is skipped, not written.
        if (destination == nullptr) continue;
        for (int32_t i = 0; i < frames; ++i) destination[i] = source ? source[i] * gain : 0.0;
    }
}

void TestVSTProduct::SampleRateChanged() {
    char text[64];
    // "%.0f" drops the fraction, so 44100 Hz is logged as "rate 44100".
    std::snprintf(text, sizeof text, "rate %.0f", SampleRate());
    events.push_back(text);
}

void TestVSTProduct::ResetProcessing() {
    IFxWrapper::ResetProcessing();
    events.push_back("reset");
}

void TestVSTProduct::ActiveChanged(bool active) {
    IFxWrapper::ActiveChanged(active);
    events.push_back(active ? "active 1" : "active 0");
}

void TestVSTProduct::EditorOpened() { events.push_back("opened"); }
void TestVSTProduct::EditorClosing() { events.push_back("closing"); }

void TestVSTProduct::IdleTick() {
    events.push_back("idle");
    if (throwAt == kThrowInIdle) throw std::runtime_error("idle");
}

void TestVSTProduct::HandleMidiMessage(const ITimedMidiMessage* message) {
    // The message must not be null; each field is logged as a decimal number.
    events.push_back("midi " + std::to_string(message->frameOffset) + " " + std::to_string(message->status) + " " +
                     std::to_string(message->data1) + " " + std::to_string(message->data2));
    IFxWrapper::HandleMidiMessage(message);
}
