/*
 * Runs a VST 2 plug-in through the checks a demanding host would make, writing each result to a
 * HostReport. Run loads the module through HostModule. CheckRecord creates the main instance and
 * stores it in main_, with its parameter count in paramCount_, and only then do the other checks
 * run, in a fixed order, each framed by Begin and End. RenderBlock sends blocks through guarded
 * buffers and keeps phase_ between calls, so one sine continues from block to block. NewInstance
 * and CloseInstance make and close extra instances at 44100 Hz with 512-frame blocks. Checks that
 * count the plug-in's requests to the host clear HostModule's shared log first.
 */
#include "tools/vsthost/HostSession.h"

#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "tools/vsthost/GuardedBuffer.h"
#include "tools/hostsupport/HostSupport.h"
#include "tools/hostsupport/Screenshot.h"

namespace {

namespace op = vst2::PlugOp;
constexpr double kPi = 3.14159265358979323846;
// NaN and the infinities are fed to parameters and to samples. A test such as !(x >= 0 && x <= 1)
// is written negated so that a NaN result fails too.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int32_t kParamTextRoom = 32;     // parameter texts: 31 characters and the terminator
constexpr int32_t kIdentityTextRoom = 64;  // effect, vendor and product strings
constexpr const char* kWindowClass = "TolvenarTestHostWindow";

// Counter ticks are turned into milliseconds with the counter's frequency. For example, 30000
// ticks at 10 MHz are 3 ms.
double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

// A zero byte must lie within the first room bytes. The search stops there, so it never reads into
// the guard bytes after the text.
bool Terminated(const char* text, size_t room) { return std::memchr(text, 0, room) != nullptr; }

// A snapshot of the process, taken before and after the many-instance run; the check compares the
// two.
struct ProcessCounts {
    SIZE_T heapBytes = 0;     // bytes in use in every heap of the process
    SIZE_T committed = 0;     // the system's count of private committed bytes
    DWORD handles = 0;
    int32_t messageWindows = 0;
};

SIZE_T HeapBytesInUse() {
    HANDLE heaps[256];
    // GetProcessHeaps returns how many heaps exist even when that is more than fit in the array,
    // so the count is clamped and only the first 256 heaps are walked.
    const DWORD count = std::min<DWORD>(GetProcessHeaps(256, heaps), 256);
    SIZE_T total = 0;
    for (DWORD i = 0; i < count; ++i) {
        // Each heap is locked while it is walked so its entries cannot change during the walk.
        // Only busy entries count, so free blocks and the heap's own overhead are left out.
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

// The system's handle count, or (where it answers 0, as Wine does) the
// handles found valid among the first 64k handle values.
DWORD HandleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count > 0) return count;
    count = 0;
    // Handle values are multiples of 4, so 16383 candidates from 4 to 65532 are probed, and each
    // one the system reports information for is counted.
    for (uintptr_t value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    }
    return count;
}

ProcessCounts CountProcess() {
    ProcessCounts counts;
    PROCESS_MEMORY_COUNTERS_EX memory = {};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                             sizeof memory))
        counts.committed = memory.PrivateUsage ? memory.PrivateUsage : memory.PagefileUsage;
    counts.heapBytes = HeapBytesInUse();
    counts.handles = HandleCount();
    // Only this process's own: other programs on the same desktop (tests run
    // side by side) make and drop message windows of their own meanwhile.
    const DWORD self = GetCurrentProcessId();
    // With HWND_MESSAGE as the parent, the enumeration goes through message-only windows instead
    // of top-level ones.
    for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
         window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == self) ++counts.messageWindows;
    }
    return counts;
}

std::string FourCCText(int32_t code) {
    const uint32_t v = uint32_t(code);
    // The highest byte comes first, so a code whose bytes run 0x61 0x62 0x63 0x64 from high to low
    // reads "abcd". A zero byte ends the text early.
    const char text[5] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v), 0};
    return text;
}

// The largest |a[i] - b[i]| over two renders of one length, and where it lies.
double LargestDifference(const std::vector<double>& a, const std::vector<double>& b, size_t* at) {
    // Only the shorter length is compared. Identical renders leave worst at 0 and at at 0, and
    // 20·log10(0) then gives minus infinity, which passes every "< limit" test.
    double worst = 0.0;
    *at = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double difference = std::fabs(a[i] - b[i]);
        // Written negated so that a NaN difference also takes the place of the running worst.
        if (!(difference <= worst)) {
            worst = difference;
            *at = i;
        }
    }
    return worst;
}

}  // namespace

HostSession::HostSession(const HostOptions& options, HostReport& report)
    : options_(options), report_(report), module_(report) {}

