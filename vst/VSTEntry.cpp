// The entry points of a VST 2 deliverable: VSTPluginMain and its twin main
// (exported by ordinal 1 and 2 through VSTExports.def, and nothing else), and
// DllMain, which records the module handle for the editor's windows.
//
// The module-wide lock is a module-wide object: it exists from module load,
// before any host can call, so two threads creating the first instances at
// once meet a ready lock. It serialises creation; each instance is guarded by
// its own lock from then on.
#include "core/IFxFactory.h"
#include "editor/IGraphicsWin.h"
#include "platform/ILock.h"
#include "vst/IFxVST.h"
#include "vst/VSTEntry.h"

namespace {

ILock gEntryLock;

}  // namespace

extern "C" IVSTEffectRecord* IFX_VST_CALL VSTPluginMain(vst2::HostCallback host) {
    try {
        ILockGuard guard(gEntryLock);
        IFxFactory* factory = FindPlugFactory(ThisProduct().productCode);
        if (factory == nullptr) return nullptr;
        IFxBase* plug = factory->CreatePlug(reinterpret_cast<intptr_t>(host));
        IFxVST* vst = dynamic_cast<IFxVST*>(plug);
        if (vst == nullptr) {
            delete plug;
            return nullptr;
        }
        // The host is not called while the instance is created.
        vst->ConnectHost(host);
        return vst->Record();
    } catch (...) {
        return nullptr;
    }
}

// Exported as "main" (a C++ program may not define a function of that name).
extern "C" IVSTEffectRecord* IFX_VST_CALL VSTMainEntry(vst2::HostCallback host) { return VSTPluginMain(host); }

#ifdef _WIN32
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
    SetEditorModuleInstance(module);
    return TRUE;
}
#endif
