/*
 * Implements the test product. The constructor consumes the static one-shot settings:
 * nextFailsConstruction and nextThrowAt apply to the next product made and are then reset, so
 * tests set them just before creating an instance. The hooks append to events and ruleCalls and
 * throw at the chosen point. ParamChanged keeps gain_, which ProcessAudio applies to every
 * channel. liveCount counts products constructed and not yet destroyed.
 */
#include "tests/rtas/TestRTASProduct.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "editor/IGraphics.h"

TestRTASProduct::ThrowPoint TestRTASProduct::nextThrowAt = TestRTASProduct::kThrowNowhere;
bool TestRTASProduct::nextFailsConstruction = false;
std::atomic<int32_t> TestRTASProduct::liveCount{0};

TestRTASProduct::TestRTASProduct(IFxResources* resources)
    : IFxWrapper(resources, kParamCount, 0x54565231, 0x54535431, FourCC("WYKO"), FourCC("tvts")) {
    // Cleared before throwing so only one construction fails. The throw comes before ++liveCount,
    // and a destructor never runs after its constructor throws, so liveCount stays balanced.
    if (nextFailsConstruction) {
        nextFailsConstruction = false;
        throw std::runtime_error("construction");
    }
    // Taken and reset, so later instances do not inherit the throw point.
    throwAt = nextThrowAt;
    nextThrowAt = kThrowNowhere;
    ParamAt(kGain)->Define("Gain", "dB", "Gain", 0.0, -24.0, 24.0, 0.1, true);
    ParamAt(kFreq)->SetShape(IFxParameter::kShapeLog);
    ParamAt(kFreq)->Define("Freq", "Hz", "Freq", 1000.0, 20.0, 20000.0, 1.0, true);
    ParamAt(kSwitch)->DefineBool("Switch", "", "Switch", false, true);
    ParamAt(kLocked)->Define("Locked", "%", "Locked", 0.25, 0.0, 1.0, 0.01, false);
    for (int32_t i = 0; i < kParamCount; ++i) ParamAt(i)->PrecomputeShape();
    BindGraphics(CreateTestRTASEditor(this));
    // Counted last, only once construction has fully succeeded.
    ++liveCount;
}

TestRTASProduct::~TestRTASProduct() { --liveCount; }

void TestRTASProduct::ParamChanged(int32_t index) {
    ILockGuard guard(InstanceLock());
    IFxWrapper::ParamChanged(index);
    events.push_back("changed " + std::to_string(index));
    ruleCalls.push_back(events.back());
    IGraphics* graphics = EditorGraphics(this);
    // Controls 1 and 2 are the Gain and Freq knobs (control 0 is the panel), so index kFreq reads
    // control 2.
    editorValueAtChange = graphics != nullptr && index <= kFreq ? graphics->ControlAt(1 + index)->Bindings().Value(0)
                                                                : -1.0;
    // Thrown after recording, so the call still shows in events, but gain_ keeps its old value.
    if (throwAt == kThrowInParamChanged) throw std::runtime_error("parameter");
    // Converts dB to a linear factor: 6 dB gives about 1.995, and -24 dB gives about 0.063.
    if (index == kGain) gain_ = std::pow(10.0, ParamAt(kGain)->Value() / 20.0);
}

// Audio thread: counts, allocates nothing.
void TestRTASProduct::ProcessAudio(double** in, double** out, int32_t frames) {
    processedBlocks.fetch_add(1, std::memory_order_relaxed);
    for (int32_t c = 0; c < NumOutputLines(); ++c) {
        // Outputs with no matching input, or with a null input array, get silence; null outputs
        // are skipped.
        const double* source = in && c < NumInputLines() ? in[c] : nullptr;
        double* destination = out ? out[c] : nullptr;
        if (destination == nullptr) continue;
        for (int32_t i = 0; i < frames; ++i) destination[i] = source ? source[i] * gain_ : 0.0;
    }
}

void TestRTASProduct::SampleRateChanged() {
    char text[64];
    // "%.0f" drops the fraction, so 48000.0 gives "rate 48000".
    std::snprintf(text, sizeof text, "rate %.0f", SampleRate());
    events.push_back(text);
    ruleCalls.push_back(text);
    if (throwAt == kThrowInSampleRate) throw std::runtime_error("rate");
}

void TestRTASProduct::BlockSizeChanged() {
    // Spares the first block size, so setup succeeds and only a later change throws.
    if (throwAt == kThrowInBlockSize && BlockSize() != kFirstBlockSize) throw std::runtime_error("block size");
}

void TestRTASProduct::EditorOpened() { events.push_back("opened"); }

// Goes to ruleCalls only, not to events.
void TestRTASProduct::SettleGlides() { ruleCalls.push_back("settle"); }

void TestRTASProduct::ForgetSignal() { ruleCalls.push_back("forget"); }