intptr_t HostSession::Dispatch(IVSTEffectRecord* record, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                               float opt) {
    // The record is not checked for null: every caller passes a live instance, either main_ or one
    // from NewInstance.
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

bool HostSession::Run() {
    // Memory for 65536 logged requests is taken at the start, so the log seldom reallocates while
    // the checks run, and least of all between the two memory counts of the many-instance check.
    HostModule::Calls().reserve(1 << 16);
    // A host has its windows and drawing up before it loads plug-ins; the
    // first use of the system's drawing is slow and is not the plug-in's.
    HDC screen = CreateCompatibleDC(nullptr);
    if (screen) DeleteDC(screen);
    report_.Begin("load");
    // The registry value is written before the load, so the module finds it while loading.
    if (!options_.installDir.empty() && !WriteInstallDirValue(options_.installDir))
        report_.FailPlain("could not write the registry value InstallDir = %s", options_.installDir.c_str());
    const LARGE_INTEGER loadStart = Now();
    const bool loaded = module_.Load(options_.modulePath);
    // Only LoadLibrary and the entry-point lookups are timed; the time goes into a note and is
    // never judged.
    const double loadMs = Milliseconds(loadStart, Now());
    report_.End();
    // false only when the module could not be used at all. After this point every failure goes to
    // the report and Run returns true.
    if (!loaded) return false;
    report_.Note("module loaded in %.1f ms", loadMs);

    // CheckExports returns true whatever it finds, so wrong exports are reported and the instance
    // checks still run.
    if (CheckExports()) {
        CheckRecord();
        // main_ stays null when VSTPluginMain returned no record; then only the unload follows.
        if (main_ != nullptr) {
            CheckIdentity();
            CheckOpen();
            CheckSpeakers();
            CheckParameters();
            CheckRendering();
            CheckBadSamples();
            CheckRestart();
            CheckChunks();
            CheckMidi();
            CheckEditor();
            // The sine render runs only when its output is to be written or compared.
            if (!options_.renderOut.empty() || !options_.references.empty()) RenderSine();
            CheckBadRequests();
            // The main instance is closed, and main_ nulled, before the many-instance check takes
            // its first counts.
            CloseInstance(main_);
            CheckManyInstances();
        }
    }
    report_.Begin("unload");
    module_.Unload();
    report_.End();
    return true;
}

bool HostSession::CheckExports() {
    report_.Begin("exports");
    const std::vector<std::string> names = module_.ExportNames();
    std::vector<std::string> sorted = names;
    // The list is sorted before comparing, so export order does not matter. Any extra export,
    // including the summary of ordinal-only exports, makes the list differ.
    std::sort(sorted.begin(), sorted.end());
    const std::vector<std::string> expected = {"VSTPluginMain@1", "main@2"};
    if (sorted != expected) {
        std::string list;
        for (const std::string& name : names) list += " " + name;
        report_.FailPlain("exports are%s; expected exactly VSTPluginMain@1 and main@2", list.c_str());
    }
    report_.End();
    return true;
}

void HostSession::CheckRecord() {
    report_.Begin("record");
    const LARGE_INTEGER start = Now();
    IVSTEffectRecord* record = module_.Create();
    // Only the first creation through VSTPluginMain is timed.
    const double createMs = Milliseconds(start, Now());
    if (record == nullptr) {
        report_.FailPlain("VSTPluginMain returned no effect record");
        report_.End();
        return;
    }
    // Reported, never judged: speed is the benchmarks' business (bench/vst).
    report_.Note("first instance created in %.1f ms", createMs);
    // Checks on the record itself have no dispatcher request; opcode -1 makes them read as
    // "callback" with zero arguments.
    const HostRequest entry = Request(-1);
    report_.Expect(record->magic == vst2::kRecordMagic, entry, "magic is not VstP");
    report_.Expect(record->object != nullptr, entry, "object field is null");
    report_.Expect(record->dispatcher && record->processFloat && record->processDouble && record->processAdding &&
                       record->setParameter && record->getParameter,
                   entry, "a callback of the record is null");
    const int32_t required = vst2::kFlagReplacing | vst2::kFlagChunks | vst2::kFlagDoubleReplacing;
    // All three flags must be set; other bits in flags are not judged.
    if ((record->flags & required) != required) report_.Fail(entry, "flags 0x%x lack 0x%x", record->flags, required);
    report_.Expect(record->inputCount == 2 && record->outputCount == 2, entry, "not 2 inputs and 2 outputs");
    report_.Expect(record->ioRatio == 1.0f, entry, "input/output ratio is not 1.0");
    report_.Expect(record->programCount >= 0 && record->paramCount >= 0, entry, "negative counts");
    if (!options_.expectId.empty() && FourCCText(record->uniqueId) != options_.expectId)
        report_.Fail(entry, "unique id '%s', expected '%s'", FourCCText(record->uniqueId).c_str(),
                     options_.expectId.c_str());
    if (options_.expectParams >= 0 && record->paramCount != options_.expectParams)
        report_.Fail(entry, "%d parameters, expected %d", record->paramCount, options_.expectParams);
    // The log has been empty since Run began, so any request during the entry call shows here.
    if (!HostModule::Calls().empty()) report_.FailPlain("the plug-in called the host while it was created");

    // The instance from main must be a separate object with the same id and flags. It is closed at
    // once.
    IVSTEffectRecord* viaMain = module_.Create(true);
    if (viaMain == nullptr) {
        report_.FailPlain("main returned no effect record");
    } else {
        report_.Expect(viaMain != record && viaMain->object != record->object, entry,
                       "main returned the same instance as VSTPluginMain");
        report_.Expect(viaMain->uniqueId == record->uniqueId && viaMain->flags == record->flags, entry,
                       "main's instance differs from VSTPluginMain's");
        CloseInstance(viaMain);
    }
    // The count is also given to HostModule, so Callback can judge parameter indices in automation
    // and gestures. main_ is set last, so an early return leaves it null.
    paramCount_ = record->paramCount;
    HostModule::SetParamCount(paramCount_);
    main_ = record;
    report_.End();
}

void HostSession::CheckIdentity() {
    report_.Begin("identity");
    struct Text {
        int32_t opcode;
        const std::string* expected;
    } texts[] = {{op::kGetEffectName, &options_.expectName}, {op::kGetVendorString, &options_.expectVendor},
                 {op::kGetProductString, nullptr}};
    for (const Text& text : texts) {
        GuardedBuffer<char> buffer(kIdentityTextRoom);
        const HostRequest request = Request(text.opcode, 0, 0, buffer.data());
        const intptr_t result = Dispatch(main_, text.opcode, 0, 0, buffer.data());
        report_.Expect(buffer.GuardIntact(), request, "wrote past the 64-byte buffer");
        report_.Expect(result == 1, request, "did not answer 1");
        // An unterminated text is not compared, since reading it as a string would run into the
        // guard bytes.
        if (!report_.Expect(Terminated(buffer.data(), kIdentityTextRoom), request, "text not terminated")) continue;
        if (text.expected && !text.expected->empty() && *text.expected != buffer.data())
            report_.Fail(request, "'%s', expected '%s'", buffer.data(), text.expected->c_str());
    }
    struct Fixed {
        int32_t opcode;
        intptr_t expected;
    } fixed[] = {{op::kIdentify, vst2::kIdentifyAnswer},
                 {op::kGetInterfaceVersion, vst2::kInterfaceVersion},
                 {op::kGetVendorVersion, main_->version},
                 {op::kGetCategory, vst2::kCategoryEffect}};
    for (const Fixed& f : fixed) {
        const intptr_t result = Dispatch(main_, f.opcode);
        if (result != f.expected)
            report_.Fail(Request(f.opcode), "answered %lld, expected %lld", static_cast<long long>(result),
                         static_cast<long long>(f.expected));
    }
    // Records the host hands over: pins, key names and program names, each guarded.
    for (int32_t opcode : {op::kGetInputProperties, op::kGetOutputProperties}) {
        // Three indices per direction. With two pins, index 2 lies past the end and must not be
        // answered 1, while indices 0 and 1 must be.
        for (int32_t index = 0; index < 3; ++index) {
            GuardedBuffer<IVSTPinProperties> pin(1);
            const HostRequest request = Request(opcode, index, 0, pin.data());
            const intptr_t result = Dispatch(main_, opcode, index, 0, pin.data());
            report_.Expect(pin.GuardIntact(), request, "wrote past the pin record");
            report_.Expect(Terminated(pin[0].label, sizeof pin[0].label), request, "pin label not terminated");
            const int32_t pins = opcode == op::kGetInputProperties ? main_->inputCount : main_->outputCount;
            if ((result == 1) != (index < pins)) report_.Fail(request, "answered %lld", static_cast<long long>(result));
        }
    }
    GuardedBuffer<IVSTKeyName> key(1);
    // The request asks for the name of a given key, so one is set. Only overrun and termination
    // are judged; the answer is ignored.
    key[0].keyNumber = 60;
    Dispatch(main_, op::kGetMidiKeyName, 0, 0, key.data());
    report_.Expect(key.GuardIntact() && Terminated(key[0].name, sizeof key[0].name),
                   Request(op::kGetMidiKeyName, 0, 0, key.data()), "key name overran or was not terminated");
    for (int32_t opcode : {op::kGetProgramName, op::kGetProgramNameAt}) {
        GuardedBuffer<char> name(25);  // the interface's program names: 24 characters and the terminator
        Dispatch(main_, opcode, 0, 0, name.data());
        report_.Expect(name.GuardIntact() && Terminated(name.data(), 25), Request(opcode, 0, 0, name.data()),
                       "program name overran or was not terminated");
    }
    // A writable array, because the request's pointer argument is not const.
    char canDo[] = "receiveVstTimeInfo";
    if (Dispatch(main_, op::kCanDo, 0, 0, canDo) != 1)
        report_.Fail(Request(op::kCanDo, 0, 0, canDo), "receiveVstTimeInfo is not 1");
    report_.End();
}

void HostSession::CheckOpen() {
    report_.Begin("open");
    // Cleared so the product-string count below covers only this open.
    HostModule::Calls().clear();
    Dispatch(main_, op::kOpen);
    if (HostModule::CallsOf(vst2::HostOp::kGetProductString) != 1)
        report_.FailPlain("open asked the host's product string %d times, expected once",
                          HostModule::CallsOf(vst2::HostOp::kGetProductString));
    // Sample rate, block size and activation come before the first block, in the order a host
    // sends them.
    Dispatch(main_, op::kSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(main_, op::kSetBlockSize, 0, 512);
    Dispatch(main_, op::kActivation, 0, 1);
    RenderBlock(main_, Render::Float, 512, 997.0, 44100.0, "first block after open");
    report_.End();
}

// The speaker arrangements a host sets and reads back: a stereo pair each
// way; the layouts the plug-in hands out name its channel counts. A mono
// input arrangement is taken too, and stereo again before rendering.
void HostSession::CheckSpeakers() {
    report_.Begin("speakers");
    IVSTSpeakerLayout stereo = {};
    stereo.channelCount = 2;
    IVSTSpeakerLayout mono = {};
    mono.channelCount = 1;
    // value carries the input layout and ptr the output layout. Mono is set first and stereo last,
    // so the instance renders in stereo afterwards.
    for (IVSTSpeakerLayout* input : {&mono, &stereo}) {
        const HostRequest request = Request(op::kSetSpeakerArrangement, 0, intptr_t(input), &stereo);
        if (Dispatch(main_, op::kSetSpeakerArrangement, 0, intptr_t(input), &stereo) != 1)
            report_.Fail(request, "a %d-channel input arrangement was refused", input->channelCount);
        RenderBlock(main_, Render::Float, 64, 997.0, 44100.0, "after a speaker arrangement");
    }
    // The plug-in writes a pointer to its own layout into each slot, so each slot is one guarded
    // pointer.
    GuardedBuffer<IVSTSpeakerLayout*> inputSlot(1);
    GuardedBuffer<IVSTSpeakerLayout*> outputSlot(1);
    const HostRequest request =
        Request(op::kGetSpeakerArrangement, 0, intptr_t(inputSlot.data()), outputSlot.data());
    report_.Expect(Dispatch(main_, op::kGetSpeakerArrangement, 0, intptr_t(inputSlot.data()), outputSlot.data()) == 1,
                   request, "did not answer 1");
    report_.Expect(inputSlot.GuardIntact() && outputSlot.GuardIntact(), request,
                   "wrote past the arrangement pointers");
    const IVSTSpeakerLayout* input = inputSlot[0];
    const IVSTSpeakerLayout* output = outputSlot[0];
    if (input == nullptr || output == nullptr)
        report_.Fail(request, "no arrangement handed out");
    else if (input->channelCount != main_->inputCount || output->channelCount != main_->outputCount)
        report_.Fail(request, "arrangements of %d and %d channels for %d inputs and %d outputs", input->channelCount,
                     output->channelCount, main_->inputCount, main_->outputCount);
    report_.End();
}

void HostSession::CheckParameters() {
    report_.Begin("parameters");
    // Cleared so that any automation request sent while the host sets parameters shows in the
    // check at the end.
    HostModule::Calls().clear();
    for (int32_t i = 0; i < paramCount_; ++i) {
        for (int32_t opcode : {op::kGetParamName, op::kGetParamLabel, op::kGetParamDisplay}) {
            GuardedBuffer<char> text(kParamTextRoom);
            const HostRequest request = Request(opcode, i, 0, text.data());
            Dispatch(main_, opcode, i, 0, text.data());
            report_.Expect(text.GuardIntact(), request, "wrote past the 32-byte buffer");
            report_.Expect(Terminated(text.data(), kParamTextRoom), request, "text not terminated");
            // Only the name must be non-empty; a label or display text may be empty.
            if (opcode == op::kGetParamName && text[0] == 0) report_.Fail(request, "empty parameter name");
        }
        // The starting value is kept and is the last position set, so the parameter ends where it
        // began.
        const float start = main_->getParameter(main_, i);
        if (!(start >= 0.0f && start <= 1.0f))
            report_.Fail(Request(-1, i), "get parameter answered %g, outside 0..1", double(start));
        // 1.7, -0.2 and NaN lie outside 0..1; whatever the plug-in keeps from them must still read
        // back inside 0..1. After each set, the value read is set again and must come back within
        // 1e-6.
        for (float position : {0.0f, 1.0f, 0.5f, 0.3f, 1.7f, -0.2f, kNaN, start}) {
            main_->setParameter(main_, i, position);
            const float stored = main_->getParameter(main_, i);
            if (!(stored >= 0.0f && stored <= 1.0f))
                report_.Fail(Request(-1, i, 0, nullptr, position), "after set, get answered %g", double(stored));
            // Setting what get answers must not move the parameter.
            main_->setParameter(main_, i, stored);
            const float again = main_->getParameter(main_, i);
            if (std::fabs(again - stored) > 1e-6f)
                report_.Fail(Request(-1, i, 0, nullptr, stored), "get answered %g, then %g after setting it",
                             double(stored), double(again));
        }
        GuardedBuffer<char> text(kParamTextRoom);
        // The parameter index travels in value and the value to format in opt; only overrun and
        // termination are judged.
        Dispatch(main_, op::kVendorSpecific, vst2::kVendorSpecificFormatValue, i, text.data(), 0.5f);
        report_.Expect(text.GuardIntact() && Terminated(text.data(), kParamTextRoom),
                       Request(op::kVendorSpecific, vst2::kVendorSpecificFormatValue, i, text.data(), 0.5f),
                       "value text overran or was not terminated");
    }
    // The bad indices are one below the range, one past the last parameter, and 2^30.
    for (int32_t bad : {-1, paramCount_, 1 << 30}) {
        main_->setParameter(main_, bad, 0.5f);
        if (main_->getParameter(main_, bad) != 0.0f)
            report_.Fail(Request(-1, bad), "get parameter of a missing index is not 0");
        GuardedBuffer<char> text(kParamTextRoom);
        // The '#' fill is made once for all three opcodes, so a text written by the first request
        // also fails the two after it.
        text.Fill('#');
        for (int32_t opcode : {op::kGetParamName, op::kGetParamLabel, op::kGetParamDisplay}) {
            Dispatch(main_, opcode, bad, 0, text.data());
            report_.Expect(text[0] == '#', Request(opcode, bad, 0, text.data()), "wrote a text for a missing index");
        }
        report_.Expect(Dispatch(main_, op::kCanBeAutomated, bad) == 0, Request(op::kCanBeAutomated, bad),
                       "a missing index is automatable");
    }
    // The log was cleared at the start of the check, so any automation request counted here came
    // while the host itself was setting parameters.
    if (!HostModule::Calls().empty() && HostModule::CallsOf(vst2::HostOp::kAutomate) > 0)
        report_.FailPlain("parameter changes from the host were reported back as automation");
    report_.End();
}

bool HostSession::RenderBlock(IVSTEffectRecord* record, Render mode, int32_t frames, double frequency,
                              double sampleRate, const char* what, std::vector<double>* output,
                              const float* inputSample) {
    const size_t n = size_t(frames);
    // step is radians per sample. At 997 Hz and 44100 Hz it is about 0.1420. Without given input
    // samples, the input is a 0.5 sine that starts at phase_.
    const double step = 2.0 * kPi * frequency / sampleRate;
    bool ok = true;
    auto sample = [&](size_t i) { return inputSample ? double(inputSample[i]) : 0.5 * std::sin(phase_ + step * double(i)); };
    // The frame count travels in value, so a failure names the block length.
    const HostRequest request = Request(-1, 0, frames);
    if (mode == Render::Double) {
        GuardedBuffer<double> in[2] = {GuardedBuffer<double>(n), GuardedBuffer<double>(n)};
        GuardedBuffer<double> out[2] = {GuardedBuffer<double>(n), GuardedBuffer<double>(n)};
        // Each channel gets its own guarded buffer, with the same signal on both.
        for (size_t i = 0; i < n; ++i) in[0][i] = in[1][i] = sample(i);
        double* ins[2] = {in[0].data(), in[1].data()};
        double* outs[2] = {out[0].data(), out[1].data()};
        record->processDouble(record, ins, outs, frames);
        for (int c = 0; c < 2; ++c) {
            // Guards are checked for every channel. The sample loop stops at the first failure, so
            // a bad block gives one message, not one per sample.
            ok &= report_.Expect(in[c].GuardIntact() && out[c].GuardIntact(), request, "double render overran");
            for (size_t i = 0; i < n && ok; ++i) {
                // Exact comparison holds because sample(i) gives the same value again: phase_ does
                // not move until the end of the block.
                if (in[c][i] != sample(i)) ok = report_.Expect(false, request, "double render changed its input");
                if (!std::isfinite(out[c][i])) ok = report_.Expect(false, request, "double render gave non-finite");
            }
        }
        // Output order: all of channel 0, then all of channel 1.
        if (output) {
            output->assign(out[0].data(), out[0].data() + n);
            output->insert(output->end(), out[1].data(), out[1].data() + n);
        }
    } else {
        GuardedBuffer<float> in[2] = {GuardedBuffer<float>(n), GuardedBuffer<float>(n)};
        GuardedBuffer<float> out[2] = {GuardedBuffer<float>(n), GuardedBuffer<float>(n)};
        for (size_t i = 0; i < n; ++i) in[0][i] = in[1][i] = float(sample(i));
        // Outputs for the adding render start at 0.25, since that render adds into them. Only
        // finite results are judged, not the sum.
        for (int c = 0; c < 2; ++c) out[c].Fill(mode == Render::Adding ? 0.25f : 0.0f);
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        if (mode == Render::FloatInPlace) {
            // In place, the input buffers serve as outputs too, so results come from them and the
            // unchanged-input test is skipped.
            record->processFloat(record, ins, ins, frames);
        } else if (mode == Render::Adding) {
            record->processAdding(record, ins, outs, frames);
        } else {
            record->processFloat(record, ins, outs, frames);
        }
        GuardedBuffer<float>* results = mode == Render::FloatInPlace ? in : out;
        for (int c = 0; c < 2; ++c) {
            ok &= report_.Expect(in[c].GuardIntact() && out[c].GuardIntact(), request, "float render overran");
            for (size_t i = 0; i < n && ok; ++i) {
                if (mode != Render::FloatInPlace && in[c][i] != float(sample(i)))
                    ok = report_.Expect(false, request, "float render changed its input");
                if (!std::isfinite(results[c][i])) ok = report_.Expect(false, request, "float render gave non-finite");
            }
        }
        if (output) {
            output->resize(2 * n);
            for (size_t i = 0; i < n; ++i) {
                (*output)[i] = double(results[0][i]);
                (*output)[n + i] = double(results[1][i]);
            }
        }
    }
    // Advanced only after the checks, so the next block continues the sine. 512 frames at
    // 997/44100 cover about 11.575 cycles, leaving the phase near 3.61 rad. A frequency of 0, used
    // with given input, leaves it unchanged.
    phase_ = std::fmod(phase_ + step * double(n), 2.0 * kPi);
    // The failure messages above say what broke; this note adds the caller's description of the
    // block.
    if (!ok) report_.Note("while rendering: %s", what);
    return ok;
}

void HostSession::CheckRendering() {
    report_.Begin("rendering");
    const float rates[] = {22050.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
    const int32_t sizes[] = {1, 7, 512, 4096, 8192};
    for (float rate : rates) {
        // Deactivated before the rate changes and activated after. The block size announced is
        // 8192, the largest size rendered below.
        Dispatch(main_, op::kActivation, 0, 0);
        Dispatch(main_, op::kSetSampleRate, 0, 0, nullptr, rate);
        Dispatch(main_, op::kSetBlockSize, 0, 8192);
        Dispatch(main_, op::kActivation, 0, 1);
        for (int32_t frames : sizes) {
            char what[96];
            std::snprintf(what, sizeof what, "%d frames at %.0f Hz", frames, double(rate));
            bool ok = true;
            // Every render call is tried at every size and rate, 7 × 5 × 4 = 140 blocks, with one
            // note for each failing size and rate.
            for (Render mode : {Render::Float, Render::Double, Render::Adding, Render::FloatInPlace})
                ok &= RenderBlock(main_, mode, frames, 997.0, rate, what);
            if (!ok) report_.Note("failed: %s", what);
        }
    }
    // Blocks longer than the block size the host announced.
    Dispatch(main_, op::kSetBlockSize, 0, 64);
    // The rate is still 192000 from the last pass of the loop, and 1000 frames exceed the 64 just
    // announced.
    RenderBlock(main_, Render::Float, 1000, 997.0, 192000.0, "1000 frames after block size 64");
    Dispatch(main_, op::kActivation, 0, 0);
    // The rate and block size of the open are restored, so the checks that follow run as the first
    // block did.
    Dispatch(main_, op::kSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(main_, op::kSetBlockSize, 0, 512);
    Dispatch(main_, op::kActivation, 0, 1);
    report_.End();
}

// A block with NaN and infinite samples must not poison the blocks after it.
void HostSession::CheckBadSamples() {
    report_.Begin("bad samples");
    for (Render mode : {Render::Float, Render::Double}) {
        std::vector<float> poisoned(512, 0.25f);
        poisoned[3] = kNaN;
        poisoned[100] = kInf;
        poisoned[200] = -kInf;
        // The poisoned block itself may sound as it likes; the host only asks that it ends.
        std::vector<double> out;
        const HostRequest request = Request(-1, 0, 512);
        if (mode == Render::Double) {
            // The double render is fed the same poisoned values, widened from float.
            std::vector<double> in(poisoned.begin(), poisoned.end()), result(512);
            double* ins[2] = {in.data(), in.data()};
            // Both channels share one plain input and one plain output. The poisoned block's
            // output is not judged, so no guards are needed.
            double* outs[2] = {result.data(), result.data()};
            main_->processDouble(main_, ins, outs, 512);
        } else {
            std::vector<float> result(512);
            float* ins[2] = {poisoned.data(), poisoned.data()};
            float* outs[2] = {result.data(), result.data()};
            main_->processFloat(main_, ins, outs, 512);
        }
        bool finite = true;
        double energy = 0.0;
        // Up to eight clean blocks follow, stopping at the first that fails. out holds the two
        // channels of the last block rendered.
        for (int block = 0; block < 8; ++block) {
            finite = RenderBlock(main_, mode, 512, 997.0, 44100.0, "after a block of NaN and infinite samples", &out);
            if (!finite) break;
        }
        for (double v : out) energy += v * v;
        report_.Expect(finite, request, mode == Render::Double ? "double blocks stay non-finite after bad samples"
                                                               : "float blocks stay non-finite after bad samples");
        // The clean sine must come through in the last block, so a plug-in that goes silent after
        // bad input fails too.
        report_.Expect(energy > 0.0, request, "silence after a block of bad samples");
    }
    report_.End();
}

// A host that stops and starts again must hear silence as silence, and any
// signal as a new instance plays it: nothing of the audio before the suspend
// may ring on or stay in a compressor's side chain after the resume, and no
// glide toward settings given before the suspend or before the first block
// after the resume may be heard. Silence alone cannot show a side chain, so a
// tone follows; with every parameter at 1 a compressor of ours compresses it
// hard, all wet, with its slowest attack and release, where a remembered
// reduction and a fresh one stay apart longest.
void HostSession::CheckRestart() {
    report_.Begin("restart");
    for (const float position : {0.0f, 1.0f}) {
        // Two positions, each with one silence check and three settings timings: 8 cases using 14
        // instances.
        CheckSilenceAfterRestart(position);
        for (const SettingsGiven given :
             {SettingsGiven::kBeforeTheNoise, SettingsGiven::kBeforeTheRestart, SettingsGiven::kAfterTheRestart})
            CheckRestartAgainstNewInstance(position, given);
    }
    report_.End();
}

namespace {

constexpr int32_t kRestartBlock = 512;

// 0.1 peaks at -20 dBFS. All-zero or empty input gives log10(0), minus infinity, which passes any
// "< limit" test and fails any "> limit" test.
double PeakDbfs(const std::vector<double>& samples) {
    double peak = 0.0;
    for (double v : samples) peak = std::max(peak, std::fabs(v));
    return 20.0 * std::log10(peak);
}

}  // namespace

const char* HostSession::SettingsGivenText(SettingsGiven given) {
    switch (given) {
        case SettingsGiven::kBeforeTheNoise: return "given before the noise";
        case SettingsGiven::kBeforeTheRestart: return "given between the noise and the suspend";
        case SettingsGiven::kAfterTheRestart: return "given after the resume";
    }
    return "";
}

void HostSession::SetEveryParameter(IVSTEffectRecord* record, float position) {
    // Uses the record's own count, so it serves any instance, not only main_.
    for (int32_t i = 0; i < record->paramCount; ++i) record->setParameter(record, i, position);
}

// About a second of full-scale noise, the same in every session.
void HostSession::PlayLoudNoise(IVSTEffectRecord* record) {
    // 86 blocks of 512 make 44032 samples, about 0.998 s at 44100 Hz.
    constexpr int32_t kNoiseBlocks = 86;
    std::vector<float> noise(kRestartBlock);
    // A fixed seed, so every session plays the same noise.
    uint32_t state = 22;
    for (int32_t block = 0; block < kNoiseBlocks; ++block) {
        for (float& sample : noise) {
            state = state * 1664525u + 1013904223u;
            // A linear congruential step. The state read as a signed 32-bit value and divided by
            // 2^31 lies in [-1, 1).
            sample = float(int32_t(state)) / 2147483648.0f;
        }
        // Frequency 0 with given samples leaves phase_ untouched, so noise blocks do not shift
        // later sines.
        RenderBlock(record, Render::Float, kRestartBlock, 0.0, 44100.0, "loud noise", nullptr, noise.data());
    }
}

// Four blocks of a 997 Hz tone at -20 dBFS: both output lines of each block in turn.
std::vector<double> HostSession::PlayTone(IVSTEffectRecord* record) {
    constexpr int32_t kBlocks = 4;
    std::vector<float> tone(kRestartBlock);
    std::vector<double> played, block;
    for (int32_t b = 0; b < kBlocks; ++b) {
        for (int32_t i = 0; i < kRestartBlock; ++i)
            tone[size_t(i)] = float(0.1 * std::sin(2.0 * kPi * 997.0 * double(b * kRestartBlock + i) / 44100.0));
        RenderBlock(record, Render::Float, kRestartBlock, 0.0, 44100.0, "a tone after a restart", &block, tone.data());
        // Each block adds 1024 values, left then right, so the four blocks give 4096.
        played.insert(played.end(), block.begin(), block.end());
    }
    return played;
}

void HostSession::CheckSilenceAfterRestart(float position) {
    IVSTEffectRecord* record = NewInstance();
    if (record == nullptr) return;
    SetEveryParameter(record, position);
    PlayLoudNoise(record);
    Dispatch(record, op::kActivation, 0, 0);
    // A suspend and resume with no audio between them; the block that follows must come out
    // silent.
    Dispatch(record, op::kActivation, 0, 1);
    const std::vector<float> silence(kRestartBlock, 0.0f);
    std::vector<double> out;
    RenderBlock(record, Render::Float, kRestartBlock, 0.0, 44100.0, "silence after a restart", &out, silence.data());
    const double dbfs = PeakDbfs(out);
    // Written negated so a NaN peak fails; all-zero output gives minus infinity and passes.
    if (!(dbfs < -120.0))
        report_.Fail(Request(op::kActivation, 0, 1),
                     "with every parameter at %g, silence after loud noise, a suspend and a resume comes out at "
                     "%.1f dBFS (limit -120)",
                     double(position), dbfs);
    CloseInstance(record);
}

// The tone after a restart against the tone through a new instance at the
// same settings: they may differ only by the anti-denormal noise, which
// comes from one generator for the whole module and so differs between
// instances, far below -120 dBFS.
void HostSession::CheckRestartAgainstNewInstance(float position, SettingsGiven given) {
    IVSTEffectRecord* record = NewInstance();
    if (record == nullptr) return;
    // Exactly one of these three sets the parameters, at the moment named by given.
    if (given == SettingsGiven::kBeforeTheNoise) SetEveryParameter(record, position);
    PlayLoudNoise(record);
    if (given == SettingsGiven::kBeforeTheRestart) SetEveryParameter(record, position);
    Dispatch(record, op::kActivation, 0, 0);
    Dispatch(record, op::kActivation, 0, 1);
    if (given == SettingsGiven::kAfterTheRestart) SetEveryParameter(record, position);
    const std::vector<double> restarted = PlayTone(record);
    CloseInstance(record);

    IVSTEffectRecord* fresh = NewInstance();
    if (fresh == nullptr) return;
    // The new instance gets its settings before any audio, as a host would give them.
    SetEveryParameter(fresh, position);
    const std::vector<double> expected = PlayTone(fresh);
    CloseInstance(fresh);

    const char* when = SettingsGivenText(given);
    const HostRequest request = Request(op::kActivation, 0, 1);
    // Two silences would match whatever the restart kept.
    if (!(PeakDbfs(expected) > -100.0))
        report_.Fail(request, "with every parameter at %g, a new instance plays the tone at %.1f dBFS", double(position),
                     PeakDbfs(expected));
    // A length mismatch ends the case here, since a sample-by-sample comparison would be
    // meaningless.
    if (restarted.size() != expected.size()) {
        report_.Fail(request,
                     "with every parameter at %g (%s), the tone after a restart came out as %d samples and a new "
                     "instance's as %d: the two cannot be compared",
                     double(position), when, int(restarted.size()), int(expected.size()));
        return;
    }
    size_t at = 0;
    const double worst = LargestDifference(restarted, expected, &at);
    // Identical tones give minus infinity here, which passes.
    const double dbfs = 20.0 * std::log10(worst);
    if (!(dbfs < -120.0)) {
        // Each block holds the left line, then the right one.
        const size_t frame = at / (2 * kRestartBlock) * kRestartBlock + at % kRestartBlock;
        const char* line = at % (2 * kRestartBlock) < size_t(kRestartBlock) ? "left" : "right";
        report_.Fail(request,
                     "with every parameter at %g (%s), a tone after loud noise, a suspend and a resume differs from a "
                     "new instance's by %.1f dBFS (limit -120) at frame %d of the %s line (%.6f, new instance %.6f)",
                     double(position), when, dbfs, int(frame), line, restarted[at], expected[at]);
    }
}

void HostSession::CheckChunks() {
    report_.Begin("chunks");
    // Move every parameter away from its default, so the round trip carries something.
    for (int32_t i = 0; i < paramCount_; ++i) main_->setParameter(main_, i, float(i % 7 + 1) / 8.0f);
    for (int32_t index : {0, 1}) {
        GuardedBuffer<void*> dataSlot(1);
        // The plug-in answers with the size and writes a pointer to its own bytes into the guarded
        // slot.
        const intptr_t size = Dispatch(main_, op::kGetChunk, index, 0, dataSlot.data());
        const HostRequest getRequest = Request(op::kGetChunk, index, 0, dataSlot.data());
        report_.Expect(dataSlot.GuardIntact(), getRequest, "wrote past the chunk pointer");
        const void* data = dataSlot[0];
        if (size <= 0 || data == nullptr) {
            report_.Fail(getRequest, "no chunk (size %lld)", static_cast<long long>(size));
            continue;
        }
        // The bytes are copied into a guarded buffer the host owns, so a set-chunk that writes
        // into them is caught and the saved bytes stay fixed for the comparison below.
        GuardedBuffer<uint8_t> copy{size_t(size)};
        std::memcpy(copy.data(), data, size_t(size));

        // A fresh instance at its defaults, so only the chunk can bring the saved values.
        IVSTEffectRecord* other = NewInstance();
        if (other == nullptr) continue;
        const HostRequest setRequest = Request(op::kSetChunk, index, size, copy.data());
        report_.Expect(Dispatch(other, op::kSetChunk, index, size, copy.data()) == 1, setRequest,
                       "the new instance refused the chunk");
        report_.Expect(copy.GuardIntact(), setRequest, "set chunk wrote into the host's bytes");
        void* again = nullptr;
        const intptr_t againSize = Dispatch(other, op::kGetChunk, index, 0, &again);
        // The chunk read back must have the same size and the same bytes as the one saved.
        if (againSize != size || again == nullptr || std::memcmp(again, copy.data(), size_t(size)) != 0)
            report_.Fail(Request(op::kGetChunk, index, 0, &again),
                         "chunk after the round trip differs (%lld bytes, saved %lld)",
                         static_cast<long long>(againSize), static_cast<long long>(size));
        // Exact float equality: every parameter must come back as it was saved.
        for (int32_t i = 0; i < paramCount_; ++i)
            if (other->getParameter(other, i) != main_->getParameter(main_, i))
                report_.Fail(Request(-1, i), "parameter differs after the round trip: %g, saved %g",
                             double(other->getParameter(other, i)), double(main_->getParameter(main_, i)));

        // Chunks no host should send: refused, the state kept.
        struct Bad {
            intptr_t size;
            void* ptr;
        } bad[] = {{0, copy.data()}, {-16, copy.data()}, {intptr_t(1) << 30, copy.data()}, {size, nullptr}};
        for (const Bad& b : bad) {
            const HostRequest request = Request(op::kSetChunk, index, b.size, b.ptr);
            report_.Expect(Dispatch(other, op::kSetChunk, index, b.size, b.ptr) == 0, request, "bad chunk accepted");
        }
        // Junk of the same length: the answer is not judged, only that every parameter stays in
        // 0..1 and the next block renders.
        std::vector<uint8_t> junk(size_t(size), 0xFF);
        Dispatch(other, op::kSetChunk, index, intptr_t(junk.size()), junk.data());
        for (int32_t i = 0; i < paramCount_; ++i) {
            const float v = other->getParameter(other, i);
            if (!(v >= 0.0f && v <= 1.0f)) report_.Fail(Request(op::kSetChunk, index), "junk chunk left %g", double(v));
        }
        RenderBlock(other, Render::Float, 512, 997.0, 44100.0, "after a junk chunk");
        // The plug-in's own buffer handed back.
        void* own = nullptr;
        // Source and destination may now be the same memory, the plug-in's own chunk buffer.
        const intptr_t ownSize = Dispatch(other, op::kGetChunk, index, 0, &own);
        report_.Expect(Dispatch(other, op::kSetChunk, index, ownSize, own) == 1,
                       Request(op::kSetChunk, index, ownSize, own), "its own buffer handed back was refused");
        CloseInstance(other);
    }
    report_.End();
}

void HostSession::CheckMidi() {
    report_.Begin("midi");
    HostModule::Calls().clear();
    IVSTMidiEvent noteOn = {};
    // A note-on, key 60 at velocity 100, placed 17 frames into the block.
    noteOn.type = vst2::kEventTypeMidi;
    noteOn.byteSize = sizeof noteOn;
    noteOn.deltaFrames = 17;
    noteOn.midiData[0] = 0x90;
    noteOn.midiData[1] = 60;
    noteOn.midiData[2] = 100;
    IVSTEventList list = {};
    list.count = 1;
    list.events[0] = reinterpret_cast<IVSTEvent*>(&noteOn);
    const HostRequest request = Request(op::kProcessEvents, 0, 0, &list);
    report_.Expect(Dispatch(main_, op::kProcessEvents, 0, 0, &list) == 1, request, "events not taken");
    // The log was cleared above, so exactly one events request to the host means the plug-in
    // passed the event on once.
    report_.Expect(HostModule::CallsOf(vst2::HostOp::kProcessEvents) == 1, request, "MIDI not echoed to the host");
    // A null list must be answered 0, unlike the 1 for a list taken.
    report_.Expect(Dispatch(main_, op::kProcessEvents, 0, 0, nullptr) == 0, Request(op::kProcessEvents),
                   "a missing event list was answered 1");
    report_.End();
}

void HostSession::CheckEditor() {
    report_.Begin("editor");
    GuardedBuffer<IVSTEditorRect*> rectSlot(1);
    const HostRequest rectRequest = Request(op::kEditorGetRect, 0, 0, rectSlot.data());
    const intptr_t rectResult = Dispatch(main_, op::kEditorGetRect, 0, 0, rectSlot.data());
    report_.Expect(rectSlot.GuardIntact(), rectRequest, "wrote past the rectangle pointer");
    const IVSTEditorRect* rect = rectSlot[0];
    // Without a rectangle the check ends here, before any window is made.
    if (rectResult != 1 || rect == nullptr) {
        report_.Fail(rectRequest, "no editor rectangle");
        report_.End();
        return;
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) report_.Fail(rectRequest, "editor of %d x %d pixels", width, height);
    report_.Note("editor is %d x %d pixels", width, height);

    WNDCLASSA windowClass = {};
    // The host's window has no behaviour of its own; it only holds the editor.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWindowClass;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&windowClass);
    // At least 1 × 1, so a degenerate rectangle still gets a window. AdjustWindowRect grows the
    // frame so the client area matches the editor's size.
    RECT frame = {0, 0, std::max(width, 1), std::max(height, 1)};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(WS_EX_TOPMOST, kWindowClass, "Tolvenar test host", WS_OVERLAPPEDWINDOW, 0, 0,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) {
        report_.FailPlain("could not create the host's window");
        report_.End();
        return;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    // Closing an editor that was never opened must still be answered 1.
    report_.Expect(Dispatch(main_, op::kEditorClose) == 1, Request(op::kEditorClose),
                   "closing an editor that is not open was not answered 1");
    const HostRequest openRequest = Request(op::kEditorOpen, 0, 0, window);
    if (Dispatch(main_, op::kEditorOpen, 0, 0, window) != 1) {
        report_.Fail(openRequest, "the editor did not open");
    } else {
        HWND child = GetWindow(window, GW_CHILD);
        report_.Expect(child != nullptr, openRequest, "the editor made no window in the host's window");
        // Ten idle calls about 45 ms apart give the editor some half a second to draw and run its
        // timers.
        for (int tick = 0; tick < 10; ++tick) {
            Dispatch(main_, op::kEditorIdle);
            PumpWindowMessages(45);
        }
        if (options_.drag && child != nullptr) {
            // Cleared so only the drag's requests are in the log.
            HostModule::Calls().clear();
            const HostRequest drag = Request(-1, 0, 0, child);
            std::vector<float> before(static_cast<size_t>(paramCount_));
            for (int32_t i = 0; i < paramCount_; ++i) before[size_t(i)] = main_->getParameter(main_, i);
            const LPARAM from = MAKELPARAM(options_.dragFrom[0], options_.dragFrom[1]);
            const LPARAM to = MAKELPARAM(options_.dragTo[0], options_.dragTo[1]);
            POINT point = {options_.dragFrom[0], options_.dragFrom[1]};
            // The child window under the start point gets the mouse messages; the editor's own
            // window is used when there is none.
            HWND target = ChildWindowFromPoint(window, point);
            if (target == nullptr || target == window) target = child;
            SendMessageA(target, WM_LBUTTONDOWN, MK_LBUTTON, from);
            for (int step = 1; step <= 8; ++step) {
                // Eight steps in a straight line with integer division. From (10,20) to (90,60),
                // step 4 lands on (50,40) and step 8 on the end point.
                const int x = options_.dragFrom[0] + (options_.dragTo[0] - options_.dragFrom[0]) * step / 8;
                const int y = options_.dragFrom[1] + (options_.dragTo[1] - options_.dragFrom[1]) * step / 8;
                SendMessageA(target, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
                PumpWindowMessages(10);
            }
            SendMessageA(target, WM_LBUTTONUP, 0, to);
            PumpWindowMessages(100);
            const std::vector<HostCall>& calls = HostModule::Calls();
            std::vector<int32_t> sequence;
            int32_t index = -1;
            // Only gestures and automation are collected. The first index seen is the dragged
            // parameter, and any other index in the same drag fails.
            for (const HostCall& call : calls) {
                const int32_t code = call.request.opcode;
                if (code == vst2::HostOp::kBeginEdit || code == vst2::HostOp::kAutomate ||
                    code == vst2::HostOp::kEndEdit) {
                    sequence.push_back(code);
                    if (index < 0) index = call.request.index;
                    if (call.request.index != index)
                        report_.Fail(drag, "one drag reported parameters %d and %d", index, call.request.index);
                }
            }
            // At least three calls: a begin first, an end last, and something between them.
            const bool bracketed = sequence.size() >= 3 && sequence.front() == vst2::HostOp::kBeginEdit &&
                                   sequence.back() == vst2::HostOp::kEndEdit;
            // Counts for the message come from the whole log, which holds only the drag's
            // requests. When the drag is bracketed, the parameter must have left its value from
            // before, compared exactly.
            if (!bracketed)
                report_.Fail(drag, "the drag gave %d begin, %d automate and %d end calls",
                             HostModule::CallsOf(vst2::HostOp::kBeginEdit),
                             HostModule::CallsOf(vst2::HostOp::kAutomate),
                             HostModule::CallsOf(vst2::HostOp::kEndEdit));
            else if (index >= 0 && main_->getParameter(main_, index) == before[size_t(index)])
                report_.Fail(drag, "the dragged parameter %d did not change", index);
            else
                report_.Note("the drag automated parameter %d (%d automate calls)", index,
                             HostModule::CallsOf(vst2::HostOp::kAutomate));
        }
        // A forced repaint and a pump of messages come before the screenshot, so the capture shows
        // a drawn editor.
        InvalidateRect(window, nullptr, TRUE);
        PumpWindowMessages(200);
        if (!options_.screenshotPath.empty()) {
            std::string error;
            if (CaptureWindowPng(window, options_.screenshotPath, &error))
                report_.Note("screenshot written to %s", options_.screenshotPath.c_str());
            else
                report_.FailPlain("screenshot: %s", error.c_str());
        }
        report_.Expect(Dispatch(main_, op::kEditorClose) == 1, Request(op::kEditorClose), "editor close failed");
        report_.Expect(GetWindow(window, GW_CHILD) == nullptr, Request(op::kEditorClose),
                       "the editor's window stayed after closing");
        // Open and close once more, and twice in a row.
        report_.Expect(Dispatch(main_, op::kEditorOpen, 0, 0, window) == 1, openRequest, "reopening failed");
        // A second open while the editor is open must still be answered 1, and so must the second
        // of the two closes below.
        report_.Expect(Dispatch(main_, op::kEditorOpen, 0, 0, window) == 1, openRequest, "opening twice failed");
        PumpWindowMessages(50);
        report_.Expect(Dispatch(main_, op::kEditorClose) == 1, Request(op::kEditorClose), "editor close failed");
        report_.Expect(Dispatch(main_, op::kEditorClose) == 1, Request(op::kEditorClose), "second close failed");
        report_.Expect(GetWindow(window, GW_CHILD) == nullptr, Request(op::kEditorClose),
                       "an editor window stayed after closing");
    }
    // Asked after the editor is closed: opening with no parent must be refused with 0.
    report_.Expect(Dispatch(main_, op::kEditorOpen, 0, 0, nullptr) == 0, Request(op::kEditorOpen),
                   "the editor opened without a parent window");
    // The window is destroyed, but the class stays registered for the rest of the process.
    DestroyWindow(window);
    PumpWindowMessages(20);
    report_.End();
}

// Requests with null pointers, missing indices and opcodes nobody assigned.
void HostSession::CheckBadRequests() {
    report_.Begin("bad requests");
    for (int32_t opcode = 0; opcode < 128; ++opcode) {
        // Close is left out because it would end the instance the sweep is still using.
        if (opcode == op::kClose) continue;
        Dispatch(main_, opcode, 0, 0, nullptr, 0.0f);
        // The speaker-arrangement requests carry a pointer in value: only null is fair there.
        const bool valueIsPointer = opcode == op::kSetSpeakerArrangement || opcode == op::kGetSpeakerArrangement;
        // Each opcode is sent twice: once with zeros, once with index -1, value -1 and opt NaN.
        Dispatch(main_, opcode, -1, valueIsPointer ? 0 : -1, nullptr, kNaN);
    }
    // The version answer must still match the record, as a sign the instance survived the sweep.
    report_.Expect(Dispatch(main_, op::kGetVendorVersion) == main_->version, Request(op::kGetVendorVersion),
                   "the instance stopped answering after bad requests");
    // The sweep may have deactivated the instance or given it a rate of 0 or NaN, so the settings
    // of the open are restored before rendering.
    Dispatch(main_, op::kSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(main_, op::kSetBlockSize, 0, 512);
    Dispatch(main_, op::kActivation, 0, 1);
    // Null buffers and a negative frame count only have to return; the normal block after them
    // must render as before.
    main_->processFloat(main_, nullptr, nullptr, 64);
    main_->processDouble(main_, nullptr, nullptr, 64);
    main_->processFloat(main_, nullptr, nullptr, -64);
    RenderBlock(main_, Render::Float, 512, 997.0, 44100.0, "after bad requests");
    report_.End();
}

IVSTEffectRecord* HostSession::NewInstance() {
    // Each extra instance is opened, set to 44100 Hz and 512-frame blocks and activated, as the
    // main one was.
    IVSTEffectRecord* record = module_.Create();
    if (record == nullptr) {
        report_.FailPlain("VSTPluginMain returned no effect record");
        return nullptr;
    }
    Dispatch(record, op::kOpen);
    Dispatch(record, op::kSetSampleRate, 0, 0, nullptr, 44100.0f);
    Dispatch(record, op::kSetBlockSize, 0, 512);
    Dispatch(record, op::kActivation, 0, 1);
    return record;
}

// The pointer is taken by reference so the caller's copy is nulled; a null record is a no-op.
void HostSession::CloseInstance(IVSTEffectRecord*& record) {
    if (record == nullptr) return;
    Dispatch(record, op::kActivation, 0, 0);
    Dispatch(record, op::kClose);
    record = nullptr;
}

void HostSession::CheckManyInstances() {
    report_.Begin("instances");
    auto cycle = [&] {
        IVSTEffectRecord* record = NewInstance();
        if (record == nullptr) return false;
        float silence[64] = {};
        float* channels[2] = {silence, silence};
        // One 64-frame block of silence, rendered in place.
        record->processFloat(record, channels, channels, 64);
        void* chunk = nullptr;
        Dispatch(record, op::kGetChunk, 0, 0, &chunk);
        CloseInstance(record);
        // The log is cleared after each cycle so it cannot grow between the two counts and pass
        // for the plug-in's memory.
        HostModule::Calls().clear();
        return true;
    };
    // The warm-up cycles run before the first count, so anything made once on first use is already
    // in it.
    for (int i = 0; i < 20; ++i) cycle();  // warm-up: caches, lazily made handles
    PumpWindowMessages(20);
    const ProcessCounts before = CountProcess();
    const LARGE_INTEGER start = Now();
    int32_t made = 0;
    for (int32_t i = 0; i < options_.instances; ++i) {
        if (!cycle()) break;
        ++made;
        // Every 100 cycles, messages the instances posted to this thread are handled, so queued
        // work does not build up.
        if (i % 100 == 99) PumpWindowMessages(1);
    }
    const double ms = Milliseconds(start, Now());
    PumpWindowMessages(20);
    const ProcessCounts after = CountProcess();
    // Guarded against division by zero when no instance was made.
    report_.Note("%d instances in %.0f ms (%.2f ms each)", made, ms, made ? ms / made : 0.0);
    report_.Note("heap bytes in use %lld -> %lld, committed %lld -> %lld, handles %lu -> %lu, message windows %d -> %d",
                 static_cast<long long>(before.heapBytes), static_cast<long long>(after.heapBytes),
                 static_cast<long long>(before.committed), static_cast<long long>(after.committed), before.handles,
                 after.handles, before.messageWindows, after.messageWindows);
    if (made != options_.instances) report_.FailPlain("only %d of %d instances were made", made, options_.instances);
    // Any leak of 64 bytes or more per instance shows; the heap's own
    // bookkeeping does not count, only blocks in use.
    const long long grown = static_cast<long long>(after.heapBytes) - static_cast<long long>(before.heapBytes);
    // The limit is 64 KiB in all; with 1024 instances that comes to 64 bytes each.
    if (grown > 64 * 1024) report_.FailPlain("heap in use grew by %lld bytes over %d instances", grown, made);
    const long long committed = static_cast<long long>(after.committed) - static_cast<long long>(before.committed);
    // Committed memory moves in whole pages, so it gets the wider limit of 4 MiB.
    if (committed > 4 * 1024 * 1024)
        report_.FailPlain("committed memory grew by %lld bytes over %d instances", committed, made);
    // Four handles of slack are allowed before handle growth fails.
    if (after.handles > before.handles + 4)
        report_.FailPlain("handles grew from %lu to %lu", before.handles, after.handles);
    // Only this process's message windows are counted, so any rise fails.
    if (after.messageWindows > before.messageWindows)
        report_.FailPlain("message windows grew from %d to %d", before.messageWindows, after.messageWindows);
    report_.End();
}

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
    std::fclose(file);
    return true;
}

}  // namespace

// A product's render through the record, to compare with its own render of
// the same settings (--reference) or to keep (--render-out): the state from
// --render-chunk loaded into a new instance, then 8 blocks of 512 frames of a
// 1 kHz sine at 0.5 and 44100 Hz through the double render; the left output.
void HostSession::RenderSine() {
    report_.Begin("sine render");
    constexpr int32_t kBlock = 512;
    constexpr int32_t kBlocks = 8;
    IVSTEffectRecord* record = NewInstance();
    if (record == nullptr) {
        report_.End();
        return;
    }
    if (!options_.renderChunk.empty()) {
        std::vector<uint8_t> chunk;
        if (!ReadWholeFile(options_.renderChunk, &chunk) || chunk.empty()) {
            report_.FailPlain("cannot read the state %s", options_.renderChunk.c_str());
        } else if (Dispatch(record, op::kSetChunk, 1, intptr_t(chunk.size()), chunk.data()) != 1) {
            report_.Fail(Request(op::kSetChunk, 1, intptr_t(chunk.size()), chunk.data()), "the state was refused");
        }
    }
    std::vector<double> render;
    // The same input feeds both channels; left and right land in separate buffers.
    std::vector<double> in(kBlock), left(kBlock), right(kBlock);
    for (int32_t block = 0; block < kBlocks; ++block) {
        for (int32_t i = 0; i < kBlock; ++i)
            in[size_t(i)] = 0.5 * std::sin(2.0 * kPi * 1000.0 * double(block * kBlock + i) / 44100.0);
        double* ins[2] = {in.data(), in.data()};
        double* outs[2] = {left.data(), right.data()};
        record->processDouble(record, ins, outs, kBlock);
        // Only the left output is kept, one block after another.
        render.insert(render.end(), left.begin(), left.end());
    }
    CloseInstance(record);

    if (!options_.renderOut.empty()) {
        FILE* out = std::fopen(options_.renderOut.c_str(), "wb");
        // Raw doubles in the machine's byte order with no header: 4096 × 8 = 32768 bytes.
        if (out == nullptr || std::fwrite(render.data(), sizeof(double), render.size(), out) != render.size())
            report_.FailPlain("cannot write %s", options_.renderOut.c_str());
        if (out) std::fclose(out);
    }
    for (const std::string& path : options_.references) CompareWithReference(render, path);
    report_.End();
}

// A reference render of the same sine: the product's own, made without the
// record in this build or in the native build. The render must match each.
void HostSession::CompareWithReference(const std::vector<double>& render, const std::string& path) {
    std::vector<uint8_t> bytes;
    // The file must hold exactly as many bytes as the render: 32768 for 4096 frames.
    if (!ReadWholeFile(path, &bytes) || bytes.size() != render.size() * sizeof(double)) {
        report_.FailPlain("the reference %s is missing or not %d frames long (tolvenar-eqreference makes it; the "
                          "native one comes with the native build)",
                          path.c_str(), int(render.size()));
        return;
    }
    std::vector<double> reference(render.size());
    // The bytes are read back as doubles, the same layout that the render-out file is written in.
    std::memcpy(reference.data(), bytes.data(), bytes.size());
    size_t at = 0;
    const double worst = LargestDifference(render, reference, &at);
    // Written negated so that a NaN difference also fails.
    if (!(worst <= 1e-6))
        report_.FailPlain("the render differs from %s by %g at frame %d (%.9f, expected %.9f)", path.c_str(), worst,
                          int(at), render[at], reference[at]);
    else
        report_.Note("the render matches %s within %g", path.c_str(), worst);
}
