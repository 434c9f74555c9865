#include "tools/rtashost/HostChecks.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::string Format(const char* format, va_list arguments) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    return text;
}

}  // namespace

void HostChecks::Begin(const std::string& group) {
    group_ = group;
    failuresAtBegin_ = failures_;
}

void HostChecks::Fail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::printf("FAIL %s: %s\n", group_.c_str(), Format(format, arguments).c_str());
    va_end(arguments);
    std::fflush(stdout);
    ++failures_;
}

bool HostChecks::Expect(bool condition, const char* format, ...) {
    if (condition) return true;
    va_list arguments;
    va_start(arguments, format);
    std::printf("FAIL %s: %s\n", group_.c_str(), Format(format, arguments).c_str());
    va_end(arguments);
    std::fflush(stdout);
    ++failures_;
    return false;
}

bool HostChecks::ExpectOk(int32_t result, const char* call) {
    return Expect(result == 0, "%s answered %d", call, int(result));
}

void HostChecks::Note(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::printf("  %s: %s\n", group_.c_str(), Format(format, arguments).c_str());
    va_end(arguments);
    std::fflush(stdout);
}

void HostChecks::End() {
    if (failures_ == failuresAtBegin_) {
        std::printf("ok %s\n", group_.c_str());
        ++groupsPassed_;
    } else {
        ++groupsFailed_;
    }
    std::fflush(stdout);
}
