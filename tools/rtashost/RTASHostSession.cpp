/*
 * Tests an RTAS plug-in DLL and records every finding through the HostChecks object, in sections
 * opened by Begin and closed by End. Run loads the library and checks its exports and imports. It
 * builds an RTASHost from the four entry points, opens it, and checks the group and effect-type
 * descriptions. It then creates a mono and then a stereo instance and exercises controls,
 * rendering, gain and control moves; the stereo instance also gets value texts, the editor window,
 * saved chunks and refused bad calls. The checks share state: calls_ comes from the opened host,
 * CheckTypes sets code_, CheckControls sets params_, and phase_ keeps the test tone continuous
 * across Render calls.
 */
#include "tools/rtashost/RTASHostSession.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "tools/hostsupport/HostSupport.h"
#include "tools/hostsupport/Screenshot.h"

namespace {

// Chunk id of the saved controls state; CheckChunks expects it as the first chunk the module
// lists.
constexpr uint32_t kControlsState = 0x656C636B;  // 'elck'
// Frames per block for most renders: 32 frames, two thirds of one cycle of the 1 kHz test tone at
// 48 kHz.
constexpr int32_t kBlock = 32;
// Extra samples after each rendered block, prefilled with kGuardValue, so a write past the block
// shows up as a changed value.
constexpr int32_t kGuard = 16;
constexpr float kGuardValue = 1234.5f;
// The rate instances are created with; it also sets the tone's phase step in Render.
constexpr double kSampleRate = 48000.0;
// Class registered for the top-level window that hosts the editor in CheckEditor.
constexpr const char* kWindowClass = "TolvenarRTASTestHostWindow";

// Packs the first four characters big-endian into a code and pads short text with spaces, so "ab"
// gives 'a' << 24 | 'b' << 16 | ' ' << 8 | ' '. Characters past the fourth are ignored.
uint32_t CodeFromText(const std::string& text) {
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i) code = code << 8 | uint8_t(i < text.size() ? text[i] : ' ');
    return code;
}

// The names the module exports, and one mark for any exported by ordinal only.
std::vector<std::string> ExportNames(HMODULE module) {
    ModuleExports exports = ReadModuleExports(module);
    // The mark joins the sorted names, so LoadModule's exact comparison fails whenever any export
    // has no name.
    if (exports.unnamed > 0) exports.names.push_back("(exports by ordinal only)");
    return exports.names;
}

// RMS level in decibels relative to full scale. For example, a sine of amplitude 0.01 has an RMS
// of about 0.00707, which is about -43 dB. Silence, or an empty vector, is held at the 1e-12
// floor, which is -240 dB.
double Decibels(const std::vector<float>& samples) {
    double sum = 0.0;
    for (float s : samples) sum += double(s) * double(s);
    const double rms = samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
    return 20.0 * std::log10(std::max(rms, 1e-12));
}

// An export as the function type the interface gives it.
template <typename Proc>
Proc Entry(HMODULE module, const char* name) {
    // GetProcAddress gives null for a missing name, and the cast keeps it null, so the missing
    // entry can be detected afterwards.
    return reinterpret_cast<Proc>(reinterpret_cast<uintptr_t>(GetProcAddress(module, name)));
}

// Packs a point as the module takes it: horizontal in the high 16 bits, vertical in the low 16
// bits, each cut to 16 bits. So Point(10, 20) is 0x000A0014.
int32_t Point(int32_t horizontal, int32_t vertical) {
    return int32_t(uint32_t(uint16_t(horizontal)) << 16 | uint16_t(vertical));
}

}  // namespace

RTASHostSession::RTASHostSession(const SessionOptions& options, HostChecks& checks)
    : options_(options), checks_(checks) {}

// Unload resets host_ and nulls module_, so the destructor can still close and free after Run
// returns early.
RTASHostSession::~RTASHostSession() { Unload(); }

// Returns false only when the library cannot be loaded or lacks an entry point. A failed open is
// recorded and still returns true, leaving cleanup to the destructor.
bool RTASHostSession::Run() {
    if (!LoadModule()) return false;
    checks_.Begin("open");
    const int32_t opened = host_->Open();
    calls_ = host_->Calls();
    checks_.ExpectOk(opened, "opening the module (WinPlugInOpen, NewPlugIn, _PI_GetRoutineDescriptor)");
    checks_.End();
    // Without a successful open there is no call table, so every later check is skipped.
    if (opened != RTAS_OK || calls_ == nullptr) return true;

    CheckGroup();
    // CheckTypes sets code_, which the type table below reads. The mono type's code is one above
    // the stereo type's code.
    CheckTypes();
    const struct {
        uint32_t code;
        int32_t channels;
        const char* name;
    } types[] = {{code_ + 1, 1, "mono"}, {code_, 2, "stereo"}};
    for (const auto& type : types) {
        checks_.Begin(std::string(type.name) + " instance");
        int32_t result = RTAS_OK;
        RTASInstance* instance = host_->Create(type.code, int32_t(kSampleRate), &result);
        checks_.Expect(instance != nullptr, "creating a %s instance answered %d", CodeText(type.code).c_str(),
                       int(result));
        checks_.End();
        // A failed creation only skips that instance's checks; the other type is still tried.
        if (instance == nullptr) continue;
        // CheckControls must come first, because it sets params_, which CheckChunks uses for the
        // expected state size.
        CheckControls(instance, type.channels);
        if (type.channels == 2) CheckValueTexts(instance);
        CheckRendering(instance, type.channels);
        CheckGain(instance, type.channels);
        CheckMovingControls(instance);
        // The editor, chunk and bad-call checks run once, on the stereo instance only.
        if (type.channels == 2) {
            CheckEditor(instance);
            CheckChunks(instance);
            CheckBadCalls(instance);
        }
        checks_.Begin(std::string(type.name) + " instance");
        checks_.ExpectOk(host_->Delete(instance), "deleting the instance");
        checks_.End();
    }
    Unload();
    return true;
}

