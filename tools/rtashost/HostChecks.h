#pragma once
// How the RTAS test host reports: as every test host does (CheckReport),
// with checks that say what they expected.

#include <cstdint>
#include <string>

#include "tools/hostsupport/CheckReport.h"

class HostChecks : public CheckReport {
public:
    void Fail(const char* format, ...) TOLVENAR_PRINTF_LIKE(2, 3);
    // true when the condition holds, else a failure saying what.
    bool Expect(bool condition, const char* format, ...) TOLVENAR_PRINTF_LIKE(3, 4);
    // A call that must answer RTAS_OK.
    bool ExpectOk(int32_t result, const char* call);
};
