/*
 * Provides test support for products that are hosted as VST effects. TestInstallation copies the
 * build's Resources into a temporary folder named for the process and points a registry key named
 * for the process at that folder. MessageBoxCatcher collects platform message boxes instead of
 * letting them show. HostedProduct drives a plug-in only through its effect record's dispatcher,
 * setParameter, getParameter and processFloat, as a host would; it opens in its constructor, needs
 * Prepare and Resume before Render, and suspends and closes in its destructor. The restart and
 * restored-session checks build on HostedProduct by playing noise or tones and comparing levels or
 * whole takes.
 */
#include "tests/products/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/IFxMaker.h"
#include "platform/Platform.h"
#include "vst/VSTEntry.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The process id keeps folder and key names apart when several test processes run at once.
int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return int(getpid());
#endif
}

// Sets (or with a null value removes) the installation value of key.
void WriteInstallDir(const std::string& key, const char* folder) {
#ifdef _WIN32
    // On Windows a null folder deletes the whole key in the 32-bit view, not only the value.
    if (folder == nullptr) {
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_32KEY, 0);
        return;
    }
    HKEY opened = nullptr;
    // Opens or creates the key for writing in the 32-bit view; on failure the test is marked
    // failed but keeps running, and nothing is written.
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot write the registry key " << key;
        return;
    }
    // The length counts the terminating NUL, as REG_SZ data needs.
    RegSetValueExA(opened, maker::kRegistryValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                   DWORD(std::strlen(folder) + 1));
    RegCloseKey(opened);
#else
    // Elsewhere the platform layer's registry store takes the string, and a null folder is passed
    // through unchanged.
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, key.c_str(), maker::kRegistryValueName,
                                      folder);
#endif
}

}  // namespace

std::string BuildInstallFolder() {
#ifdef _WIN32
    return std::string("Z:") + TOLVENAR_INSTALL_DIR;
#else
    return TOLVENAR_INSTALL_DIR;
#endif
}

// Only non-Windows builds point the product's real key at the build directory; on Windows this
// does nothing.
void PointRegistryAtBuild() {
#ifndef _WIN32
    WriteInstallDir(maker::kRegistryKey, TOLVENAR_INSTALL_DIR);
#endif
}

TestInstallation::TestInstallation() {
    // The error_code overloads never throw, and each call resets the code, so only the copy's
    // outcome reaches the check below; remove_all first clears anything left by an earlier run
    // with the same process id.
    std::error_code error;
    folder_ = (fs::temp_directory_path(error) / ("tolvenar-products-" + std::to_string(ProcessId()))).string();
    fs::remove_all(folder_, error);
    fs::create_directories(fs::path(folder_) / "Resources", error);
    fs::copy(fs::path(BuildInstallFolder()) / "Resources", fs::path(folder_) / "Resources",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, error);
    // On failure key_ stays empty and ready_ stays false, so the destructor deletes no key.
    if (error) {
        ADD_FAILURE() << "cannot copy the build's resources: " << error.message();
        return;
    }
    // For example, with process id 4321 the key is kRegistryKey followed by " Test 4321".
    key_ = std::string(maker::kRegistryKey) + " Test " + std::to_string(ProcessId());
    WriteInstallDir(key_, folder_.c_str());
    ready_ = true;
}

TestInstallation::~TestInstallation() {
    // The key is deleted only if the constructor wrote it; the folder is removed either way and
    // errors are ignored.
    if (!key_.empty()) WriteInstallDir(key_, nullptr);
    std::error_code error;
    fs::remove_all(folder_, error);
}

std::string TestInstallation::ResourcePath(const std::string& name) const {
    return (fs::path(folder_) / "Resources" / name).string();
}

bool TestInstallation::RemoveResource(const std::string& name) {
    std::error_code error;
    // True only when a file was actually removed; a missing file gives false.
    return fs::remove(ResourcePath(name), error);
}