bool RTASHostSession::LoadModule() {
    checks_.Begin("load");
    // A failed registry write is recorded, but loading still goes ahead.
    if (!options_.installDir.empty() && !WriteInstallDirValue(options_.installDir))
        checks_.Fail("could not write the registry value InstallDir = %s", options_.installDir.c_str());
    module_ = LoadLibraryA(options_.modulePath.c_str());
    if (module_ == nullptr) {
        checks_.Fail("LoadLibrary(%s) failed with error %lu", options_.modulePath.c_str(), GetLastError());
        checks_.End();
        return false;
    }
    // Sorting makes the comparison independent of export order. The expected list is already in
    // ASCII order, with uppercase before the underscore.
    std::vector<std::string> exports = ExportNames(module_);
    std::sort(exports.begin(), exports.end());
    const std::vector<std::string> expected = {"NewPlugIn", "WinPlugInClose", "WinPlugInOpen",
                                               "_PI_GetRoutineDescriptor"};
    std::string list;
    for (const std::string& name : exports) list += " " + name;
    checks_.Expect(exports == expected, "the module exports%s", list.c_str());
    // Self-contained, and nothing of the host's linked in.
    for (const std::string& name : ReadModuleImports(module_)) {
        const bool foreign = name == "dae.dll" || name == "digiext.dll" || name.rfind("lib", 0) == 0 ||
                             name.find("zlib") != std::string::npos;
        checks_.Expect(!foreign, "the module imports %s", name.c_str());
    }
    RTASModuleEntries entries;
    entries.open = Entry<RTASWinPlugInOpenProc>(module_, "WinPlugInOpen");
    entries.newPlugIn = Entry<RTASNewPlugInProc>(module_, "NewPlugIn");
    entries.routines = Entry<RTASGetRoutineDescriptorProc>(module_, "_PI_GetRoutineDescriptor");
    entries.close = Entry<RTASWinPlugInCloseProc>(module_, "WinPlugInClose");
    // The entries are checked once for the record and again to stop the session, so no host is
    // built from an incomplete set.
    checks_.Expect(entries.Complete(), "an entry point is missing");
    checks_.End();
    if (!entries.Complete()) return false;
    host_.reset(new RTASHost(entries));
    return true;
}

void RTASHostSession::CheckGroup() {
    checks_.Begin("group");
    // The call table must report exactly this build's struct size and interface version; otherwise
    // its layout cannot be relied on.
    checks_.Expect(calls_->structSize == int32_t(sizeof(RTASModuleCalls)) && calls_->version == RTAS_INTERFACE_VERSION,
                   "call table of %d bytes, version %d", int(calls_->structSize), int(calls_->version));
    RTASGroupInfo group{};
    // Each info struct carries its own size, set before the call, so the module can tell how much
    // it may fill in.
    group.structSize = sizeof group;
    if (checks_.ExpectOk(calls_->GroupInfo(&group), "GroupInfo")) {
        checks_.Expect(std::strcmp(group.makerName, "Brenvolta") == 0, "maker \"%s\"", group.makerName);
        checks_.Expect(group.makerId == CodeFromText("WYKO"), "maker id %s", CodeText(group.makerId).c_str());
        if (!options_.expectName.empty())
            checks_.Expect(options_.expectName == group.productName, "product \"%s\"", group.productName);
        checks_.Expect(group.version == 1, "version %d", int(group.version));
        // Short-circuit evaluation reads selectors[0] only when exactly one selector is reported.
        checks_.Expect(group.selectorCount == 1 && group.selectors[0] == 14, "%d host queries answered with 1",
                       int(group.selectorCount));
    }
    checks_.End();
}

