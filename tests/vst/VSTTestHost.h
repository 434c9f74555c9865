#pragma once
// A host for the wrapper's unit tests: creates instances through the real
// entry point with a recording host callback, and drives them only through
// the effect record, as a host does.
//
//   VSTTestHost host;
//   IVSTEffectRecord* record = host.Create();
//   host.Dispatch(vst2::PlugOp::kOpen);
//   EXPECT_EQ(host.CallsOf(vst2::HostOp::kGetProductString), 1);

#include <string>
#include <vector>

#include "tests/vst/TestVSTProduct.h"
#include "vst/VSTInterface.h"

class VSTTestHost {
public:
    struct Call {
        int32_t opcode;
        int32_t index;
        intptr_t value;
        float opt;
        std::vector<IVSTMidiEvent> events;  // copies of the events of opcode 8
    };

    VSTTestHost();
    ~VSTTestHost();  // closes the instance that is still open
    VSTTestHost(const VSTTestHost&) = delete;
    VSTTestHost& operator=(const VSTTestHost&) = delete;

    // A new instance through VSTPluginMain with this host's callback (or with
    // a null callback); it becomes the current instance.
    IVSTEffectRecord* Create(bool withCallback = true);
    // The current instance's dispatcher.
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // Sends the close request; the record is gone afterwards.
    void Close();

    IVSTEffectRecord* Record() const { return record_; }
    // The product behind the record (for checks the host cannot make).
    TestVSTProduct* Product() const;

    // What the host answers.
    std::string productString = "Test Host";
    intptr_t vendorVersion = 1234;
    bool answerTimeInfo = false;
    IVSTTimeInfo timeInfo{};
    // Answers to event lists, in order; 1 once they run out.
    std::vector<intptr_t> eventAnswers;

    std::vector<Call> calls;
    int32_t CallsOf(int32_t opcode) const;
    std::vector<Call> CallsWith(int32_t opcode) const;

private:
    static intptr_t IFX_VST_CALL Callback(IVSTEffectRecord* record, int32_t opcode, int32_t index, intptr_t value,
                                          void* ptr, float opt);
    intptr_t Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt);

    IVSTEffectRecord* record_ = nullptr;
    size_t eventsAnswered_ = 0;
};
