/*
 * Turns test-host failures into readable lines. Each failure names the request that caused it, and
 * the opcode is given as a number and as a name. Fail formats the message and puts the request's
 * description in front of it. Expect is a test that calls Fail when its condition is false. The
 * naming tables cover the two directions: requests to the plug-in's dispatcher, and requests the
 * plug-in makes to the host.
 */
#include "tools/vsthost/HostReport.h"

#include <cstdio>

#include "vst/VSTInterface.h"

void HostReport::Fail(const HostRequest& request, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The arguments are formatted once into text. The description of the request, in the plug-in's
    // role that Describe defaults to, goes in front of it, as in "plug-in opcode -1 (callback)
    // index 3 ...: text".
    const std::string text = Format(format, args);
    va_end(args);
    Failure(Describe(request) + ": " + text);
}

bool HostReport::Expect(bool condition, const HostRequest& request, const char* what) {
    // The message goes through "%s", so a percent sign in it prints as it is. The condition is
    // returned itself, so a caller can branch on it, as the identity check does to skip comparing
    // a text that is not terminated.
    if (!condition) Fail(request, "%s", what);
    return condition;
}

const char* HostReport::PlugOpcodeName(int32_t opcode) {
    namespace op = vst2::PlugOp;
    switch (opcode) {
        // -1 is the opcode Request is given for calls that bypass the dispatcher: rendering,
        // getting and setting parameters, and the record's own fields. It gets the name "callback"
        // so it does not read as "unassigned".
        case -1: return "callback";
        case op::kOpen: return "open";
        case op::kClose: return "close";
        case op::kSetProgram: return "set program";
        case op::kGetProgram: return "get program";
        case op::kSetProgramName: return "set program name";
        case op::kGetProgramName: return "get program name";
        case op::kGetParamLabel: return "get parameter label";
        case op::kGetParamDisplay: return "get parameter display";
        case op::kGetParamName: return "get parameter name";
        case op::kSetSampleRate: return "set sample rate";
        case op::kSetBlockSize: return "set block size";
        case op::kActivation: return "activation";
        case op::kEditorGetRect: return "editor get rectangle";
        case op::kEditorOpen: return "editor open";
        case op::kEditorClose: return "editor close";
        case op::kEditorIdle: return "editor idle";
        case op::kIdentify: return "identify";
        case op::kGetChunk: return "get chunk";
        case op::kSetChunk: return "set chunk";
        case op::kProcessEvents: return "process events";
        case op::kCanBeAutomated: return "can be automated";
        case op::kGetProgramNameAt: return "get program name by index";
        case op::kGetInputProperties: return "get input properties";
        case op::kGetOutputProperties: return "get output properties";
        case op::kGetCategory: return "get category";
        case op::kSetSpeakerArrangement: return "set speaker arrangement";
        case op::kGetEffectName: return "get effect name";
        case op::kGetVendorString: return "get vendor string";
        case op::kGetProductString: return "get product string";
        case op::kGetVendorVersion: return "get vendor version";
        case op::kVendorSpecific: return "vendor specific";
        case op::kCanDo: return "can do";
        case op::kGetTailSize: return "get tail size";
        case op::kIdle: return "idle";
        case op::kGetInterfaceVersion: return "get VST version";
        case op::kGetMidiKeyName: return "get MIDI key name";
        case op::kGetSpeakerArrangement: return "get speaker arrangement";
        // Any opcode not listed, such as those the bad-request sweep sends, is named "unassigned".
        default: return "unassigned";
    }
}

const char* HostReport::HostOpcodeName(int32_t opcode) {
    namespace op = vst2::HostOp;
    // Only the requests that HostModule's Callback answers by name are listed here; every other
    // request from a plug-in reads "other".
    switch (opcode) {
        case op::kAutomate: return "automate";
        case op::kGetTimeInfo: return "get time info";
        case op::kProcessEvents: return "process events";
        case op::kGetProductString: return "get product string";
        case op::kGetVendorVersion: return "get vendor version";
        case op::kUpdateDisplay: return "update display";
        case op::kBeginEdit: return "begin edit";
        case op::kEndEdit: return "end edit";
        default: return "other";
    }
}

std::string HostReport::Describe(const HostRequest& request, bool toHost) {
    char text[256];
    // toHost picks both the role word and the naming table. The value goes through long long, so
    // it prints the same whatever the width of intptr_t. The float goes through double for %g.
    // Text longer than 255 characters is cut short by snprintf.
    std::snprintf(text, sizeof text, "%s opcode %d (%s) index %d value %lld ptr %p opt %g",
                  toHost ? "host" : "plug-in", int(request.opcode),
                  toHost ? HostOpcodeName(request.opcode) : PlugOpcodeName(request.opcode), int(request.index),
                  static_cast<long long>(request.value), request.ptr, double(request.opt));
    return text;
}
