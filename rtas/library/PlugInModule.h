#pragma once
// The library's module-wide state, shared by its own files: the host's
// services, the module handle, the group, the current resource file and the
// instance being created. Not for plug-in code (which uses CEffectProcess's
// module services).

#include <cstdint>

#include "rtas/library/PlugInInterface.h"

class CEffectProcess;
class CEffectTypeRTAS;

namespace plugin_module {

// What a process under construction takes from the library.
struct CreationContext {
    const CEffectTypeRTAS* type = nullptr;
    void* cookie = nullptr;
    int32_t sampleRate = 44100;
};

// The instance being created, or null outside CreateInstance.
const CreationContext* CurrentCreation();
// The host's services, or null while the host gave none.
const RTASHostServices* Host();
// This module's handle (null natively).
void* ModuleHandle();
void* ResourceFile();
void SetResourceFile(void* file);
// The process behind a live instance handle, or null (for tests and tools
// linked with the module).
CEffectProcess* ProcessOf(RTASInstance* instance);

}  // namespace plugin_module
