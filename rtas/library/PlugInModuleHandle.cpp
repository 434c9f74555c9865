// The handle of the module the library is linked into.
#include "rtas/library/PlugInModule.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace plugin_module {

void* ModuleHandle() {
#ifdef _WIN32
    // The module that holds this function: the plug-in's .dpm, or the test
    // program the library is linked into.
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&ModuleHandle), &module))
        return nullptr;
    return module;
#else
    return nullptr;
#endif
}

}  // namespace plugin_module
