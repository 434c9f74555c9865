/*
 * Turns a host's product name into a host id by lower-casing it and searching an ordered substring
 * table, records that id and the version on the plug-in base, and builds the time stamp for
 * traces. SetHost calls HostIdFromName, which calls LowercaseHostName.
 */
#include "core/IFxHost.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/IFxBase.h"

namespace {

// Tested in this order: the first text found anywhere in the name wins, so
// "cubase" beats "nuendo" and "live" also matches inside longer words.
const struct {
    const char* text;
    int32_t id;
} kHostTable[] = {
    {"cubase", kHostCubase},       {"reaper", kHostReaper},       {"nuendo", kHostNuendo},
    {"cakewalk", kHostCakewalk},   {"samplitude", kHostSamplitude}, {"fruity", kHostFruity},
    {"live", kHostLive},           {"melodyne", kHostMelodyne},   {"vstmanlib", kHostVstManLib},
    {"aulab", kHostAulab},         {"forte", kHostForte},         {"chainer", kHostChainer},
    {"audition", kHostAudition},   {"orion", kHostOrion},         {"sawstudio", kHostSawStudio},
};

// Each CurrentTimeStamp call overwrites this buffer, so a returned pointer shows only the latest
// stamp.
char gTimeStamp[64];

}  // namespace

void LowercaseHostName(char* out, const char* name) {
    if (out == nullptr) return;
    int n = 0;
    if (name) {
        // Stops after kHostNameSize - 1 characters so the terminator always fits; a null name
        // gives an empty string.
        for (; n < kHostNameSize - 1 && name[n]; ++n)
            out[n] = char(std::tolower(static_cast<unsigned char>(name[n])));
    }
    out[n] = 0;
}

int32_t HostIdFromName(const char* name) {
    char lower[kHostNameSize];
    LowercaseHostName(lower, name);
    for (const auto& entry : kHostTable)
        if (std::strstr(lower, entry.text)) return entry.id;
    return kHostUnknown;
}

const char* CurrentTimeStamp() {
    gTimeStamp[0] = 0;
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    if (local == nullptr) return gTimeStamp;
    // n is 0 when strftime fails, and the buffer is still an empty string.
    size_t n = std::strftime(gTimeStamp, sizeof gTimeStamp, "%Y%m%d %H:%M ", local);
    char zone[64];
    if (std::strftime(zone, sizeof zone, "%Z", local) == 0) zone[0] = 0;
    // Keeps only the zone's upper-case letters, leaving room for the terminator: "Central European
    // Summer Time" gives "CEST".
    for (const char* c = zone; *c && n + 1 < sizeof gTimeStamp; ++c)
        if (*c >= 'A' && *c <= 'Z') gTimeStamp[n++] = *c;
    gTimeStamp[n] = 0;
    return gTimeStamp;
}

void IFxBase::SetHost(const char* hostName, int32_t hostVersion) {
    hostId_ = HostIdFromName(hostName);
    hostVersion_ = hostVersion;
    char version[32];
    // Example: 0x104 gives "1.4", from high byte 1 and low byte 4.
    std::snprintf(version, sizeof version, "%d.%d", (hostVersion >> 8) & 0xFF, hostVersion & 0xFF);
    IFX_TRACE("host_%sknown:%s:%s", hostId_ == kHostUnknown ? "un" : "", hostName ? hostName : "", version);
}

void IFxBase::SetHost() { SetHost(kProToolsHostName, 0); }
