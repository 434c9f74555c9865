#pragma once
// Stand-ins for the mapping service's client library, for tests. Each kind
// answers the version entry, the creation entry and the destroy entry in its
// own way (or lacks some of them); the working kinds hand out a connection
// that records every call as one line of text, "start;announce;tick;...".
//
// The native tests put the entries of a kind into the in-memory module
// table; the Windows builds compile FakeMappingClientModule.cpp once per kind
// into a small library that exports them, plus FakeClientEvents and
// FakeClientClear to read and reset its recording.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "core/SurmeloClient.h"

namespace fake_client {

enum Kind : int {
    kRecords,              // version 10, a recording connection
    kVersion9,
    kVersion11,
    kNoCreate,             // version 10 without "DLLCreate"
    kCreateNull,           // version 10, "DLLCreate" refuses
    kNoVersion,            // no "DLLGetVersion"
    kNoDestroy,            // version 10, a recording connection, no "DLLDestroy"
    kCreateThrows,         // version 10, "DLLCreate" raises an exception
    kVersionThrows,        // "DLLGetVersion" raises an exception
    kNoEntries,            // loads, exports nothing
    kWritesWhileStarting,  // version 10; Start writes and reads a parameter
};

struct KindInfo {
    Kind kind;
    const char* folder;  // folder name of its library
    bool exportsVersion, exportsCreate, exportsDestroy;
};

constexpr KindInfo kKinds[] = {
    {kRecords, "records", true, true, true},
    {kVersion9, "version9", true, true, true},
    {kVersion11, "version11", true, true, true},
    {kNoCreate, "nocreate", true, false, true},
    {kCreateNull, "createnull", true, true, true},
    {kNoVersion, "noversion", false, true, true},
    {kNoDestroy, "nodestroy", true, true, false},
    {kCreateThrows, "createthrows", true, true, true},
    {kVersionThrows, "versionthrows", true, true, true},
    {kNoEntries, "noentries", false, false, false},
    {kWritesWhileStarting, "writes", true, true, true},
};

constexpr bool KindsInOrder() {
    for (int i = 0; i < int(sizeof kKinds / sizeof kKinds[0]); ++i)
        if (kKinds[i].kind != i) return false;
    return true;
}
static_assert(KindsInOrder(), "kKinds is indexed by Kind");

constexpr const KindInfo& InfoOf(Kind kind) { return kKinds[kind]; }

// The recording of one library (one module), bounded: events that do not
// fit are dropped and the text ends with "overflow;".
class EventLog {
public:
    void Add(const char* format, ...) {
        char event[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(event, sizeof event, format, args);
        va_end(args);
        const int written = std::snprintf(text_ + used_, sizeof text_ - used_, "%s;", event);
        if (written < 0 || size_t(written) >= sizeof text_ - used_ - kOverflowRoom) {
            text_[used_] = 0;
            if (!overflowed_) std::snprintf(text_ + used_, sizeof text_ - used_, "overflow;");
            overflowed_ = true;
            return;
        }
        used_ += size_t(written);
    }
    const char* Text() const { return text_; }
    void Clear() {
        used_ = 0;
        text_[0] = 0;
        overflowed_ = false;
    }

private:
    static constexpr size_t kOverflowRoom = 10;
    char text_[8192] = {0};
    size_t used_ = 0;
    bool overflowed_ = false;
};

inline EventLog& Events() {
    static EventLog events;
    return events;
}

class RecordingConnection : public Surmelo::Connection {
public:
    RecordingConnection(Surmelo::Client* client, bool writesWhileStarting)
        : client_(client), writesWhileStarting_(writesWhileStarting) {}
    bool Start() override {
        Events().Add("start");
        if (writesWhileStarting_ && client_) {
            // What a service may do first: push a stored value, read it back.
            client_->WriteParam(0, 0.5f);
            char text[256];
            client_->ReadParam(0, text);
            Events().Add("wrote");
        }
        return true;
    }
    void Tick() override { Events().Add("tick"); }
    void ParamChanged(int32_t index, int32_t zero) override { Events().Add("param %d %d", int(index), int(zero)); }
    void Announce() override { Events().Add("announce"); }

private:
    Surmelo::Client* client_;
    bool writesWhileStarting_;
};

inline int32_t VersionOf(Kind kind) {
    switch (kind) {
        case kVersion9: return 9;
        case kVersion11: return 11;
        case kVersionThrows: throw std::runtime_error("no version today");
        default: return 10;
    }
}

inline Surmelo::Connection* CreateFor(Kind kind, Surmelo::Client* client) {
    char name[2 * 128 + 4] = "";
    if (client) client->WriteFullName(name);
    Events().Add("create %s", name);
    if (kind == kCreateNull) return nullptr;
    if (kind == kCreateThrows) throw std::runtime_error("refused loudly");
    return new RecordingConnection(client, kind == kWritesWhileStarting);
}

// Names the library whose entry it was, so that a connection handed to the
// wrong library shows.
inline void Destroy(Kind kind, Surmelo::Connection* connection) {
    Events().Add("destroy by %s", InfoOf(kind).folder);
    delete connection;
}

}  // namespace fake_client