bool TestInstallation::EditResource(const std::string& name, const std::string& from, const std::string& to) {
    std::string text;
    {
        std::ifstream in(ResourcePath(name), std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
    }
    // Only the first occurrence is replaced. An unreadable file reads as empty text, and an empty
    // from matches at position 0, so to is then put at the start.
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    // The result reflects the stream state after writing the whole edited text.
    std::ofstream out(ResourcePath(name), std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

namespace {

// Only the most recently constructed catcher receives messages, and destroying any catcher removes
// the hook.
MessageBoxCatcher* gCatcher = nullptr;

int32_t CatchMessage(const char* caption, const char* text, uint32_t type) {
    // Null caption or text is stored as an empty string; returning 1 makes the caller behave as if
    // the user pressed OK.
    if (gCatcher) gCatcher->messages.push_back({caption ? caption : "", text ? text : "", type});
    return 1;  // IDOK
}

}  // namespace

MessageBoxCatcher::MessageBoxCatcher() {
    gCatcher = this;
    platform::SetMessageBoxHook(CatchMessage);
}

MessageBoxCatcher::~MessageBoxCatcher() {
    platform::SetMessageBoxHook(nullptr);
    gCatcher = nullptr;
}

std::vector<IControl*> ControlsBoundTo(const IGraphics* graphics, int32_t index) {
    std::vector<IControl*> found;
    for (int32_t i = 0; graphics && i < graphics->NumControls(); ++i) {
        IControl* control = graphics->ControlAt(i);
        // Only each control's first binding is checked; null graphics gives an empty list.
        if (control->Bindings().ResolveParamIndex(0) == index) found.push_back(control);
    }
    return found;
}

IControl* ControlFromEnd(const IGraphics* graphics, int32_t offset) {
    // Offset 0 is the last control, 1 the one before it; null graphics gives null.
    return graphics ? graphics->ControlAt(graphics->NumControls() - 1 - offset) : nullptr;
}

void ExpectProductRecord(IFxVST* plug, uint32_t productCode, int32_t paramCount) {
    // ASSERT_NE returns from this function, so a null plug or null editor graphics ends the check
    // early. The record is then compared field by field with fixed values and the editor rectangle
    // with the graphics size.
    ASSERT_NE(plug, nullptr);
    const IVSTEffectRecord* record = plug->Record();
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->flags, 0x1039);
    EXPECT_EQ(record->inputCount, 2);
    EXPECT_EQ(record->outputCount, 2);
    EXPECT_EQ(record->programCount, 0);
    EXPECT_EQ(record->paramCount, paramCount);
    EXPECT_EQ(uint32_t(record->uniqueId), productCode);
    EXPECT_EQ(record->version, 1400);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->object, static_cast<void*>(plug));
    const IVSTEditorRect& rect = plug->EditorRect();
    const IGraphics* graphics = EditorGraphics(plug);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, graphics->Height());
    EXPECT_EQ(rect.right, graphics->Width());
}

uint64_t Bits(double value) {
    uint64_t bits;
    // Copying the raw bits lets tests compare exactly, telling -0.0 from 0.0 and one NaN from
    // another.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// --- A product as a VST host drives it ---

namespace op = vst2::PlugOp;

HostedProduct::HostedProduct() {
    // The registry must point at the build before the module creates an instance; VSTPluginMain
    // gets no host callback. Without a record every later call does nothing.
    PointRegistryAtBuild();
    record_ = VSTPluginMain(nullptr);
    if (record_ == nullptr) {
        ADD_FAILURE() << "the module made no instance";
        return;
    }
    Dispatch(op::kOpen);
}

HostedProduct::HostedProduct(IFxBase* plug) {
    // The session owns plug; a plug that is not an IFxVST is deleted and record_ is never set.
    IFxVST* vst = dynamic_cast<IFxVST*>(plug);
    if (vst == nullptr) {
        delete plug;
        return;
    }
    record_ = vst->Record();
    Dispatch(op::kOpen);
}

HostedProduct::~HostedProduct() {
    // Suspending before closing follows the order a host uses.
    if (record_ == nullptr) return;
    Suspend();
    Dispatch(op::kClose);
}

intptr_t HostedProduct::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
    // Gives 0 when there is no record.
    return record_ ? record_->dispatcher(record_, opcode, index, value, ptr, opt) : 0;
}

void HostedProduct::SetParameter(int32_t index, float position) {
    if (record_) record_->setParameter(record_, index, position);
}

float HostedProduct::GetParameter(int32_t index) { return record_ ? record_->getParameter(record_, index) : 0.0f; }

