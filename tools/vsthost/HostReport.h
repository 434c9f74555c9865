#pragma once
// How the test host reports: one line per check that passes ("ok"), one per
// failure ("FAIL") with the request that failed, its opcode (and role),
// index, value, pointer and float argument. The exit code counts failures.

#include <cstdarg>
#include <cstdint>
#include <string>

// One request as the host sent it (or as the plug-in sent it to the host).
struct HostRequest {
    int32_t opcode = -1;  // -1: not a dispatcher request (render, parameter callbacks)
    int32_t index = 0;
    intptr_t value = 0;
    const void* ptr = nullptr;
    float opt = 0.0f;
};

class HostReport {
public:
    // Starts a named group of checks; its name prefixes every line.
    void Begin(const std::string& check);
    // A failure with the request that caused it and what went wrong.
    void Fail(const HostRequest& request, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 3, 4)))
#endif
        ;
    // A failure not tied to a request.
    void FailPlain(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 2, 3)))
#endif
        ;
    // true when the condition holds, else a failure.
    bool Expect(bool condition, const HostRequest& request, const char* what);
    void Note(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 2, 3)))
#endif
        ;
    // Ends the group: "ok <check>" when it had no failure.
    void End();

    int32_t Failures() const { return failures_; }
    // Checks ended without and with failures.
    int32_t ChecksPassed() const { return checksPassed_; }
    int32_t ChecksFailed() const { return checksFailed_; }

    static const char* PlugOpcodeName(int32_t opcode);
    static const char* HostOpcodeName(int32_t opcode);
    static std::string Describe(const HostRequest& request, bool toHost = false);

private:
    void Print(const char* tag, const std::string& text);

    std::string check_;
    int32_t failures_ = 0;
    int32_t failuresAtBegin_ = 0;
    int32_t checksPassed_ = 0;
    int32_t checksFailed_ = 0;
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