void RTASHostSession::CheckTypes() {
    // Two effect types are expected. Index 0 is mono, with code code_ + 1, and index 1 is stereo,
    // with code code_. Both share the product id code_.
    checks_.Begin("effect types");
    int32_t count = 0;
    checks_.ExpectOk(calls_->TypeCount(&count), "TypeCount");
    checks_.Expect(count == 2, "%d effect types", int(count));
    std::vector<RTASTypeInfo> types;
    for (int32_t i = 0; i < count; ++i) {
        RTASTypeInfo info{};
        info.structSize = sizeof info;
        if (checks_.ExpectOk(calls_->TypeInfo(i, &info), "TypeInfo")) types.push_back(info);
    }
    // code_ is taken from the stereo entry only when both TypeInfo calls succeed; otherwise it
    // keeps its earlier value.
    if (types.size() == 2) {
        code_ = types[1].typeCode;
        if (!options_.expectCode.empty())
            checks_.Expect(code_ == CodeFromText(options_.expectCode), "stereo type %s", CodeText(code_).c_str());
        for (size_t i = 0; i < 2; ++i) {
            const RTASTypeInfo& info = types[i];
            // The channel count follows from the index: 1 for mono at index 0, 2 for stereo at
            // index 1.
            const int32_t channels = int32_t(i) + 1;
            const std::string code = CodeText(info.typeCode);
            checks_.Note("type %s: \"%s\", %d in / %d out, category 0x%x", code.c_str(), info.name,
                         int(info.inputChannels), int(info.outputChannels), unsigned(info.category));
            checks_.Expect(info.typeCode == code_ + (i == 0 ? 1 : 0), "type %zu is %s", i, code.c_str());
            checks_.Expect(info.productId == code_, "type %s has product id %s", code.c_str(),
                           CodeText(info.productId).c_str());
            checks_.Expect(info.inputChannels == channels && info.outputChannels == channels,
                           "type %s has %d in and %d out", code.c_str(), int(info.inputChannels),
                           int(info.outputChannels));
            if (!options_.expectName.empty())
                checks_.Expect(options_.expectName == info.name, "type %s is named \"%s\"", code.c_str(), info.name);
            if (options_.expectCategory >= 0)
                checks_.Expect(info.category == uint32_t(options_.expectCategory), "type %s has category 0x%x",
                               code.c_str(), unsigned(info.category));
            const std::vector<int32_t> attributes(info.attributes, info.attributes + info.attributeCount);
            // The attribute list must match these three values exactly and in this order.
            checks_.Expect(attributes == std::vector<int32_t>({8, 48, 29}), "type %s has %d attributes", code.c_str(),
                           int(info.attributeCount));
            checks_.Expect(info.typeSetting == 6, "type %s has setting %d", code.c_str(), int(info.typeSetting));
        }
    }
    checks_.End();
}

// The call's result is ignored. On failure the count stays 0, so the loops over controls do
// nothing.
int32_t RTASHostSession::ControlCount(RTASInstance* instance) {
    int32_t count = 0;
    calls_->ControlCount(instance, &count);
    return count;
}

// Entry c - 1 holds control c, so entry 0 is the master bypass. The count is asked for again on
// each pass.
std::vector<int32_t> RTASHostSession::ControlValues(RTASInstance* instance) {
    std::vector<int32_t> values;
    for (int32_t c = 1; c <= ControlCount(instance); ++c) values.push_back(host_->ControlValue(instance, c));
    return values;
}

// Maps a real value onto the whole signed 32-bit raw range, clamped at the ends. The minimum gives
// floor(0.5) - 2^31 = INT32_MIN, and the maximum gives 4294967295 - 2^31 = INT32_MAX. The midpoint
// gives floor(2147483648) - 2^31 = 0.
int32_t RTASHostSession::RawForReal(const RTASControlInfo& info, double value) {
    const double x = std::clamp((value - info.minimum) / (info.maximum - info.minimum), 0.0, 1.0);
    return int32_t(std::floor(x * 4294967295.0 + 0.5) - 2147483648.0);
}

void RTASHostSession::CheckControls(RTASInstance* instance, int32_t channels) {
    checks_.Begin(channels == 1 ? "mono controls" : "stereo controls");
    RTASInstanceInfo info{};
    info.structSize = sizeof info;
    if (checks_.ExpectOk(calls_->InstanceInfo(instance, &info), "InstanceInfo"))
        checks_.Expect(info.inputChannels == channels && info.outputChannels == channels && info.bypassed == 0,
                       "instance of %d in / %d out, bypassed %d", int(info.inputChannels), int(info.outputChannels),
                       int(info.bypassed));
    const int32_t count = ControlCount(instance);
    // Control 1 is the master bypass; every later control is a parameter.
    params_ = count - 1;
    if (options_.expectParams >= 0)
        checks_.Expect(params_ == options_.expectParams, "%d controls for %d parameters", int(count),
                       int(options_.expectParams));
    for (int32_t c = 1; c <= count; ++c) {
        RTASControlInfo control{};
        control.structSize = sizeof control;
        if (!checks_.ExpectOk(calls_->ControlInfo(instance, c, &control), "ControlInfo")) continue;
        // Starts at -1, so a call that succeeds without writing fails both comparisons below.
        int16_t automatable = -1;
        checks_.ExpectOk(calls_->ControlCanAutomate(instance, c, &automatable), "ControlCanAutomate");
        if (c == 1) {
            checks_.Expect(control.id == CodeFromText("bypa") && control.masterBypass == 1 && control.continuous == 0 &&
                               std::strcmp(control.names, "Master Bypass\nMastrByp\nMByp\nByp") == 0,
                           "control 1 is %s, not the master bypass", CodeText(control.id).c_str());
            checks_.Expect(automatable == 1, "the master bypass cannot be automated");
            continue;
        }
        // Parameter controls must carry consecutive ids from this base: control 2 has the base,
        // control 3 the base + 1, and so on.
        checks_.Expect(control.id == 0x206C6420u + uint32_t(c - 2), "control %d has id %s", int(c),
                       CodeText(control.id).c_str());
        checks_.Expect(control.continuous == 1 && control.masterBypass == 0, "control %d is not continuous", int(c));
        checks_.Expect(control.maximum > control.minimum, "control %d has the range %g..%g", int(c), control.minimum,
                       control.maximum);
        checks_.Expect(automatable == control.automatable, "control %d automatable %d, answered %d", int(c),
                       int(control.automatable), int(automatable));
        checks_.Expect(host_->ControlValue(instance, c) == control.defaultRaw,
                       "control %d starts away from its default", int(c));
        if (channels == 2)
            checks_.Note("control %d \"%s\" %g..%g, default raw %d", int(c), control.names, control.minimum,
                         control.maximum, int(control.defaultRaw));
    }
    // The arrays are prefilled with markers. The module must report one meter per channel, zero
    // the first value and clip, and leave the entry just past its meters at 7.
    int32_t values[4] = {7, 7, 7, 7};
    char clips[4] = {1, 1, 1, 1};
    int32_t meters = 0;
    if (checks_.ExpectOk(calls_->GetMeters(instance, values, clips, 4, &meters), "GetMeters"))
        checks_.Expect(meters == channels && values[0] == 0 && clips[0] == 0 && values[channels] == 7, "%d meters",
                       int(meters));
    checks_.End();
}

