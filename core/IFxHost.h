#pragma once
// Host identification: the host's product name becomes a small host id, found
// by substring in an ordered table of lower-case names. Also the silent trace
// helpers that a few entry points of the plug-in call.

#include <cstdint>

// Ids of the host table; 0 for every other host. Some numbers are not produced.
enum IFxHostId : int32_t {
    kHostUnidentified = -1,
    kHostUnknown = 0,
    kHostReaper = 1,
    kHostCubase = 3,
    kHostNuendo = 4,
    kHostCakewalk = 5,
    kHostFruity = 7,
    kHostSamplitude = 8,
    kHostMelodyne = 11,
    kHostVstManLib = 12,
    kHostAulab = 13,
    kHostForte = 14,
    kHostChainer = 15,
    kHostAudition = 16,
    kHostOrion = 17,
    kHostSawStudio = 19,
    kHostLive = 21
};

// Room for a host name, terminator included; longer names are cut.
constexpr int kHostNameSize = 256;
// The RTAS build always runs in Pro Tools.
constexpr const char* kProToolsHostName = "Pro Tools";

// Writes name (at most kHostNameSize - 1 characters of it) in lower case,
// every character through the C library's tolower. out has kHostNameSize bytes.
void LowercaseHostName(char* out, const char* name);

// The id of the first table entry that occurs in the lower-cased name; 0 when
// none does or the name is empty or null.
int32_t HostIdFromName(const char* name);

// "%Y%m%d %H:%M " and the upper-case letters of the local time-zone name. One
// module-wide buffer, overwritten by each call; it only feeds the trace.
const char* CurrentTimeStamp();

// Diagnostic trace line (function, source line, printf-style text). Produces
// no output in any build; the calls mark the entry points worth tracing.
#if defined(__clang__)
__attribute__((format(printf, 3, 4)))
#elif defined(__GNUC__)
__attribute__((format(gnu_printf, 3, 4)))
#endif
inline void IFxTrace(const char* function, int line, const char* format, ...) {}

#define IFX_TRACE(...) IFxTrace(__func__, __LINE__, __VA_ARGS__)
