// Failures inside the product or the glue: the host gets a failure result,
// no exception reaches it, and nothing is deleted twice.
#include <climits>

#include "tests/rtas/RTASTestSupport.h"

namespace {

class RTASFailures : public RTASModuleTest {
protected:
    void TearDown() override {
        TestRTASProduct::nextThrowAt = TestRTASProduct::kThrowNowhere;
        TestRTASProduct::nextFailsConstruction = false;
        RTASModuleTest::TearDown();
        EXPECT_EQ(TestRTASProduct::liveCount.load(), 0);
    }
};

TEST_F(RTASFailures, AProductThatThrowsGivesFailureResults) {
    // Arms a throw in the product's parameter-change step, so a host control change must come back
    // as RTAS_ERR_FAILED instead of letting the exception through.
    Product(stereo)->throwAt = TestRTASProduct::kThrowInParamChanged;
    EXPECT_EQ(calls->SetControlValue(stereo, 2, 0), RTAS_ERR_FAILED);
    // Restoring passes the values to the host; its answers fail, the restore returns.
    std::vector<uint8_t> state = host.SaveChunk(stereo, FourCC("elck"));
    ASSERT_FALSE(state.empty());
    host.ClearEvents();
    // The throw point is still armed, so the restore itself succeeds while each value it passes on
    // draws a failed answer: one answer per parameter control, the first for control 2, the first
    // parameter control.
    EXPECT_EQ(host.RestoreChunk(stereo, FourCC("elck"), state), RTAS_OK);
    EXPECT_EQ(host.EventsStartingWith("answer").size(), size_t(kParamControls));
    EXPECT_EQ(host.EventsStartingWith("answer").front(), "answer 2 " + std::to_string(RTAS_ERR_FAILED));
    // Disarming shows the instance survived the failures, since the same call now succeeds.
    Product(stereo)->throwAt = TestRTASProduct::kThrowNowhere;
    EXPECT_EQ(calls->SetControlValue(stereo, 2, 0), RTAS_OK);
}

TEST_F(RTASFailures, ACreationThatFailsLeavesNothingBehind) {
    const TestRTASProduct::ThrowPoint points[] = {TestRTASProduct::kThrowInBlockSize,
                                                  TestRTASProduct::kThrowInSampleRate};
    for (TestRTASProduct::ThrowPoint point : points) {
        // nextThrowAt is static and read by the next product made, so this creation throws while
        // the block size or sample rate is being set.
        TestRTASProduct::nextThrowAt = point;
        int32_t result = RTAS_OK;
        EXPECT_EQ(host.Create(kStereoType, 48000, &result), nullptr) << point;
        EXPECT_EQ(result, RTAS_ERR_FAILED) << point;
        // The count stays at one, so the half-built product was freed during the failed creation
        // and not kept.
        EXPECT_EQ(TestRTASProduct::liveCount.load(), 1) << point;  // only the fixture's
    }
}

TEST_F(RTASFailures, AProcessWithoutAProductOnlyOffersTheControlsState) {
    // The product cannot be built, yet the process still comes into being with no plug behind it.
    TestRTASProduct::nextFailsConstruction = true;
    RTASInstance* empty = host.Create(kStereoType);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Process(empty)->RTASPlug(), nullptr);
    int32_t count = -1;
    ASSERT_EQ(calls->ControlCount(empty, &count), RTAS_OK);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(calls->ChunkCount(empty, &count), RTAS_OK);
    EXPECT_EQ(count, 1);
    const std::vector<uint8_t> state = host.SaveChunk(empty, FourCC("elck"));
    // The controls-state chunk is saved even without a product, holding four bytes after the
    // header.
    EXPECT_EQ(state.size(), size_t(RTAS_CHUNK_HEADER_SIZE + 4));
    EXPECT_EQ(host.RestoreChunk(empty, FourCC("elck"), state), RTAS_OK);

    std::vector<float> samples(64, 0.5f);
    float* channels[2] = {samples.data(), samples.data() + 32};
    // Output starts at 9.0 so that any sample written by Render would show.
    std::vector<float> output(64, 9.0f);
    float* outputs[2] = {output.data(), output.data() + 32};
    EXPECT_EQ(calls->Render(empty, channels, 2, outputs, 2, 32), RTAS_OK);
    EXPECT_EQ(output, std::vector<float>(64, 9.0f));  // nothing rendered
    RTASRect size{};
    EXPECT_EQ(calls->ViewSize(empty, &size), RTAS_ERR_NO_VIEW);
    EXPECT_EQ(calls->OpenView(empty), RTAS_ERR_NO_VIEW);
    int32_t control = 77;
    // 0x00280028 packs the point (40, 40) as the editor test's Point helper does, horizontal in
    // the high 16 bits; control keeps 77 because nothing is looked up.
    EXPECT_EQ(calls->ControlAtPoint(empty, 0x00280028, &control), RTAS_OK);
    EXPECT_EQ(control, 77);
    int16_t automatable = -1;
    // With no product there are no controls, so even control 1 is unknown.
    EXPECT_EQ(calls->ControlCanAutomate(empty, 1, &automatable), RTAS_ERR_UNKNOWN_CONTROL);
}

}  // namespace