bool RTASHostSession::Render(RTASInstance* instance, int32_t channels, int32_t frames, float amplitude, bool inPlace,
                             std::vector<float>* out, std::vector<std::vector<float>>* inputs) {
    // Each channel holds frames + kGuard samples, all kGuardValue; only the first frames get tone.
    std::vector<std::vector<float>> in(size_t(channels), std::vector<float>(size_t(frames + kGuard), kGuardValue));
    std::vector<std::vector<float>> output(size_t(channels), std::vector<float>(size_t(frames + kGuard), kGuardValue));
    // About 0.1309 radians per sample, which is 1 kHz at 48 kHz: 48 samples per cycle.
    const double step = 2.0 * 3.141592653589793 * 1000.0 / kSampleRate;
    for (int32_t i = 0; i < frames; ++i) {
        const float sample = amplitude * float(std::sin(phase_));
        phase_ += step;
        // Channel 0 gets the tone and every other channel its negation, so a swapped or mixed
        // channel would change the output.
        for (int32_t c = 0; c < channels; ++c) in[size_t(c)][size_t(i)] = c == 0 ? sample : -sample;
    }
    // phase_ carries across calls to keep consecutive blocks continuous; wrapping it stops it from
    // growing without bound.
    phase_ = std::fmod(phase_, 2.0 * 3.141592653589793);
    const std::vector<std::vector<float>> original = in;
    std::vector<float*> inPointers;
    std::vector<float*> outPointers;
    for (int32_t c = 0; c < channels; ++c) {
        inPointers.push_back(in[size_t(c)].data());
        // In place, the output pointers alias the inputs, so the module must read each sample
        // before overwriting it.
        outPointers.push_back(inPlace ? in[size_t(c)].data() : output[size_t(c)].data());
    }
    const int32_t result = calls_->Render(instance, inPointers.data(), channels, outPointers.data(), channels, frames);
    if (!checks_.ExpectOk(result, "Render")) return false;
    bool good = true;
    for (int32_t c = 0; c < channels; ++c) {
        const std::vector<float>& written = inPlace ? in[size_t(c)] : output[size_t(c)];
        // The guard tail is checked in both the written buffer and the input, so a stray write
        // into either is caught.
        for (int32_t g = 0; g < kGuard; ++g)
            good &= checks_.Expect(
                written[size_t(frames + g)] == kGuardValue && in[size_t(c)][size_t(frames + g)] == kGuardValue,
                "rendering wrote beyond the block (channel %d)", int(c));
        for (int32_t i = 0; i < frames; ++i)
            good &= checks_.Expect(std::isfinite(written[size_t(i)]), "sample %d of channel %d is not finite", int(i),
                                   int(c));
        // Out of place, the input must come back unchanged; in place it was meant to be
        // overwritten.
        if (!inPlace) good &= checks_.Expect(in[size_t(c)] == original[size_t(c)], "rendering changed an input");
        // Stops at the first bad channel rather than logging the same fault for every channel.
        if (!good) break;
    }
    if (out != nullptr) {
        const std::vector<float>& written = inPlace ? in[0] : output[0];
        // Only channel 0's frames are appended, so repeated calls build one continuous signal.
        out->insert(out->end(), written.begin(), written.begin() + frames);
    }
    // The copy taken before rendering, so callers can compare output with the true input even in
    // place.
    if (inputs != nullptr) *inputs = original;
    return good;
}

void RTASHostSession::CheckRendering(RTASInstance* instance, int32_t channels) {
    checks_.Begin(channels == 1 ? "mono rendering" : "stereo rendering");
    // Odd-numbered blocks render in place, so both buffer layouts alternate over one continuous
    // tone.
    for (int32_t block = 0; block < 8; ++block) Render(instance, channels, kBlock, 0.25f, block % 2 == 1, nullptr);
    Render(instance, channels, 1000, 0.25f, false, nullptr);  // longer than the host's quantum
    Render(instance, channels, 1, 0.25f, false, nullptr);

    // Master bypass: after the first block (which fades), the input comes
    // out unchanged, in place or not.
    checks_.ExpectOk(calls_->SetControlValue(instance, 1, 1), "switching the master bypass on");
    // This block carries the bypass fade, so it is rendered without being compared.
    Render(instance, channels, kBlock, 0.25f, false, nullptr);
    for (int32_t block = 0; block < 4; ++block) {
        std::vector<float> out;
        std::vector<std::vector<float>> in;
        const bool inPlace = block % 2 == 1;
        if (!Render(instance, channels, kBlock, 0.25f, inPlace, &out, &in)) break;
        // out holds kBlock samples, so std::equal compares only that many samples of the guarded
        // input copy.
        checks_.Expect(std::equal(out.begin(), out.end(), in[0].begin()), "bypassed block %d%s is not the input",
                       int(block), inPlace ? " (in place)" : "");
    }
    checks_.ExpectOk(calls_->SetControlValue(instance, 1, 0), "switching the master bypass off");
    // One block after switching bypass off lets the module fade back in under the rendering
    // checks.
    Render(instance, channels, kBlock, 0.25f, false, nullptr);
    checks_.End();
}

