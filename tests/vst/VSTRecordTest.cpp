// The entry points and the effect record, driven as a host drives them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "core/IFxFactory.h"
#include "core/IFxResources.h"
#include "tests/support/TestThread.h"
#include "tests/vst/TestRecordingEditor.h"
#include "tests/vst/VSTTestHost.h"
#include "vst/IFxVST.h"
#include "vst/VSTEntry.h"

namespace {

// Copies sizeof(T) bytes starting offset bytes past the record's first byte, so the checks read
// the raw layout rather than the declared members; memcpy avoids misaligned or type-punned loads
// at odd offsets.
template <typename T>
T FieldAt(const IVSTEffectRecord* record, size_t offset) {
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// Creates one instance through the host's entry call and checks every member a host reads before
// it sends any request.
TEST(VSTRecord, IsFilledFieldByField) {
    VSTTestHost host;
    IVSTEffectRecord* record = host.Create();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->magic, 0x56737450);
    EXPECT_EQ(record->flags, 0x1039);  // replacing, chunks, double, mono, editor
    EXPECT_EQ(record->programCount, 0);
    EXPECT_EQ(record->paramCount, TestVSTProduct::kParamCount);
    EXPECT_EQ(record->inputCount, 2);
    EXPECT_EQ(record->outputCount, 2);
    EXPECT_EQ(record->uniqueId, int32_t(FourCC("tvts")));
    EXPECT_EQ(record->version, 1400);
    EXPECT_EQ(record->ioRatio, 1.0f);
    EXPECT_EQ(record->initialDelay, 0);
    EXPECT_EQ(record->realQualities, 0);
    EXPECT_EQ(record->offlineQualities, 0);
    EXPECT_EQ(record->reserved1, 0);
    EXPECT_EQ(record->reserved2, 0);
    EXPECT_EQ(record->user, nullptr);
    // object must equal the instance pointer that FromRecord derives from the record.
    EXPECT_EQ(record->object, static_cast<void*>(IFxVST::FromRecord(record)));
    EXPECT_NE(record->dispatcher, nullptr);
    EXPECT_NE(record->processAdding, nullptr);
    EXPECT_NE(record->processFloat, nullptr);
    EXPECT_NE(record->processDouble, nullptr);
    EXPECT_NE(record->setParameter, nullptr);
    EXPECT_NE(record->getParameter, nullptr);
    for (char byte : record->future) EXPECT_EQ(byte, 0);
}

// The offsets a host reads, independent of our structure declaration.
TEST(VSTRecord, FieldsSitWhereHostsReadThem) {
    VSTTestHost host;
    const IVSTEffectRecord* record = host.Create();
    const bool wide = sizeof(void*) == 8;
    // The expected size is 192 bytes with 8-byte pointers and 0x90, that is 144, with 4-byte
    // pointers.
    EXPECT_EQ(sizeof(IVSTEffectRecord), wide ? 192u : 0x90u);
    EXPECT_EQ(FieldAt<int32_t>(record, 0x00), 0x56737450);
    // On 64-bit, 0x28 = 40 = the 4-byte magic, 4 bytes of padding and room for four 8-byte slots;
    // on 32-bit the same four slots take 16 bytes, so 4 + 16 = 0x14.
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x28 : 0x14), 0);  // programs
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x2C : 0x18), TestVSTProduct::kParamCount);
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x30 : 0x1C), 2);
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x34 : 0x20), 2);
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x38 : 0x24), 0x1039);
    // The gap between the 64-bit and 32-bit offsets is 0x20 at ioRatio and object and grows to
    // 0x28 at uniqueId and version.
    EXPECT_EQ(FieldAt<float>(record, wide ? 0x5C : 0x3C), 1.0f);
    EXPECT_EQ(FieldAt<void*>(record, wide ? 0x60 : 0x40), record->object);
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x70 : 0x48), int32_t(FourCC("tvts")));
    EXPECT_EQ(FieldAt<int32_t>(record, wide ? 0x74 : 0x4C), 1400);
}

// Each host makes its own instance through the entry call; setting kGain to 1.0 on a must leave b
// still reporting 0.5.
TEST(VSTRecord, EachEntryCallMakesAnIndependentInstance) {
    VSTTestHost first;
    VSTTestHost second;
    IVSTEffectRecord* a = first.Create();
    IVSTEffectRecord* b = second.Create();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_NE(a->object, b->object);
    a->setParameter(a, TestVSTProduct::kGain, 1.0f);
    EXPECT_EQ(b->getParameter(b, TestVSTProduct::kGain), 0.5f);
}

