#pragma once
// How the RTAS test host reports: checks are grouped under a name; each
// failure is one "FAIL <group>: ..." line, each group without failures one
// "ok <group>" line, notes "  <group>: ...". The exit code counts failures.

#include <cstdint>
#include <string>

class HostChecks {
public:
    void Begin(const std::string& group);
    void Fail(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 2, 3)))
#endif
        ;
    // true when the condition holds, else a failure saying what.
    bool Expect(bool condition, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 3, 4)))
#endif
        ;
    // A call that must answer RTAS_OK.
    bool ExpectOk(int32_t result, const char* call);
    void Note(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(gnu_printf, 2, 3)))
#endif
        ;
    void End();

    int32_t Failures() const { return failures_; }
    // Groups ended without and with failures.
    int32_t GroupsPassed() const { return groupsPassed_; }
    int32_t GroupsFailed() const { return groupsFailed_; }

private:
    std::string group_;
    int32_t failures_ = 0;
    int32_t failuresAtBegin_ = 0;
    int32_t groupsPassed_ = 0;
    int32_t groupsFailed_ = 0;
};
