#pragma once
// What the product tests share: the products made through their module's
// registered factory from the build's installation folder, an installation
// of their own that a test may damage, message boxes caught instead of shown,
// and the measurements the tests make on what a product plays.

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/IFxBase.h"
#include "core/IFxFactory.h"
#include "tests/support/ImpulseResponse.h"
#include "tests/support/RegisteredProduct.h"
#include "editor/IGraphics.h"
#include "vst/IFxVST.h"
#include "vst/VSTInterface.h"

// The build's installation folder (with Resources beneath it) as this
// program's file functions name it.
std::string BuildInstallFolder();

// Points the installation registry value at the build's installation folder.
// Natively the in-memory registry is set; under Wine the test prefix's value
// was written before the tests ran (the installation_registry fixture).
void PointRegistryAtBuild();

// A new instance of Product from this module's registered factory; null
// (and a test failure) when there is no factory or it made nothing.
template <typename Product>
std::unique_ptr<Product> CreateRegistered(uint32_t productCode) {
    PointRegistryAtBuild();
    return CreateRegisteredProduct<Product>(productCode);
}

// What a VST host reads in a fresh instance's effect record: the fields
// every product shares (flags 0x1039: replacing, chunks, double replacing,
// mono, editor; two inputs and outputs; no programs; version 1400) and the
// product's own unique id and parameter count.
void ExpectProductRecord(IFxVST* plug, uint32_t productCode, int32_t paramCount);

// A copy of the build's installation in a temporary folder, found through a
// registry key of its own (unique to this process), for tests that damage
// it. Both go with the object.
class TestInstallation {
public:
    TestInstallation();
    ~TestInstallation();
    TestInstallation(const TestInstallation&) = delete;
    TestInstallation& operator=(const TestInstallation&) = delete;

    const std::string& RegistryKey() const { return key_; }
    bool Ready() const { return ready_; }
    // Deletes a file of the resource folder.
    bool RemoveResource(const std::string& name);
    // Replaces the first occurrence of from with to in a file of the resource folder.
    bool EditResource(const std::string& name, const std::string& from, const std::string& to);

private:
    std::string ResourcePath(const std::string& name) const;

    std::string folder_;
    std::string key_;
    bool ready_ = false;
};

// One instance of a product, driven only through its effect record as a host
// drives it: opened on construction, suspended and closed with the object.
// The product behind the record can be read for what a host cannot see
// (values in real units, meters, the editor).
class HostedProduct {
public:
    static constexpr float kRate = 44100.0f;
    static constexpr int32_t kBlock = 512;

    // Made through the module's entry point (with no host callback).
    HostedProduct();
    // An instance made elsewhere (null when none could be made).
    explicit HostedProduct(IFxBase* plug);
    ~HostedProduct();
    HostedProduct(const HostedProduct&) = delete;
    HostedProduct& operator=(const HostedProduct&) = delete;

    bool Made() const { return record_ != nullptr; }
    IVSTEffectRecord* Record() const { return record_; }
    IFxVST* Plug() const { return record_ ? IFxVST::FromRecord(record_) : nullptr; }
    int32_t NumParams() const { return record_ ? record_->paramCount : 0; }
    double Value(int32_t index) const { return Plug()->ParamAt(index)->Value(); }

    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f);
    void SetParameter(int32_t index, float position);
    float GetParameter(int32_t index);
    void SetEveryParam(float position);
    // The sample rate and block size a host sends before it resumes.
    void Prepare(float rate = kRate, int32_t blockSize = kBlock);
    void Resume();
    void Suspend();
    // The bank chunk's bytes; empty when the request fails.
    std::vector<uint8_t> GetChunk();
    // What the set-chunk request answers (1 when every value was read).
    intptr_t SetChunk(std::vector<uint8_t> bytes);
    // Both lines through the float render callback, in place.
    void Render(std::vector<float>& left, std::vector<float>& right);

private:
    IVSTEffectRecord* record_ = nullptr;
};

// The bits of a value, for comparisons that must be exact to the bit.
uint64_t Bits(double value);
uint32_t Bits(float value);

// Catches every message box while it exists.
class MessageBoxCatcher {
public:
    struct Message {
        std::string caption;
        std::string text;
        uint32_t type;
    };
    MessageBoxCatcher();
    ~MessageBoxCatcher();
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    std::vector<Message> messages;
};

// The controls of an editor bound (first binding) to index, in list order.
std::vector<IControl*> ControlsBoundTo(const IGraphics* graphics, int32_t index);
// The last control of an editor's list (offset 0) or one before it (offset 1, ...).
IControl* ControlFromEnd(const IGraphics* graphics, int32_t offset);


// Runs a two-line process operation over whole buffers in blocks of blockSize.
template <typename Process>
void RunInBlocks(std::vector<double>& left, std::vector<double>& right, int32_t blockSize, Process process) {
    const int32_t frames = int32_t(left.size());
    for (int32_t done = 0; done < frames; done += blockSize) {
        const int32_t n = frames - done < blockSize ? frames - done : blockSize;
        double* lines[2] = {left.data() + done, right.data() + done};
        process(lines, n);
    }
}

inline double Db(double gain) { return 20.0 * std::log10(gain); }

// The state a host saves from a new instance in which the given parameters
// (index, value in real units) were set; empty (and a failure) when none.
std::vector<uint8_t> SavedState(const std::vector<std::pair<int32_t, double>>& values);

// Parameter positions (normalised) a restart check plays under: every
// parameter at one position, then the listed ones moved to their own.
struct RestartSettings {
    const char* what;
    float every;
    std::vector<std::pair<int32_t, float>> positions;
};

// For each of the settings and each way a host makes a running instance
// start again (suspend and resume, a new sample rate to 48 kHz, a new block
// size of half the block):
// - a new session at the settings plays a second of loud noise, restarts
//   and plays a block of silence, which must come out below -120 dBFS; then
//   check(session) looks at what the product shows;
// - a new session plays the loud noise and restarts, with the settings given
//   before the noise, between the noise and the restart, or after the
//   restart (the noise then plays at the defaults); it then plays a tone,
//   and so does a new instance at the settings, the restart's rate and block
//   size, resumed: the two may differ only by the anti-denormal noise (below
//   -120 dBFS), so nothing of the noise, no glide toward settings given
//   before the restart and none toward settings given before the first
//   block after it is heard.
void ExpectRestartsBeginFromSilence(const std::vector<RestartSettings>& settings,
                                    const std::function<void(HostedProduct&)>& check);

// A session restored as a host restores it: made, opened, sample rate and
// block size sent, the state saved from another instance with the given
// values (real units) set, resumed; with no values, a new instance without
// any state. Then a steady tone whose blocks all hold twelve whole periods:
// the level (dB RMS of the left line) of the given block and of the block
// two seconds in must agree, and the latter must be gainDb (when given)
// above the tone.
struct RestoredSessionCase {
    const char* what;
    std::vector<std::pair<int32_t, double>> values;
    double amplitude;
    int32_t block;  // the first block that must already play at the steady level
    std::optional<double> gainDb;
};
void ExpectRestoredSessionPlaysAtItsLevel(const RestoredSessionCase& c);
