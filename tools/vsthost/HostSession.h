#pragma once
// The checks the test host runs on one plug-in module, in the order a host
// meets a plug-in: the module's exports, the effect record, identity, open,
// speaker arrangements, parameters, rendering at every rate and block size,
// bad samples, restarts (silence after them, and a tone as a new instance
// plays it), state chunks, the editor in a real window (with a screenshot
// and, when asked, a mouse drag that must come back as automation), requests
// with bad arguments, MIDI, many instances, and unloading.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vsthost/HostModule.h"
#include "tools/vsthost/HostReport.h"

struct HostOptions {
    std::string modulePath;
    std::string expectName;         // effect name; empty: not checked
    std::string expectVendor = "Brenvolta";
    std::string expectId;           // four-character unique id; empty: not checked
    int32_t expectParams = -1;      // parameter count; -1: not checked
    std::string screenshotPath;     // empty: no screenshot
    std::string installDir;         // written to the registry value before loading
    int32_t instances = 1000;
    bool drag = false;              // a mouse drag in the editor...
    int32_t dragFrom[2] = {0, 0};   // ...from this point
    int32_t dragTo[2] = {0, 0};     // ...to this one, in editor pixels
    std::string renderChunk;        // when set: the state loaded before the sine render...
    std::vector<std::string> references;  // ...and the renders it must match within 1e-6 (each one)
    std::string renderOut;          // when set: the sine render's output is written here
    std::string mappingTrap;        // when set: folder of the mapping trap's library (MappingTrap.h)
};

class HostSession {
public:
    HostSession(const HostOptions& options, HostReport& report);

    // Runs every check; false when the module could not be loaded at all.
    bool Run();

private:
    bool CheckExports();
    void CheckRecord();
    void CheckIdentity();
    void CheckOpen();
    void CheckSpeakers();
    void CheckParameters();
    void CheckRendering();
    void CheckBadSamples();
    void CheckRestart();
    // When a restarted session gets the parameter positions under test (the
    // noise before the restart plays at the defaults unless they come first).
    enum class SettingsGiven { kBeforeTheNoise, kBeforeTheRestart, kAfterTheRestart };
    static const char* SettingsGivenText(SettingsGiven given);
    void CheckSilenceAfterRestart(float position);
    void CheckRestartAgainstNewInstance(float position, SettingsGiven given);
    void SetEveryParameter(IVSTEffectRecord* record, float position);
    void PlayLoudNoise(IVSTEffectRecord* record);
    std::vector<double> PlayTone(IVSTEffectRecord* record);
    void CheckChunks();
    void CheckEditor();
    void CheckBadRequests();
    void CheckMidi();
    void CheckManyInstances();
    void RenderSine();
    void CompareWithReference(const std::vector<double>& render, const std::string& path);

    // A new, opened instance at 44100 Hz with block size 512, resumed.
    IVSTEffectRecord* NewInstance();
    void CloseInstance(IVSTEffectRecord*& record);
    intptr_t Dispatch(IVSTEffectRecord* record, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                      void* ptr = nullptr, float opt = 0.0f);
    // Renders one block of frames through the chosen callback with guarded
    // buffers; checks guards, finite outputs and untouched inputs. output,
    // when given, receives the left line and then the right one.
    enum class Render { Float, Adding, Double, FloatInPlace };
    bool RenderBlock(IVSTEffectRecord* record, Render mode, int32_t frames, double frequency, double sampleRate,
                     const char* what, std::vector<double>* output = nullptr, const float* inputSample = nullptr);

    const HostOptions& options_;
    HostReport& report_;
    HostModule module_;
    IVSTEffectRecord* main_ = nullptr;  // the instance most checks use
    int32_t paramCount_ = 0;
    double phase_ = 0.0;
};