// Parses "param:at:text", where at is min, default or max. For example, "3:max:+6.0 dB" gives
// parameter 3, at "max", text "+6.0 dB". The text is everything after the second colon and may
// itself hold colons. On any failure the function returns false and out is left untouched.
bool ParseValueTextCheck(const std::string& spec, ValueTextCheck* out) {
    const size_t first = spec.find(':');
    const size_t second = first == std::string::npos ? first : spec.find(':', first + 1);
    // Needs two colons and a non-empty parameter field.
    if (second == std::string::npos || first == 0) return false;
    ValueTextCheck check;
    char* end = nullptr;
    check.param = int32_t(std::strtol(spec.c_str(), &end, 10));
    check.at = spec.substr(first + 1, second - first - 1);
    check.text = spec.substr(second + 1);
    // The number must end exactly at the first colon, so "3x:min:..." is refused, as is a negative
    // number.
    if (end != spec.c_str() + first || check.param < 0) return false;
    if (check.at != "min" && check.at != "default" && check.at != "max") return false;
    *out = check;
    return true;
}

// The host shows a control's value by the text the module gives for it.
void RTASHostSession::CheckValueTexts(RTASInstance* instance) {
    if (options_.valueTexts.empty()) return;
    checks_.Begin("value texts");
    for (const ValueTextCheck& check : options_.valueTexts) {
        // Parameters count from 0 and control 1 is the bypass, so parameter p is control p + 2.
        const int32_t control = check.param + 2;
        RTASControlInfo info{};
        info.structSize = sizeof info;
        if (!checks_.ExpectOk(calls_->ControlInfo(instance, control, &info), "ControlInfo")) continue;
        // min and max use the ends of the raw range; default uses the raw value the module
        // reports.
        const int32_t raw = check.at == "min" ? INT32_MIN : check.at == "max" ? INT32_MAX : info.defaultRaw;
        // Starts empty, so a call that succeeds without writing compares as the empty string.
        char text[256] = "";
        if (!checks_.ExpectOk(calls_->ControlValueText(instance, control, raw, text, sizeof text), "ControlValueText"))
            continue;
        checks_.Expect(check.text == text, "parameter %d at its %s reads \"%s\", not \"%s\"", int(check.param),
                       check.at.c_str(), text, check.text.c_str());
    }
    checks_.End();
}

double RTASHostSession::SettledLevel(RTASInstance* instance, int32_t channels) {
    std::vector<float> out;
    // Two seconds: glides and the slowest release of a compressor come to rest.
    for (int32_t block = 0; block < 3000; ++block) Render(instance, channels, kBlock, 0.01f, false, nullptr);
    // Then 150 blocks, 4800 frames or 0.1 s of channel 0, are measured. The input amplitude of
    // 0.01 keeps the tone at about -43 dB.
    for (int32_t block = 0; block < 150; ++block) Render(instance, channels, kBlock, 0.01f, false, &out);
    return Decibels(out);
}

void RTASHostSession::CheckGain(RTASInstance* instance, int32_t channels) {
    if (options_.gainParam < 0) return;
    checks_.Begin(channels == 1 ? "mono gain control" : "stereo gain control");
    const int32_t control = options_.gainParam + 2;
    RTASControlInfo info{};
    info.structSize = sizeof info;
    if (checks_.ExpectOk(calls_->ControlInfo(instance, control, &info), "ControlInfo of the gain")) {
        const int32_t before = host_->ControlValue(instance, control);
        // Inverse of RawForReal: raw INT32_MIN gives the minimum, and raw 0 gives minimum + range
        // × 2147483648 / 4294967295, which is just above the midpoint.
        const double baseDb =
            info.minimum + (info.maximum - info.minimum) * (double(before) + 2147483648.0) / 4294967295.0;
        const double level = SettledLevel(instance, channels);
        // Clearing here means the answer check below sees only the events raised since the gain
        // was moved.
        host_->ClearEvents();
        // A target beyond the control's range is clamped by RawForReal, and the output then
        // changes by less than gainDb.
        checks_.ExpectOk(calls_->SetControlValue(instance, control, RawForReal(info, baseDb + options_.gainDb)),
                         "moving the gain control");
        const double raised = SettledLevel(instance, channels);
        checks_.Note("%.2f dB at %.1f dB gain, %.2f dB at %.1f dB", level, baseDb, raised, baseDb + options_.gainDb);
        // The output level must move by the requested gain within 0.25 dB.
        checks_.Expect(std::fabs(raised - level - options_.gainDb) < 0.25,
                       "raising the gain control by %.1f dB changed the output by %.2f dB", options_.gainDb,
                       raised - level);
        checks_.Expect(host_->EventsStartingWith("answer").empty(), "the module failed the host's answers");
        // Restores the raw value read before, so later checks start from the same setting.
        checks_.ExpectOk(calls_->SetControlValue(instance, control, before), "moving the gain control back");
    }
    checks_.End();
}

