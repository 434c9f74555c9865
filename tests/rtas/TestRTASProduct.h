#pragma once
// A small product for the RTAS glue's tests, built like a real one: it
// derives from the build's wrapper class (IFxWrapper), defines its
// parameters in its constructor, binds an editor and processes audio. It
// records what the glue makes it do (not on the audio path), and can be told
// to fail so that tests see no exception reach the host.
//
// Parameters: 0 "Gain" (-24..24 dB, applied to every channel), 1 "Freq"
// (20..20000 Hz on a logarithmic law, default 1000), 2 "Switch" (on/off),
// 3 "Locked" (0..1, not automatable).
//
// Editor (300 x 200): a panel (control 0) with a needle knob for Gain at
// (20, 40)-(100, 120), one for Freq at (180, 40)-(260, 120), and a
// RecordingControl (no parameter) at (0, 190)-(10, 200), the last control.

#include <atomic>
#include <string>
#include <vector>

#include "IFxWrapper.h"

class IGraphics;

class TestRTASProduct : public IFxWrapper {
public:
    enum Param : int32_t { kGain = 0, kFreq = 1, kSwitch = 2, kLocked = 3, kParamCount = 4 };
    // Where the product throws std::runtime_error when told to.
    enum ThrowPoint : int32_t { kThrowNowhere, kThrowInParamChanged, kThrowInBlockSize, kThrowInSampleRate };

    // What the next products do when they are made (tests set it, then create).
    static ThrowPoint nextThrowAt;
    static bool nextFailsConstruction;
    static std::atomic<int32_t> liveCount;

    explicit TestRTASProduct(IFxResources* resources);
    ~TestRTASProduct() override;

    void ParamChanged(int32_t index) override;
    void ProcessAudio(double** in, double** out, int32_t frames) override;
    void SampleRateChanged() override;
    void BlockSizeChanged() override;
    void EditorOpened() override;
    void SettleGlides() override;
    void ForgetSignal() override;

    // "changed 0", "rate 48000", "opened".
    std::vector<std::string> events;
    // The changes and the rates the product heard, as in events, in order with
    // the plug-in base's "settle" and "forget" calls around them.
    std::vector<std::string> ruleCalls;
    ThrowPoint throwAt = kThrowNowhere;
    // Blocks the product processed (audio thread).
    std::atomic<int32_t> processedBlocks{0};
    double Gain() const { return gain_; }
    // The value the knob of the changed parameter (Gain or Freq) showed when
    // ParamChanged ran; -1 for the other parameters.
    double editorValueAtChange = -1.0;

private:
    double gain_ = 1.0;
};

// The editor of the test product (TestRTASEditor.cpp): the build's own
// editor object, with the panel and the two knobs.
IGraphics* CreateTestRTASEditor(IFxBase* plug);
