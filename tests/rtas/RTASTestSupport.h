#pragma once
// The RTAS glue's tests drive the test product's module as a host does:
// through its four entry points (linked in here), with the portable test host
// of tools/rtashost answering the module's calls.

#include <gtest/gtest.h>

#include <vector>

#include "core/IFxTypes.h"
#include "rtas/IFxNoUIProcess.h"
#include "rtas/library/PlugInModule.h"
#include "tests/rtas/TestRTASProduct.h"
#include "tools/rtashost/RTASHost.h"

inline RTASModuleEntries LinkedModule() {
    RTASModuleEntries entries;
    entries.open = WinPlugInOpen;
    entries.newPlugIn = NewPlugIn;
    entries.routines = PI_GetRoutineDescriptor;
    entries.close = WinPlugInClose;
    return entries;
}

constexpr uint32_t kStereoType = FourCC("tvts");
constexpr uint32_t kMonoType = FourCC("tvts") + 1;  // "tvtt"
constexpr int32_t kParamControls = TestRTASProduct::kParamCount;

// An open module with one stereo instance.
class RTASModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(host.Open(), RTAS_OK);
        calls = host.Calls();
        stereo = host.Create(kStereoType);
        ASSERT_NE(stereo, nullptr);
        host.ClearEvents();
    }
    void TearDown() override { host.Close(); }

    // The process and product behind an instance handle.
    static IFxNoUIProcessRTAS* Process(RTASInstance* instance) {
        return dynamic_cast<IFxNoUIProcessRTAS*>(plugin_module::ProcessOf(instance));
    }
    static TestRTASProduct* Product(RTASInstance* instance) {
        IFxNoUIProcessRTAS* process = Process(instance);
        return process != nullptr ? dynamic_cast<TestRTASProduct*>(process->RTASPlug()) : nullptr;
    }

    RTASHost host{LinkedModule()};
    const RTASModuleCalls* calls = nullptr;
    RTASInstance* stereo = nullptr;
};
