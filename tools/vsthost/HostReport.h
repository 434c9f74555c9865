#pragma once
// How the VST test host reports: as every test host does (CheckReport), and
// a failure tied to a request names its opcode (and role), index, value,
// pointer and float argument.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "tools/hostsupport/CheckReport.h"

// One request as the host sent it (or as the plug-in sent it to the host).
struct HostRequest {
    int32_t opcode = -1;  // -1: not a dispatcher request (render, parameter callbacks)
    int32_t index = 0;
    intptr_t value = 0;
    const void* ptr = nullptr;
    float opt = 0.0f;
};

class HostReport : public CheckReport {
public:
    // A failure with the request that caused it and what went wrong.
    void Fail(const HostRequest& request, const char* format, ...) TOLVENAR_PRINTF_LIKE(3, 4);
    // true when the condition holds, else a failure.
    bool Expect(bool condition, const HostRequest& request, const char* what);

    static const char* PlugOpcodeName(int32_t opcode);
    static const char* HostOpcodeName(int32_t opcode);
    static std::string Describe(const HostRequest& request, bool toHost = false);
};

// A request to the plug-in's dispatcher, for reports.
inline HostRequest Request(int32_t opcode, int32_t index = 0, intptr_t value = 0, const void* ptr = nullptr,
                           float opt = 0.0f) {
    HostRequest request;
    request.opcode = opcode;
    request.index = index;
    request.value = value;
    request.ptr = ptr;
    request.opt = opt;
    return request;
}