void RTASHostSession::CheckMovingControls(RTASInstance* instance) {
    checks_.Begin("moving controls");
    const std::vector<int32_t> defaults = ControlValues(instance);
    host_->ClearEvents();
    for (int32_t c = 2; c <= ControlCount(instance); ++c) {
        // Each parameter goes through both extremes, values around zero, and finally its own
        // default, so every control ends where it started.
        for (int32_t raw : {INT32_MIN, INT32_MAX, -1, 0, 1, defaults[size_t(c - 1)]}) {
            checks_.ExpectOk(calls_->SetControlValue(instance, c, raw), "SetControlValue");
            checks_.Expect(host_->ControlValue(instance, c) == raw, "control %d does not hold %d", int(c), int(raw));
            // A block is rendered after each value, so the module processes every setting it is
            // given.
            Render(instance, 2, kBlock, 0.25f, false, nullptr);
        }
    }
    checks_.Expect(ControlValues(instance) == defaults, "the controls did not come back to their defaults");
    // Events were cleared before the loop, and values set by the host must not be reported back to
    // it.
    checks_.Expect(host_->events.empty(), "host changes were reported back to the host (%zu calls)",
                   host_->events.size());
    checks_.End();
}

void RTASHostSession::CheckChunks(RTASInstance* instance) {
    checks_.Begin("chunks");
    int32_t count = 0;
    checks_.ExpectOk(calls_->ChunkCount(instance, &count), "ChunkCount");
    checks_.Expect(count == 2, "%d chunks", int(count));
    uint32_t ids[2] = {0, 0};
    char name[64];
    // At most two ids are read, so an unexpected count cannot overrun ids.
    for (int32_t i = 0; i < std::min(count, int32_t(2)); ++i)
        checks_.ExpectOk(calls_->ChunkInfo(instance, i, &ids[i], name, sizeof name), "ChunkInfo");
    checks_.Expect(ids[0] == kControlsState && ids[1] == code_, "chunks %s and %s", CodeText(ids[0]).c_str(),
                   CodeText(ids[1]).c_str());

    // Every parameter control somewhere other than its default.
    for (int32_t c = 2; c <= ControlCount(instance); ++c)
        calls_->SetControlValue(instance, c, int32_t(uint32_t(c) * 0x2F1E3D5Bu));
    calls_->SetControlValue(instance, 1, 1);
    int32_t result = RTAS_OK;
    const std::vector<uint8_t> state = host_->SaveChunk(instance, kControlsState, &result);
    checks_.ExpectOk(result, "saving the controls state");
    // For example, three parameters give 56 + 4 + 48 = 108 bytes.
    checks_.Expect(int32_t(state.size()) == 56 + 4 + 16 * params_, "controls state of %zu bytes", state.size());
    const std::vector<uint8_t> own = host_->SaveChunk(instance, code_, &result);
    checks_.ExpectOk(result, "saving the own chunk");
    checks_.Expect(own.size() == 56, "own chunk of %zu bytes", own.size());

    RTASInstance* restored = host_->Create(code_, int32_t(kSampleRate), &result);
    if (checks_.Expect(restored != nullptr, "a second instance could not be made (%d)", int(result))) {
        // The own chunk is restored before the controls state, which then sets the final control
        // values.
        checks_.ExpectOk(host_->RestoreChunk(restored, code_, own), "restoring the own chunk");
        checks_.ExpectOk(host_->RestoreChunk(restored, kControlsState, state), "restoring the controls state");
        std::vector<int32_t> expected = ControlValues(instance);
        expected[0] = 0;  // the master bypass is not saved
        checks_.Expect(ControlValues(restored) == expected, "the restored instance has other control values");
        // Saving again must reproduce both records byte for byte, so the save-restore round trip
        // loses nothing.
        checks_.Expect(host_->SaveChunk(restored, kControlsState) == state, "the controls state saved again differs");
        checks_.Expect(host_->SaveChunk(restored, code_) == own, "the own chunk saved again differs");
        int32_t equal = 0;
        checks_.ExpectOk(calls_->CompareChunk(restored, kControlsState, state.data(), int32_t(state.size()), &equal),
                         "CompareChunk");
        checks_.Expect(equal == 1, "the restored state does not compare equal");

        // Crafted records change nothing.
        const std::vector<int32_t> before = ControlValues(restored);
        std::vector<uint8_t> bad = state;
        const int32_t small = 40;
        // The first four bytes hold the record's size in host byte order. Each crafted copy below
        // changes only that size, or the length together with it.
        std::memcpy(bad.data(), &small, 4);
        checks_.Expect(host_->RestoreChunk(restored, kControlsState, bad) == RTAS_ERR_BAD_CHUNK,
                       "a record size below the header was taken");
        bad = state;
        // With three parameters the 108-byte record would claim 208 bytes.
        const int32_t large = int32_t(bad.size()) + 100;
        std::memcpy(bad.data(), &large, 4);
        checks_.Expect(host_->RestoreChunk(restored, kControlsState, bad) == RTAS_ERR_BAD_CHUNK,
                       "a record claiming more bytes than given was taken");
        bad = state;
        // Three bytes are cut and the size field set to the new length, so only the body is short.
        bad.resize(bad.size() - 3);
        const int32_t cut = int32_t(bad.size());
        std::memcpy(bad.data(), &cut, 4);
        checks_.Expect(host_->RestoreChunk(restored, kControlsState, bad) == RTAS_ERR_BAD_CHUNK,
                       "a truncated controls state was taken");
        // Only 30 bytes are passed, fewer than a record header.
        checks_.Expect(calls_->SetChunk(restored, kControlsState, state.data(), 30) == RTAS_ERR_BAD_CHUNK,
                       "a record without its header was taken");
        checks_.Expect(ControlValues(restored) == before, "a refused record changed controls");
        checks_.ExpectOk(host_->Delete(restored), "deleting the restored instance");
    }
    // Switches the bypass back off on the original instance; its parameter controls keep the
    // scattered values.
    calls_->SetControlValue(instance, 1, 0);
    checks_.End();
}

