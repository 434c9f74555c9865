/*
 * Implements the recording test host: each instance is made through VSTPluginMain with a static
 * callback, which reaches the host through the file-level pointer gCurrentHost because the
 * callback gets no host context. Answer logs every callback as a Call and supplies the configured
 * product string, vendor version, time info or event-list answers. Dispatch and Close drive the
 * current record's dispatcher; Close sends kClose once and forgets the record, so the destructor's
 * call does nothing after an explicit Close. Only one host is current at a time: constructing or
 * creating with another host redirects all callbacks to it.
 */
#include "tests/vst/VSTTestHost.h"

#include <cstring>

#include "vst/IFxVST.h"
#include "vst/VSTEntry.h"

namespace {

// The host of the instance under test; the callback has no context of its own.
VSTTestHost* gCurrentHost = nullptr;

}  // namespace

VSTTestHost::VSTTestHost() { gCurrentHost = this; }

VSTTestHost::~VSTTestHost() {
    Close();
    // Cleared only while still current, so a host made later keeps receiving callbacks.
    if (gCurrentHost == this) gCurrentHost = nullptr;
}

IVSTEffectRecord* VSTTestHost::Create(bool withCallback) {
    gCurrentHost = this;
    record_ = VSTPluginMain(withCallback ? &VSTTestHost::Callback : nullptr);
    return record_;
}

intptr_t VSTTestHost::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    return record_->dispatcher(record_, opcode, index, value, ptr, opt);
}

void VSTTestHost::Close() {
    if (record_ == nullptr) return;
    record_->dispatcher(record_, vst2::PlugOp::kClose, 0, 0, nullptr, 0.0f);
    record_ = nullptr;
}

TestVSTProduct* VSTTestHost::Product() const {
    // Null when there is no record or the product behind it is not a TestVSTProduct.
    return record_ ? dynamic_cast<TestVSTProduct*>(IFxVST::FromRecord(record_)) : nullptr;
}

int32_t VSTTestHost::CallsOf(int32_t opcode) const { return int32_t(CallsWith(opcode).size()); }

std::vector<VSTTestHost::Call> VSTTestHost::CallsWith(int32_t opcode) const {
    std::vector<Call> found;
    for (const Call& call : calls)
        if (call.opcode == opcode) found.push_back(call);
    return found;
}

intptr_t VSTTestHost::Callback(IVSTEffectRecord*, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    return gCurrentHost ? gCurrentHost->Answer(opcode, index, value, ptr, opt) : 0;
}

intptr_t VSTTestHost::Answer(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    Call call{opcode, index, value, opt, {}};
    intptr_t answer = 0;
    switch (opcode) {
        case vst2::HostOp::kGetProductString:
            std::memcpy(ptr, productString.c_str(), productString.size() + 1);
            break;
        case vst2::HostOp::kGetVendorVersion:
            answer = vendorVersion;
            break;
        case vst2::HostOp::kGetTimeInfo:
            answer = answerTimeInfo ? reinterpret_cast<intptr_t>(&timeInfo) : 0;
            break;
        case vst2::HostOp::kProcessEvents: {
            const IVSTEventList* list = static_cast<const IVSTEventList*>(ptr);
            for (int32_t i = 0; i < list->count; ++i)
                call.events.push_back(*reinterpret_cast<const IVSTMidiEvent*>(list->events[i]));
            // eventsAnswered_ counts every event list this host has seen, so the third list gets
            // eventAnswers[2], or 1 if fewer answers were given.
            answer = eventsAnswered_ < eventAnswers.size() ? eventAnswers[eventsAnswered_] : 1;
            ++eventsAnswered_;
            break;
        }
        default:
            break;
    }
    calls.push_back(call);
    return answer;
}
