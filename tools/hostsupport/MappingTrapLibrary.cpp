// The stand-in client library of the mapping trap (MappingTrap.h): loading it
// marks the process through an environment variable. It has the entries of a
// real client library of the expected version, so a plug-in that loaded it
// would go on to use it.
#include <windows.h>

#include <cstdint>

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) SetEnvironmentVariableA("TOLVENAR_MAPPING_LIBRARY_LOADED", "1");
    return TRUE;
}

extern "C" {
__declspec(dllexport) int32_t DLLGetVersion() { return 10; }
__declspec(dllexport) void* DLLCreate(void*) { return nullptr; }
__declspec(dllexport) void DLLDestroy(void*) {}
}