void RTASHostSession::CheckEditor(RTASInstance* instance) {
    checks_.Begin("editor");
    RTASRect size{};
    if (!checks_.ExpectOk(calls_->ViewSize(instance, &size), "ViewSize")) {
        checks_.End();
        return;
    }
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    // The view must sit at the origin and have a positive size.
    checks_.Expect(size.top == 0 && size.left == 0 && width > 0 && height > 0, "view of %d x %d at %d, %d", width,
                   height, int(size.left), int(size.top));
    checks_.Note("view is %d x %d pixels", width, height);
    checks_.ExpectOk(calls_->OpenView(instance), "OpenView");

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    // The return value is ignored; the window creation below is what gets checked.
    RegisterClassA(&windowClass);
    RECT frame = {0, 0, width, height};
    // Grows the frame so the window's client area matches the view size.
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, kWindowClass, "Tolvenar RTAS test host", WS_OVERLAPPEDWINDOW, 0, 0,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!checks_.Expect(window != nullptr, "could not create the host's window")) {
        calls_->CloseView(instance);
        checks_.End();
        return;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    // The module must place a child in the host's window, with the editor window inside that
    // child. Mouse messages go to the editor.
    if (checks_.ExpectOk(calls_->SetViewPort(instance, window), "SetViewPort")) {
        HWND child = GetWindow(window, GW_CHILD);
        checks_.Expect(child != nullptr, "no child window in the host's window");
        HWND editor = child != nullptr ? GetWindow(child, GW_CHILD) : nullptr;
        checks_.Expect(editor != nullptr, "no editor window in the child window");
        // Six idle ticks with about 45 ms of message pumping each let the editor set itself up
        // before drawing.
        for (int tick = 0; tick < 6; ++tick) {
            calls_->Idle(instance);
            PumpWindowMessages(45);
        }
        const RTASRect all{0, 0, int16_t(height), int16_t(width)};
        checks_.ExpectOk(calls_->DrawView(instance, &all), "DrawView");

        // A gesture on the control of the gain (or of the first parameter):
        // found by asking the module which control lies under each point.
        const int32_t target = (options_.gainParam >= 0 ? options_.gainParam : 0) + 2;
        int32_t hitX = -1;
        int32_t hitY = -1;
        std::set<int32_t> found;
        // Samples the view every 3 pixels and asks the module which control lies under each point,
        // remembering the first point on the target.
        for (int32_t y = 0; y < height; y += 3) {
            for (int32_t x = 0; x < width; x += 3) {
                int32_t control = 0;
                calls_->ControlAtPoint(instance, Point(x, y), &control);
                if (control != 0) found.insert(control);
                if (control == target && hitX < 0) {
                    hitX = x + 6 < width ? x + 6 : x;  // a little inside the control
                    hitY = y + 6 < height ? y + 6 : y;
                }
            }
        }
        checks_.Note("controls found under the editor: %zu", found.size());
        checks_.Expect(found.count(1) == 0, "a point gave the master bypass");
        if (checks_.Expect(hitX >= 0, "no point of the editor gives control %d", int(target)) && editor != nullptr) {
            int32_t check = 0;
            calls_->ControlAtPoint(instance, Point(hitX, hitY), &check);
            // If the offset point misses the control, the gesture goes back to the point that was
            // first found.
            if (check != target) hitX -= 6, hitY -= 6;
            const int32_t before = host_->ControlValue(instance, target);
            host_->ClearEvents();
            SendMessageA(editor, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hitX, hitY));
            // Drags upward 4 pixels per step, 24 pixels in all, pumping messages between moves so
            // the module can react.
            for (int step = 1; step <= 6; ++step) {
                SendMessageA(editor, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(hitX, hitY - 4 * step));
                PumpWindowMessages(10);
            }
            SendMessageA(editor, WM_LBUTTONUP, 0, MAKELPARAM(hitX, hitY - 24));
            PumpWindowMessages(60);
            const std::vector<std::string>& events = host_->events;
            const std::string touch = "touch " + std::to_string(target);
            const std::string release = "release " + std::to_string(target);
            const std::string set = "set " + std::to_string(target) + " ";
            // The host must see a touch of the target first, its release last, and only set events
            // for that control in between, with at least three events in all.
            bool ordered = events.size() >= 3 && events.front() == touch && events.back() == release;
            for (size_t i = 1; ordered && i + 1 < events.size(); ++i) ordered = events[i].rfind(set, 0) == 0;
            std::string list;
            for (const std::string& event : events) list += " [" + event + "]";
            checks_.Expect(ordered, "the gesture told the host:%s", list.c_str());
            checks_.Expect(host_->ControlValue(instance, target) != before, "the gesture left control %d as it was",
                           int(target));
            checks_.Note("gesture at %d, %d: %zu host calls", int(hitX), int(hitY), events.size());
        }

        // Redraws after the gesture so the screenshot shows the moved control.
        InvalidateRect(window, nullptr, TRUE);
        calls_->DrawView(instance, &all);
        PumpWindowMessages(150);
        if (!options_.screenshotPath.empty()) {
            std::string error;
            if (CaptureWindowPng(window, options_.screenshotPath, &error))
                checks_.Note("screenshot written to %s", options_.screenshotPath.c_str());
            else
                checks_.Fail("screenshot: %s", error.c_str());
        }
        // Hiding the view must remove the module's child window from the host's window.
        checks_.ExpectOk(calls_->SetViewPort(instance, nullptr), "SetViewPort(null)");
        PumpWindowMessages(20);
        checks_.Expect(GetWindow(window, GW_CHILD) == nullptr, "a window stayed in the host's window after hiding");
        // Shown again, then closed while shown.
        checks_.ExpectOk(calls_->SetViewPort(instance, window), "SetViewPort again");
        checks_.Expect(GetWindow(window, GW_CHILD) != nullptr, "showing the view again made no window");
        PumpWindowMessages(20);
    }
    checks_.ExpectOk(calls_->CloseView(instance), "CloseView");
    PumpWindowMessages(20);
    checks_.Expect(GetWindow(window, GW_CHILD) == nullptr, "a window stayed in the host's window after closing");
    DestroyWindow(window);
    checks_.End();
}

