#include "tests/products/ProductTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/IFxMaker.h"
#include "platform/Platform.h"

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return int(getpid());
#endif
}

// Sets (or with a null value removes) the installation value of key.
void WriteInstallDir(const std::string& key, const char* folder) {
#ifdef _WIN32
    if (folder == nullptr) {
        RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_32KEY, 0);
        return;
    }
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr,
                        &opened, nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot write the registry key " << key;
        return;
    }
    RegSetValueExA(opened, maker::kRegistryValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder),
                   DWORD(std::strlen(folder) + 1));
    RegCloseKey(opened);
#else
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, key.c_str(), maker::kRegistryValueName,
                                      folder);
#endif
}

}  // namespace

std::string BuildInstallFolder() {
#ifdef _WIN32
    return std::string("Z:") + TOLVENAR_INSTALL_DIR;
#else
    return TOLVENAR_INSTALL_DIR;
#endif
}

void PointRegistryAtBuild() {
#ifndef _WIN32
    WriteInstallDir(maker::kRegistryKey, TOLVENAR_INSTALL_DIR);
#endif
}

TestInstallation::TestInstallation() {
    std::error_code error;
    folder_ = (fs::temp_directory_path(error) / ("tolvenar-products-" + std::to_string(ProcessId()))).string();
    fs::remove_all(folder_, error);
    fs::create_directories(fs::path(folder_) / "Resources", error);
    fs::copy(fs::path(BuildInstallFolder()) / "Resources", fs::path(folder_) / "Resources",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, error);
    if (error) {
        ADD_FAILURE() << "cannot copy the build's resources: " << error.message();
        return;
    }
    key_ = std::string(maker::kRegistryKey) + " Test " + std::to_string(ProcessId());
    WriteInstallDir(key_, folder_.c_str());
    ready_ = true;
}

TestInstallation::~TestInstallation() {
    if (!key_.empty()) WriteInstallDir(key_, nullptr);
    std::error_code error;
    fs::remove_all(folder_, error);
}

std::string TestInstallation::ResourcePath(const std::string& name) const {
    return (fs::path(folder_) / "Resources" / name).string();
}

bool TestInstallation::RemoveResource(const std::string& name) {
    std::error_code error;
    return fs::remove(ResourcePath(name), error);
}

bool TestInstallation::EditResource(const std::string& name, const std::string& from, const std::string& to) {
    std::string text;
    {
        std::ifstream in(ResourcePath(name), std::ios::binary);
        std::ostringstream read;
        read << in.rdbuf();
        text = read.str();
    }
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::ofstream out(ResourcePath(name), std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

namespace {

MessageBoxCatcher* gCatcher = nullptr;

int32_t CatchMessage(const char* caption, const char* text, uint32_t type) {
    if (gCatcher) gCatcher->messages.push_back({caption ? caption : "", text ? text : "", type});
    return 1;  // IDOK
}

}  // namespace

MessageBoxCatcher::MessageBoxCatcher() {
    gCatcher = this;
    platform::SetMessageBoxHook(CatchMessage);
}

MessageBoxCatcher::~MessageBoxCatcher() {
    platform::SetMessageBoxHook(nullptr);
    gCatcher = nullptr;
}

std::vector<IControl*> ControlsBoundTo(const IGraphics* graphics, int32_t index) {
    std::vector<IControl*> found;
    for (int32_t i = 0; graphics && i < graphics->NumControls(); ++i) {
        IControl* control = graphics->ControlAt(i);
        if (control->Bindings().ResolveParamIndex(0) == index) found.push_back(control);
    }
    return found;
}

IControl* ControlFromEnd(const IGraphics* graphics, int32_t offset) {
    return graphics ? graphics->ControlAt(graphics->NumControls() - 1 - offset) : nullptr;
}

void ExpectProductRecord(IFxVST* plug, uint32_t productCode, int32_t paramCount) {
    ASSERT_NE(plug, nullptr);
    const IVSTEffectRecord* record = plug->Record();
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->flags, 0x1039);
    EXPECT_EQ(record->inputCount, 2);
    EXPECT_EQ(record->outputCount, 2);
    EXPECT_EQ(record->programCount, 0);
    EXPECT_EQ(record->paramCount, paramCount);
    EXPECT_EQ(uint32_t(record->uniqueId), productCode);
    EXPECT_EQ(record->version, 1400);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->object, static_cast<void*>(plug));
    const IVSTEditorRect& rect = plug->EditorRect();
    const IGraphics* graphics = EditorGraphics(plug);
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, graphics->Height());
    EXPECT_EQ(rect.right, graphics->Width());
}

HostedProduct::HostedProduct() : HostedProduct(CreateRegistered<IFxVST>(ThisProduct().productCode).release()) {}

HostedProduct::HostedProduct(IFxBase* plug) : plug_(dynamic_cast<IFxVST*>(plug)) {
    if (plug_ == nullptr) {
        delete plug;
        return;
    }
    Dispatch(vst2::PlugOp::kOpen);
}

intptr_t HostedProduct::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr) {
    return Record()->dispatcher(Record(), opcode, index, value, ptr, 0.0f);
}

void HostedProduct::SetParameter(int32_t index, float position) { Record()->setParameter(Record(), index, position); }

float HostedProduct::GetParameter(int32_t index) { return Record()->getParameter(Record(), index); }

std::vector<uint8_t> HostedProduct::GetChunk() {
    void* data = nullptr;
    const intptr_t size = Dispatch(vst2::PlugOp::kGetChunk, 0, 0, &data);
    if (size <= 0 || data == nullptr) return {};
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

intptr_t HostedProduct::SetChunk(std::vector<uint8_t> bytes) {
    return Dispatch(vst2::PlugOp::kSetChunk, 0, intptr_t(bytes.size()), bytes.data());
}

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
