/*
 * Adds printf-style checks to CheckReport: each one formats its message with Format and hands it
 * to Failure, and Expect and ExpectOk also return whether the check held.
 */
#include "tools/rtashost/HostChecks.h"

#include <cstdarg>

void HostChecks::Fail(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Format(format, arguments);
    va_end(arguments);
    Failure(text);
}

bool HostChecks::Expect(bool condition, const char* format, ...) {
    if (condition) return true;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = Format(format, arguments);
    va_end(arguments);
    Failure(text);
    return false;
}

bool HostChecks::ExpectOk(int32_t result, const char* call) {
    return Expect(result == 0, "%s answered %d", call, int(result));
}