void RTASHostSession::CheckBadCalls(RTASInstance* instance) {
    checks_.Begin("bad calls");
    int32_t count = 0;
    // A null instance and a zeroed buffer that no instance came from must both be refused as
    // unknown instances.
    checks_.Expect(calls_->ControlCount(nullptr, &count) == RTAS_ERR_NO_INSTANCE, "a null instance was taken");
    uint32_t foreign[32] = {};
    checks_.Expect(calls_->ControlCount(reinterpret_cast<RTASInstance*>(foreign), &count) == RTAS_ERR_NO_INSTANCE,
                   "a foreign instance was taken");
    // Control 0 and control 10000 are outside the control numbers, which start at 1.
    checks_.Expect(calls_->SetControlValue(instance, 0, 0) == RTAS_ERR_UNKNOWN_CONTROL, "control 0 was taken");
    checks_.Expect(calls_->SetControlValue(instance, 10000, 0) == RTAS_ERR_UNKNOWN_CONTROL, "control 10000 was taken");
    std::vector<float> samples(64);
    // The same pointer array serves as input and output. The second channel is null here, then set
    // to the second half of the 64-sample buffer.
    float* channels[2] = {samples.data(), nullptr};
    checks_.Expect(calls_->Render(instance, channels, 2, channels, 2, 32) == RTAS_ERR_BAD_ARGUMENT,
                   "a null channel was taken");
    channels[1] = samples.data() + 32;
    checks_.Expect(calls_->Render(instance, channels, 1, channels, 2, 32) == RTAS_ERR_BAD_ARGUMENT,
                   "too few input channels were taken");
    checks_.Expect(calls_->Render(instance, channels, 2, channels, 2, -5) == RTAS_ERR_BAD_ARGUMENT,
                   "a negative frame count was taken");
    // 1 << 20 frames is 1048576, far beyond the 32 floats per channel, so the call must refuse
    // before touching any samples.
    checks_.Expect(calls_->Render(instance, channels, 2, channels, 2, 1 << 20) == RTAS_ERR_BAD_ARGUMENT,
                   "an oversized block was taken");
    std::vector<uint8_t> record(200, 0);
    checks_.Expect(calls_->GetChunk(instance, CodeFromText("none"), record.data(), 200) == RTAS_ERR_UNKNOWN_CHUNK,
                   "an unknown chunk was written");
    RTASInstance* none = nullptr;
    checks_.Expect(calls_->CreateInstance(CodeFromText("none"), nullptr, 48000, &none) == RTAS_ERR_UNKNOWN_TYPE,
                   "an unknown type was created");
    // Uses the real stereo code, so only the negative rate can cause the refusal.
    checks_.Expect(calls_->CreateInstance(code_, nullptr, -48000, &none) == RTAS_ERR_BAD_ARGUMENT,
                   "a negative sample rate was taken");
    checks_.End();
}

void RTASHostSession::Unload() {
    // The host is closed before the library is freed, because closing still calls into the
    // module's code.
    if (host_) {
        checks_.Begin("close");
        host_->Close();
        host_.reset();
        checks_.End();
    }
    if (module_ != nullptr) {
        checks_.Begin("unload");
        // module_ is cleared even when FreeLibrary fails, so the library is never freed twice.
        checks_.Expect(FreeLibrary(module_) != 0, "FreeLibrary failed");
        module_ = nullptr;
        checks_.End();
    }
}
