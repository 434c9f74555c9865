#pragma once
// A small product for the wrapper's tests, built like a real one: it derives
// from the build's wrapper class (IFxWrapper), defines its parameters in its
// constructor, binds an editor and processes audio. It records what the
// wrapper makes it do (not on the audio path), and can be told to throw so
// that tests see no exception reach the host.
//
// Parameters: 0 "Gain" (-24..24 dB, applied to every channel), 1 "Steps"
// (integer 0..3), 2 "Bypass" (on/off), 3 "Locked" (0..1, not automatable).

#include <string>
#include <vector>

#include "IFxWrapper.h"

class IGraphics;

class TestVSTProduct : public IFxWrapper {
public:
    enum Param : int32_t { kGain = 0, kSteps = 1, kBypass = 2, kLocked = 3, kParamCount = 4 };
    // Where the product throws std::runtime_error when told to.
    enum ThrowPoint : int32_t { kThrowNowhere, kThrowInParamChanged, kThrowInProcess, kThrowInIdle };

    explicit TestVSTProduct(IFxResources* resources) : TestVSTProduct(resources, true) {}
    TestVSTProduct(IFxResources* resources, bool withEditor);

    void ParamChanged(int32_t index) override;
    void ProcessAudio(double** in, double** out, int32_t frames) override;
    void SampleRateChanged() override;
    void ResetProcessing() override;
    void ActiveChanged(bool active) override;
    void EditorOpened() override;
    void EditorClosing() override;
    void IdleTick() override;
    void HandleMidiMessage(const ITimedMidiMessage* message) override;

    // "changed 0", "reset", "rate 48000", "active 1", "opened", "closing",
    // "idle", "midi 17 144 60 100".
    std::vector<std::string> events;
    int32_t CountEvents(const std::string& event) const;
    void ClearEvents() { events.clear(); }
    ThrowPoint throwAt = kThrowNowhere;
    double Gain() const { return gain_; }

private:
    double gain_ = 1.0;
    bool bypass_ = false;
};

// The editor of the test product: a recording editor in the unit tests, a
// real window in the test module that the test host loads.
IGraphics* CreateTestEditor(IFxBase* plug);