void HostedProduct::SetEveryParam(float position) {
    for (int32_t i = 0; i < NumParams(); ++i) SetParameter(i, position);
}

void HostedProduct::Prepare(float rate, int32_t blockSize) {
    Dispatch(op::kSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(op::kSetBlockSize, 0, blockSize);
}

void HostedProduct::Resume() { Dispatch(op::kActivation, 0, 1); }

void HostedProduct::Suspend() { Dispatch(op::kActivation, 0, 0); }

std::vector<uint8_t> HostedProduct::GetChunk() {
    void* data = nullptr;
    // The plug's buffer is copied into the vector. A size of zero or less, or a null pointer,
    // gives an empty result.
    const intptr_t size = Dispatch(op::kGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

intptr_t HostedProduct::SetChunk(std::vector<uint8_t> bytes) {
    // The vector is taken by value, so its data pointer stays valid for the whole dispatch.
    return Dispatch(op::kSetChunk, 0, intptr_t(bytes.size()), bytes.data());
}

void HostedProduct::Render(std::vector<float>& left, std::vector<float>& right) {
    if (record_ == nullptr) return;
    // Processing is in place, with input and output on the same arrays, over the shorter line's
    // length.
    float* lines[2] = {left.data(), right.data()};
    record_->processFloat(record_, lines, lines, int32_t(std::min(left.size(), right.size())));
}

namespace {

enum class Restart { kSuspendAndResume, kNewSampleRate, kNewBlockSize };

const char* RestartName(Restart restart) {
    switch (restart) {
        case Restart::kSuspendAndResume: return "suspend and resume";
        case Restart::kNewSampleRate: return "a new sample rate";
        case Restart::kNewBlockSize: return "a new block size";
    }
    return "";
}

constexpr float kRestartRate = 48000.0f;
// Half the normal block, so a block-size restart really changes the size.
constexpr int32_t kRestartBlock = HostedProduct::kBlock / 2;

// RateAfter and BlockAfter give the settings in force after a restart, for both the tone and the
// fresh instance.
float RateAfter(Restart restart) {
    return restart == Restart::kNewSampleRate ? kRestartRate : HostedProduct::kRate;
}

int32_t BlockAfter(Restart restart) {
    return restart == Restart::kNewBlockSize ? kRestartBlock : HostedProduct::kBlock;
}

void PerformRestart(HostedProduct& session, Restart restart) {
    switch (restart) {
        case Restart::kSuspendAndResume:
            session.Suspend();
            session.Resume();
            break;
        // Rate and block-size changes are sent while the session is still resumed, with no suspend
        // around them.
        case Restart::kNewSampleRate: session.Dispatch(op::kSetSampleRate, 0, 0, nullptr, kRestartRate); break;
        case Restart::kNewBlockSize: session.Dispatch(op::kSetBlockSize, 0, kRestartBlock); break;
    }
}

// When a session that restarts gets the settings under test.
enum class SettingsGiven { kBeforeTheNoise, kBeforeTheRestart, kAfterTheRestart };

const char* SettingsGivenName(SettingsGiven given) {
    switch (given) {
        case SettingsGiven::kBeforeTheNoise: return "settings given before the noise";
        case SettingsGiven::kBeforeTheRestart: return "settings given between the noise and the restart";
        case SettingsGiven::kAfterTheRestart: return "settings given after the restart";
    }
    return "";
}

void Apply(HostedProduct& session, const RestartSettings& settings) {
    // Every parameter is set first and the listed positions then override it, so the order
    // matters.
    session.SetEveryParam(settings.every);
    for (const auto& [index, position] : settings.positions) session.SetParameter(index, position);
}

// A second of full-scale noise, different on each line.
void PlayLoudNoise(HostedProduct& session) {
    // A fixed seed makes every run hear the same noise.
    std::mt19937 random(22);
    std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
    std::vector<float> left(HostedProduct::kBlock), right(HostedProduct::kBlock);
    // Whole blocks are rendered until at least kRate frames have gone through.
    for (int32_t done = 0; done < int32_t(HostedProduct::kRate); done += HostedProduct::kBlock) {
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = sample(random);
            right[i] = sample(random);
        }
        session.Render(left, right);
    }
}

struct StereoTake {
    std::vector<float> left;
    std::vector<float> right;
};

// Four blocks' worth of a 997 Hz tone at -20 dBFS on both lines, played in
// blocks of blockSize: loud enough for the compressor at its higher
// thresholds with the input gain up, and long enough for a side chain's
// memory or a glide to show.
StereoTake PlayTone(HostedProduct& session, float rate, int32_t blockSize) {
    constexpr int32_t kFrames = 4 * HostedProduct::kBlock;
    // An amplitude of 0.1 is -20 dBFS.
    constexpr double kLevel = 0.1;
    StereoTake take{std::vector<float>(kFrames), std::vector<float>(kFrames)};
    for (int32_t i = 0; i < kFrames; ++i)
        take.left[size_t(i)] = take.right[size_t(i)] =
            float(kLevel * std::sin(2.0 * 3.14159265358979323846 * 997.0 * double(i) / double(rate)));
    // The last chunk is shorter when blockSize does not divide kFrames. Each processed chunk is
    // copied back, so the take holds output, not input.
    for (int32_t done = 0; done < kFrames; done += blockSize) {
        const auto from = ptrdiff_t(done), to = ptrdiff_t(std::min(done + blockSize, kFrames));
        std::vector<float> left(take.left.begin() + from, take.left.begin() + to);
        std::vector<float> right(take.right.begin() + from, take.right.begin() + to);
        session.Render(left, right);
        std::copy(left.begin(), left.end(), take.left.begin() + from);
        std::copy(right.begin(), right.end(), take.right.begin() + from);
    }
    return take;
}

double PeakDbfs(const std::vector<float>& left, const std::vector<float>& right) {
    double peak = 0.0;
    for (size_t i = 0; i < left.size(); ++i)
        peak = std::max({peak, std::fabs(double(left[i])), std::fabs(double(right[i]))});
    // All-zero input gives log10(0), which is minus infinity and passes any below-threshold check.
    return 20.0 * std::log10(peak);
}

// The silence after a restart, then what the product shows.
void ExpectSilenceAfterRestart(const RestartSettings& settings, Restart restart,
                               const std::function<void(HostedProduct&)>& check) {
    HostedProduct session;
    ASSERT_NE(session.Record(), nullptr);
    session.Prepare();
    session.Resume();
    Apply(session, settings);
    PlayLoudNoise(session);
    PerformRestart(session, restart);
    // Silent input means any output here comes from state that survived the restart.
    std::vector<float> left(HostedProduct::kBlock, 0.0f), right(HostedProduct::kBlock, 0.0f);
    session.Render(left, right);
    EXPECT_LT(PeakDbfs(left, right), -120.0) << "silence after the restart";
    check(session);
}

// A tone after a restart against the same tone through a new instance.
void ExpectRestartPlaysAsANewInstance(const RestartSettings& settings, Restart restart, SettingsGiven given) {
    SCOPED_TRACE(SettingsGivenName(given));
    HostedProduct session;
    ASSERT_NE(session.Record(), nullptr);
    session.Prepare();
    session.Resume();
    if (given == SettingsGiven::kBeforeTheNoise) Apply(session, settings);
    PlayLoudNoise(session);
    if (given == SettingsGiven::kBeforeTheRestart) Apply(session, settings);
    PerformRestart(session, restart);
    if (given == SettingsGiven::kAfterTheRestart) Apply(session, settings);
    const StereoTake restarted = PlayTone(session, RateAfter(restart), BlockAfter(restart));

    HostedProduct fresh;
    ASSERT_NE(fresh.Record(), nullptr);
    fresh.Prepare(RateAfter(restart), BlockAfter(restart));
    fresh.Resume();
    Apply(fresh, settings);
    const StereoTake expected = PlayTone(fresh, RateAfter(restart), BlockAfter(restart));

    // Two silences would match whatever the restart kept.
    EXPECT_GT(PeakDbfs(expected.left, expected.right), -100.0) << "the new instance's tone";
    double worst = 0.0;
    size_t at = 0;
    for (size_t i = 0; i < expected.left.size(); ++i) {
        const double difference = std::max(std::fabs(double(restarted.left[i]) - double(expected.left[i])),
                                           std::fabs(double(restarted.right[i]) - double(expected.right[i])));
        // Written as !(difference <= worst) so that a NaN difference is also recorded; worst then
        // becomes NaN and the check below fails.
        if (!(difference <= worst)) {
            worst = difference;
            at = i;
        }
    }
    // Identical takes give a worst of 0, whose log is minus infinity, which passes.
    EXPECT_LT(20.0 * std::log10(worst), -120.0)
        << "the restarted session's tone differs from a new instance's by " << worst << " at frame " << at << " ("
        << restarted.left[at] << ", new instance " << expected.left[at] << ")";
}

double RmsDb(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float v : samples) sum += double(v) * double(v);
    // Mean square in dB; a sine's RMS is its amplitude over the square root of 2, e.g. amplitude 1
    // gives about -3 dB.
    return 10.0 * std::log10(sum / double(samples.size()));
}

}  // namespace

std::vector<uint8_t> SavedState(const std::vector<std::pair<int32_t, double>>& values) {
    // Values are set directly on the plug's parameters, not through the host's setParameter, and
    // the session is never prepared or resumed. No plug gives an empty state.
    HostedProduct saved;
    if (saved.Plug() == nullptr) return {};
    for (const auto& [index, value] : values) saved.Plug()->ParamAt(index)->SetValue(value);
    return saved.GetChunk();
}

void ExpectRestartsBeginFromSilence(const std::vector<RestartSettings>& settings,
                                    const std::function<void(HostedProduct&)>& check) {
    // For each setting and each of the three restarts this runs one silence check and three
    // comparisons with a new instance, each in new sessions.
    for (const RestartSettings& setting : settings) {
        for (const Restart restart : {Restart::kSuspendAndResume, Restart::kNewSampleRate, Restart::kNewBlockSize}) {
            SCOPED_TRACE(testing::Message() << setting.what << ", " << RestartName(restart));
            ExpectSilenceAfterRestart(setting, restart, check);
            for (const SettingsGiven given :
                 {SettingsGiven::kBeforeTheNoise, SettingsGiven::kBeforeTheRestart, SettingsGiven::kAfterTheRestart})
                ExpectRestartPlaysAsANewInstance(setting, restart, given);
        }
    }
}

void ExpectRestoredSessionPlaysAtItsLevel(const RestoredSessionCase& c) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> state;
    // Without values the restored session keeps its defaults and gets no chunk.
    if (!c.values.empty()) {
        state = SavedState(c.values);
        ASSERT_FALSE(state.empty());
    }
    HostedProduct restored;
    ASSERT_NE(restored.Record(), nullptr);
    restored.Prepare();
    if (!state.empty()) {
        // The chunk is loaded after Prepare and before Resume, as a host restoring a session would
        // do.
        ASSERT_TRUE(restored.SetChunk(state));
    }
    restored.Resume();

    constexpr int32_t kBlock = HostedProduct::kBlock;
    const double rate = HostedProduct::kRate;
    // The frequency fits exactly 12 cycles into each block, so with steady gain every block has
    // the same RMS.
    const double hz = 12.0 * rate / kBlock;
    // The number of blocks in two seconds, rounded; the loop also includes that last block.
    const int32_t twoSeconds = int32_t(std::lround(2.0 * rate / kBlock));
    std::vector<double> levels;
    for (int32_t block = 0; block <= twoSeconds; ++block) {
        std::vector<float> left(kBlock), right(kBlock);
        for (int32_t i = 0; i < kBlock; ++i)
            left[size_t(i)] = right[size_t(i)] = float(c.amplitude * std::sin(2.0 * 3.14159265358979323846 * hz *
                                                                               double(block * kBlock + i) / rate));
        restored.Render(left, right);
        levels.push_back(RmsDb(left));
    }
    const double toneDb = 20.0 * std::log10(c.amplitude / std::sqrt(2.0));
    if (c.gainDb) {
        // The gain is measured at the block two seconds in, against the tone's own RMS, within
        // 0.05 dB.
        EXPECT_NEAR(levels[size_t(twoSeconds)] - toneDb, *c.gainDb, 0.05);
    }
    // The level at c.block must already match the level two seconds in within 0.01 dB, so any rise
    // in level must be over by that block.
    EXPECT_NEAR(levels[size_t(c.block)], levels[size_t(twoSeconds)], 0.01)
        << "block " << c.block << " against the block two seconds in";
}
