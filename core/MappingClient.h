#pragma once
// Connecting a plug-in instance to the hardware-controller mapping service.
// The service installs a client library whose folder the registry names; the
// plug-in loads it, checks its interface version and asks it for a
// connection. Every failure ends with the module's do-nothing connection, so
// the plug-in then behaves as without mapping.
//
// The connection is switched off in every build (MappingSwitchedOn); nothing
// here runs unless it is switched on. The library is outside code loaded into
// the host's process: its path is built in a bounded buffer and must be a full
// path, no entry it lacks is called, and no exception it raises goes further.

#include <cstdint>

#include "core/SurmeloClient.h"

// The one place that switches the mapping connection on (core/MappingSwitch.cpp).
bool MappingSwitchedOn();

// Outcome of ConnectMappingClient.
enum MappingStatus : int32_t {
    kMappingConnected = 0,
    kMappingVersionTooOld = 1,  // no version entry, or older than kMappingClientVersion
    kMappingVersionTooNew = 2,
    kMappingLoadFailed = 3,     // no library found or it did not load
    kMappingNoCreateEntry = 4,  // the status it starts with: no connection was made
};

// The interface version the plug-in speaks.
constexpr int32_t kMappingClientVersion = 10;
// Size of the buffer that holds the library's path, terminator included.
constexpr int32_t kMappingPathSize = 256;
// Where the service names the library's folder: below HKEY_CURRENT_USER, or
// when that key is missing below HKEY_LOCAL_MACHINE, in the 32-bit view.
extern const char kMappingRegistryKey[];
extern const char kMappingRegistryValue[];
// "SurmeloClient.dll" in 32-bit builds, "SurmeloClient64.dll" in 64-bit builds.
const char* MappingClientFileName();

// Stands in for a real connection: starts successfully and does nothing else.
class DummyConnection : public Surmelo::Connection {
public:
    bool Start() override { return true; }
    void Tick() override {}
    void ParamChanged(int32_t, int32_t) override {}
    void Announce() override {}
};

// The module's one DummyConnection; it lives as long as the module.
Surmelo::Connection* TheDummyConnection();

// The library's full path in out, or "" when the registry names no folder,
// the folder is not a full path, or folder and file name do not fit.
char* FindMappingClientLibrary(char (&out)[kMappingPathSize]);

// Never null: the library's connection for client, or the dummy. status, when
// given, receives a MappingStatus. The library stays loaded for the life of
// the process; when it made a connection, its destroy entry is kept for
// ReleaseMappingConnection.
Surmelo::Connection* ConnectMappingClient(Surmelo::Client* client, int32_t* status);

// Hands a connection the library made back to its destroy entry; the dummy,
// null and connections without a destroy entry are left alone.
void ReleaseMappingConnection(Surmelo::Connection* connection);

// Calls into a connection (null does nothing); an exception the library
// raises stops here. Start is followed by Announce.
void StartMappingConnection(Surmelo::Connection* connection);
void TickMappingConnection(Surmelo::Connection* connection);
void TellMappingParamChanged(Surmelo::Connection* connection, int32_t index);
