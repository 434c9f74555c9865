// What a bench module adds to a product's VST module: a way for the bench to
// point the module's own (in-memory) installation registry at the build's
// resources, as an installer would have done on Windows.
#include "core/IFxMaker.h"
#include "platform/Platform.h"

extern "C" __attribute__((visibility("default"))) void TolvenarBenchUseInstallation(const char* folder) {
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, maker::kRegistryKey,
                                      maker::kRegistryValueName, folder);
}
