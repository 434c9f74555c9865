#pragma once
// A peer plug-in (an LV2 build installed on the machine) hosted in the same
// process through lilv, run as a black box: every control input at its
// default unless set by symbol, the event ports given empty sequences, two
// audio inputs (further ones, such as a side chain, hear silence) and two
// audio outputs. Built only where lilv is found.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class LV2Peer {
public:
    // Instantiates the plug-in of that URI at the rate, its controls set
    // (by port symbol) and active; Error() tells what failed.
    LV2Peer(const char* uri, double rate, const std::vector<std::pair<const char*, float>>& controls);
    ~LV2Peer();
    LV2Peer(const LV2Peer&) = delete;
    LV2Peer& operator=(const LV2Peer&) = delete;

    bool Ready() const;
    const std::string& Error() const;
    // One block of at most 8192 frames, inputs and outputs as separate buffers.
    void Process(const float* const* inputs, float* const* outputs, int32_t frames);

private:
    struct State;
    std::unique_ptr<State> state_;
};
