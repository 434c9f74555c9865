/*
 * Counts failures across the whole run: Begin records the count at that moment, so End can tell
 * whether the group added any. Finish prints the totals and returns the exit code. Every line is
 * flushed at once.
 */
#include "tools/hostsupport/CheckReport.h"

#include <cstdio>

// Text longer than the buffer is truncated to 1023 characters.
std::string CheckReport::Format(const char* format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

void CheckReport::Begin(const std::string& group) {
    group_ = group;
    failuresAtBegin_ = failures_;
}

void CheckReport::Print(const char* tag, const std::string& text) const {
    std::printf("%s [%s] %s\n", tag, group_.c_str(), text.c_str());
    std::fflush(stdout);
}

void CheckReport::Failure(const std::string& text) {
    ++failures_;
    Print("FAIL", text);
}

void CheckReport::FailPlain(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Format(format, arguments);
    va_end(arguments);
    Failure(text);
}

void CheckReport::Note(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Format(format, arguments);
    va_end(arguments);
    Print("note", text);
}

void CheckReport::End() {
    if (failures_ == failuresAtBegin_) {
        std::printf("ok   [%s]\n", group_.c_str());
        ++groupsPassed_;
    } else {
        ++groupsFailed_;
    }
    std::fflush(stdout);
}

int CheckReport::Finish(const std::string& modulePath, bool ran) const {
    std::printf("%s: %d failure%s\n", modulePath.c_str(), int(failures_), failures_ == 1 ? "" : "s");
    // A run that stopped early without recording any failure still counts one failed group, so the
    // summary never reads as clean.
    const int32_t failed = groupsFailed_ + (ran || failures_ > 0 ? 0 : 1);
    std::printf("checks: %d passed, %d failed\n", int(groupsPassed_), int(failed));
    std::fflush(stdout);
    return ran && failures_ == 0 ? 0 : 1;
}
