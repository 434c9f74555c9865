#pragma once
// How both test hosts report: checks are grouped under a name; each failure
// is one "FAIL [group] ..." line, each group without failures one
// "ok   [group]" line, notes "note [group] ...". The run ends with the
// module's failure count and a "checks: N passed, M failed" line, the
// summary the Wine runner reads.

#include <cstdarg>
#include <cstdint>
#include <string>

#if defined(__GNUC__)
#define TOLVENAR_PRINTF_LIKE(formatAt, firstAt) __attribute__((format(gnu_printf, formatAt, firstAt)))
#else
#define TOLVENAR_PRINTF_LIKE(formatAt, firstAt)
#endif

class CheckReport {
public:
    // Starts a named group of checks; its name prefixes every line.
    void Begin(const std::string& group);
    // A failure, saying what went wrong.
    void FailPlain(const char* format, ...) TOLVENAR_PRINTF_LIKE(2, 3);
    void Note(const char* format, ...) TOLVENAR_PRINTF_LIKE(2, 3);
    // Ends the group: "ok" when it had no failure.
    void End();

    int32_t Failures() const { return failures_; }

    // Prints the closing lines; the exit code: 0 when the session ran to its
    // end without a failure. A session cut short counts as a failed group.
    int Finish(const std::string& modulePath, bool ran) const;

protected:
    static std::string Format(const char* format, va_list arguments);
    void Failure(const std::string& text);
    void Print(const char* tag, const std::string& text) const;

private:
    std::string group_;
    int32_t failures_ = 0;
    int32_t failuresAtBegin_ = 0;
    int32_t groupsPassed_ = 0;
    int32_t groupsFailed_ = 0;
};
