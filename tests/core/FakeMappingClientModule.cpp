// One fake client library: CMake builds this file once per kind, with
// FAKE_CLIENT_KIND naming the kind and FAKE_EXPORTS_<entry> set for each entry
// the library exports.
#include <windows.h>

#include "tests/core/FakeMappingClient.h"

namespace {
constexpr fake_client::Kind kKind = fake_client::FAKE_CLIENT_KIND;
}  // namespace

extern "C" {

#ifdef FAKE_EXPORTS_DLLGetVersion
__declspec(dllexport) int32_t DLLGetVersion() { return fake_client::VersionOf(kKind); }
#endif

#ifdef FAKE_EXPORTS_DLLCreate
__declspec(dllexport) Surmelo::Connection* DLLCreate(Surmelo::Client* client) {
    return fake_client::CreateFor(kKind, client);
}
#endif

#ifdef FAKE_EXPORTS_DLLDestroy
__declspec(dllexport) void DLLDestroy(Surmelo::Connection* connection) { fake_client::Destroy(kKind, connection); }
#endif

__declspec(dllexport) const char* FakeClientEvents() { return fake_client::Events().Text(); }
__declspec(dllexport) void FakeClientClear() { fake_client::Events().Clear(); }

}  // extern "C"