// No host object owns this record, so it is closed by hand through its own dispatcher.
TEST(VSTRecord, MainAndVSTPluginMainAreInterchangeable) {
    IVSTEffectRecord* viaMain = VSTMainEntry(nullptr);
    ASSERT_NE(viaMain, nullptr);
    EXPECT_EQ(viaMain->uniqueId, int32_t(FourCC("tvts")));
    EXPECT_EQ(viaMain->flags, 0x1039);
    viaMain->dispatcher(viaMain, vst2::PlugOp::kClose, 0, 0, nullptr, 0.0f);
}

// The product is built directly, without the entry call, so binding graphics can be watched;
// 0x1038 and 0x1039 differ only in bit 0x1, which follows whether an editor is bound.
TEST(VSTRecord, NoEditorLeavesFlagsAndRectangleClear) {
    TestVSTProduct plug(nullptr, false);
    plug.BindGraphics(nullptr);
    EXPECT_EQ(plug.Record()->flags, 0x1038);
    EXPECT_EQ(plug.EditorRect().right, 0);
    EXPECT_EQ(plug.EditorRect().bottom, 0);
    // Binding an editor afterwards raises that bit and takes the editor's width and height as
    // right and bottom.
    plug.BindGraphics(CreateTestEditor(&plug));
    EXPECT_EQ(plug.Record()->flags, 0x1039);
    EXPECT_EQ(plug.EditorRect().right, TestRecordingEditor::kWidth);
    EXPECT_EQ(plug.EditorRect().bottom, TestRecordingEditor::kHeight);
}

// ReportLatency must update initialDelay in the record itself as well as Latency(), while sending
// no display update to the host.
TEST(VSTRecord, ReportedLatencyIsTheInitialDelay) {
    VSTTestHost host;
    IVSTEffectRecord* record = host.Create();
    host.Product()->ReportLatency(64);
    EXPECT_EQ(record->initialDelay, 64);
    EXPECT_EQ(host.Product()->Latency(), 64);
    EXPECT_EQ(host.CallsOf(vst2::HostOp::kUpdateDisplay), 0);  // the host is not told
}

// The callback records every call in host.calls, so an empty list after Create means creation
// never reached the host.
TEST(VSTRecord, CreationNeverCallsTheHost) {
    VSTTestHost host;
    host.Create();
    EXPECT_TRUE(host.calls.empty());
}

TEST(VSTRecord, WrapperPreparesLinesAndBlockSize) {
    VSTTestHost host;
    host.Create();
    TestVSTProduct* plug = host.Product();
    EXPECT_TRUE(plug->InputLine(0)->connected);
    EXPECT_TRUE(plug->InputLine(1)->connected);
    EXPECT_TRUE(plug->OutputLine(1)->connected);
    EXPECT_EQ(plug->BlockSize(), IFxVST::kFirstBlockSize);
    EXPECT_EQ(plug->InputLayout().channelCount, 2);
    EXPECT_EQ(plug->OutputLayout().channelCount, 2);
    EXPECT_EQ(plug->InputLayout().type, 0);
    EXPECT_FALSE(plug->Prepared());
}

// A null record, or one whose object is gone, gets 0 from every request and
// no callback touches anything.
TEST(VSTRecord, NullRecordsAreAnsweredWithNothing) {
    // Three bad records, a null pointer, a copy with object cleared and a copy with magic cleared,
    // are each passed to the real instance's entry points.
    VSTTestHost host;
    IVSTEffectRecord* record = host.Create();
    IVSTEffectRecord orphan = *record;
    orphan.object = nullptr;
    IVSTEffectRecord foreign = *record;
    foreign.magic = 0;
    float sample = 0.5f;
    float* channels[2] = {&sample, &sample};
    double dsample = 0.5;
    double* dchannels[2] = {&dsample, &dsample};
    for (IVSTEffectRecord* bad : {static_cast<IVSTEffectRecord*>(nullptr), &orphan, &foreign}) {
        // Every opcode from 0 to 79 must return 0 for each bad record.
        for (int32_t opcode = 0; opcode < 80; ++opcode)
            EXPECT_EQ(record->dispatcher(bad, opcode, 0, 0, nullptr, 0.0f), 0) << "opcode " << opcode;
        record->processFloat(bad, channels, channels, 1);
        record->processAdding(bad, channels, channels, 1);
        record->processDouble(bad, dchannels, dchannels, 1);
        record->setParameter(bad, 0, 1.0f);
        EXPECT_EQ(record->getParameter(bad, 0), 0.0f);
    }
    // The shared buffers started at 0.5, so any write by a process call, and any set of parameter
    // 0, would show here.
    EXPECT_EQ(sample, 0.5f);
    EXPECT_EQ(dsample, 0.5);
    EXPECT_EQ(host.Product()->ParamAt(0)->Value(), 0.0);
}

