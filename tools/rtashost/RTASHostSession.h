#pragma once
// The checks the RTAS test host runs on one module (.dpm), in the order a
// host meets it: the module's exports and imports, opening it, the group and
// its effect types, a mono and a stereo instance with their controls,
// rendering with and without the master bypass (through guarded buffers),
// host controls moving the parameters (heard in the output), chunks saved
// and restored into a new instance, crafted chunks refused, the editor in a
// top-level window with a gesture and a screenshot, bad calls, and unloading.
// Where asked, the texts the host reads for a few control values.

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/rtashost/HostChecks.h"
#include "tools/rtashost/RTASHost.h"

// A text the host must read for a parameter's control: at its lowest raw
// value ("min"), its default ("default") or its highest ("max").
struct ValueTextCheck {
    int32_t param = -1;
    std::string at;
    std::string text;
};

struct SessionOptions {
    std::string modulePath;
    std::string expectName;       // effect and product name; empty: not checked
    std::string expectCode;       // four-character product code; empty: not checked
    int32_t expectParams = -1;    // parameter count; -1: not checked
    int32_t expectCategory = -1;  // the types' category; -1: not checked
    std::string installDir;       // written to the registry value before loading
    std::string screenshotPath;   // empty: no screenshot
    // A parameter in dB that scales the output; raising it by gainDb must
    // raise a quiet sine by as much. -1: not checked.
    int32_t gainParam = -1;
    double gainDb = 6.0;
    std::vector<ValueTextCheck> valueTexts;
};

// "param:at:text" (the text may hold colons), as --value-text gives it.
bool ParseValueTextCheck(const std::string& spec, ValueTextCheck* out);

class RTASHostSession {
public:
    RTASHostSession(const SessionOptions& options, HostChecks& checks);
    ~RTASHostSession();

    // Runs every check; false when the module could not be loaded at all.
    bool Run();

private:
    bool LoadModule();
    void CheckGroup();
    void CheckTypes();
    void CheckControls(RTASInstance* instance, int32_t channels);
    void CheckValueTexts(RTASInstance* instance);
    void CheckRendering(RTASInstance* instance, int32_t channels);
    void CheckGain(RTASInstance* instance, int32_t channels);
    void CheckMovingControls(RTASInstance* instance);
    void CheckChunks(RTASInstance* instance);
    void CheckEditor(RTASInstance* instance);
    void CheckBadCalls(RTASInstance* instance);
    void Unload();

    // One block through guarded buffers: a sine of amplitude at 1 kHz
    // (48 kHz), in place or not; checks the guards and finite outputs.
    // Output channel 0 is appended to *out when given.
    bool Render(RTASInstance* instance, int32_t channels, int32_t frames, float amplitude, bool inPlace,
                std::vector<float>* out, std::vector<std::vector<float>>* inputs = nullptr);
    // The level in dB of a quiet sine after enough blocks to settle.
    double SettledLevel(RTASInstance* instance, int32_t channels);
    std::vector<int32_t> ControlValues(RTASInstance* instance);
    int32_t ControlCount(RTASInstance* instance);
    // The raw value of a real value on a continuous control's linear range.
    static int32_t RawForReal(const RTASControlInfo& info, double value);

    const SessionOptions& options_;
    HostChecks& checks_;
    HMODULE module_ = nullptr;
    std::unique_ptr<RTASHost> host_;
    const RTASModuleCalls* calls_ = nullptr;
    uint32_t code_ = 0;  // the stereo type's code
    int32_t params_ = 0;
    double phase_ = 0.0;
};
