#pragma once
// A concrete plug-in for tests: the host-facing operations do nothing but
// record what the plug-in told the host, in the order it happened.

#include <string>
#include <vector>

#include "core/IFxBase.h"

class TestPlug : public IFxBase {
public:
    explicit TestPlug(int32_t paramCount = 0, IFxResources* resources = nullptr)
        : IFxBase(resources, paramCount, 1, 2, FourCC("WYKO"), FourCC("tvts")) {}

    // Every call of interest, e.g. "report 3 0.5", "changed 3", "reset".
    std::vector<std::string> events;
    // Block size changes are only counted, never logged, so they never disturb event-order checks.
    int32_t blockSizeChanges = 0;

    void ParamChanged(int32_t index) override {
        IFxBase::ParamChanged(index);
        events.push_back("changed " + std::to_string(index));
    }
    void ResetProcessing() override {
        IFxBase::ResetProcessing();
        events.push_back("reset");
    }
    void BlockSizeChanged() override { ++blockSizeChanges; }

    void BeginHostGesture(int32_t index) override { events.push_back("begin " + std::to_string(index)); }
    void ReportParamToHost(int32_t index, double normalised) override {
        // std::to_string prints a double with six decimals, so a position of 0.5 is logged as
        // "0.500000".
        events.push_back("report " + std::to_string(index) + " " + std::to_string(normalised));
    }
    void EndHostGesture(int32_t index) override { events.push_back("end " + std::to_string(index)); }
    void RefreshHostDisplay() override {}
    int32_t HostSamplePosition() override { return 0; }
    double HostTempo() override { return 120.0; }
    double HostMusicalPosition() override { return 0.0; }
    bool HostIsPlaying() override { return false; }
    // Either pointer may be null; each non-null one receives 4.
    void HostTimeSignature(int32_t* numerator, int32_t* denominator) override {
        if (numerator) *numerator = 4;
        if (denominator) *denominator = 4;
    }
    void EditorResized(int32_t, int32_t) override {}
    void PrepareForHost() override {}
    bool EmitMidiMessage(const ITimedMidiMessage* message) override {
        // A null message stores nothing yet still returns true.
        if (message) emittedMidi.push_back(*message);
        return true;
    }
    bool EmitMidiMessages(const ITimedMidiMessage* messages, int32_t count) override {
        // A count of zero or less stores nothing; otherwise messages must point to at least count
        // elements.
        for (int32_t i = 0; i < count; ++i) emittedMidi.push_back(messages[i]);
        return true;
    }

    std::vector<ITimedMidiMessage> emittedMidi;
};