TEST(VSTRecord, CloseDeletesTheInstanceAfterItsEditor) {
    // The editor log is static and shared across tests, so it is cleared before this instance is
    // made.
    TestRecordingEditor::Log().clear();
    VSTTestHost host;
    IVSTEffectRecord* record = host.Create();
    int parent = 0;
    ASSERT_EQ(host.Dispatch(vst2::PlugOp::kEditorOpen, 0, 0, &parent), 1);
    host.Close();
    (void)record;
    // Close must detach the editor and destroy its timer window before the product is deleted, in
    // exactly this order.
    const std::vector<std::string> expected = {"attach", "detach", "timer window destroyed", "deleted"};
    EXPECT_EQ(TestRecordingEditor::Log(), expected);
}

// Any exception inside the product becomes the request's failure result.
TEST(VSTRecord, NoExceptionReachesTheHost) {
    VSTTestHost host;
    IVSTEffectRecord* record = host.Create();
    TestVSTProduct* plug = host.Product();

    // With a throw armed in the parameter-change path, open, setParameter and a zeroed chunk of 8
    // + 8 bytes per parameter must return without an exception escaping; the dispatched ones
    // answer 0.
    plug->throwAt = TestVSTProduct::kThrowInParamChanged;
    EXPECT_EQ(host.Dispatch(vst2::PlugOp::kOpen), 0);
    record->setParameter(record, 0, 0.75f);
    std::vector<uint8_t> chunk(8 + 8 * TestVSTProduct::kParamCount, 0);
    EXPECT_EQ(host.Dispatch(vst2::PlugOp::kSetChunk, 0, intptr_t(chunk.size()), chunk.data()), 0);

    plug->throwAt = TestVSTProduct::kThrowInIdle;
    EXPECT_EQ(host.Dispatch(vst2::PlugOp::kIdle), 0);

    plug->throwAt = TestVSTProduct::kThrowInProcess;
    float left[4] = {1, 1, 1, 1}, right[4] = {1, 1, 1, 1};
    float* channels[2] = {left, right};
    record->processFloat(record, channels, channels, 4);
    double dleft[4] = {1, 1, 1, 1}, dright[4] = {1, 1, 1, 1};
    double* dchannels[2] = {dleft, dright};
    record->processDouble(record, dchannels, dchannels, 4);

    // The instance still answers afterwards: the lock was released.
    plug->throwAt = TestVSTProduct::kThrowNowhere;
    EXPECT_EQ(host.Dispatch(vst2::PlugOp::kGetVendorVersion), 1400);
}

// Twenty rounds give two first entry calls made at once on separate threads many chances to
// collide; both must yield distinct records, each closed by its own dispatcher.
TEST(VSTRecord, FirstInstancesFromTwoThreadsAreBothMade) {
    SKIP_WITHOUT_SECOND_THREAD();
    for (int round = 0; round < 20; ++round) {
        IVSTEffectRecord* made[2] = {nullptr, nullptr};
        {
            TestThread a([&] { made[0] = VSTPluginMain(nullptr); });
            TestThread b([&] { made[1] = VSTPluginMain(nullptr); });
        }
        ASSERT_NE(made[0], nullptr);
        ASSERT_NE(made[1], nullptr);
        EXPECT_NE(made[0], made[1]);
        for (IVSTEffectRecord* record : made) record->dispatcher(record, vst2::PlugOp::kClose, 0, 0, nullptr, 0.0f);
    }
}

// The registry must hold a single entry with code tvts, and a lookup for another code, such as
// tveq, must find no factory.
TEST(VSTRecord, TheModuleRegistersExactlyItsProduct) {
    ASSERT_EQ(PlugRegistryCount(), 1);
    EXPECT_STREQ(PlugRegistryEntry(0)->name, "Tolvenar Test");
    EXPECT_EQ(PlugRegistryEntry(0)->productCode, FourCC("tvts"));
    EXPECT_NE(FindPlugFactory(FourCC("tvts")), nullptr);
    EXPECT_EQ(FindPlugFactory(FourCC("tveq")), nullptr);
}

}  // namespace
