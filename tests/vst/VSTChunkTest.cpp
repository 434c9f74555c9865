// State chunks: the format, both requests, and chunks a host should not send.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/vst/TestRecordingEditor.h"
#include "tests/vst/VSTTestHost.h"
#include "vst/IFxVST.h"

namespace {

namespace op = vst2::PlugOp;
// Every expected-value list below has one entry per parameter, in index order, so each one can be
// compared with Values().
constexpr int32_t kParams = TestVSTProduct::kParamCount;
// A chunk with a header is 8 header bytes, then one 8-byte double per parameter. With the four
// values these tests use, that is 8 + 8 * 4 = 40 bytes.
constexpr size_t kChunkBytes = 8 + 8 * kParams;

// Writes each double as its 64-bit pattern, lowest byte first, whatever byte order the machine
// uses. For example, 1.0 (bits 0x3FF0000000000000) becomes 00 00 00 00 00 00 F0 3F.
std::vector<uint8_t> Doubles(const std::vector<double>& values) {
    std::vector<uint8_t> bytes(values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i) {
        uint64_t bits;
        // Copying the bits into an integer reads the pattern without breaking aliasing rules, so
        // the shifts below can split it into bytes.
        std::memcpy(&bits, &values[i], 8);
        for (int b = 0; b < 8; ++b) bytes[i * 8 + size_t(b)] = uint8_t(bits >> (8 * b));
    }
    return bytes;
}

// The vector is taken by value, so the caller's copy stays as it was. Growing pads with 0xFF
// rather than zero, so added bytes cannot pass for zero values.
std::vector<uint8_t> Resized(std::vector<uint8_t> bytes, size_t size) {
    bytes.resize(size, 0xFF);
    return bytes;
}

// Puts in front the same eight bytes that StampChunkHeader is checked to write at the end of this
// file, giving the layout the wrapper produces.
std::vector<uint8_t> WithHeader(const std::vector<uint8_t>& state) {
    static const uint8_t kHeader[8] = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
    std::vector<uint8_t> chunk(8 + state.size());
    std::memcpy(chunk.data(), kHeader, 8);
    // An empty state has nothing to copy, and memcpy must not get a null source even for zero
    // bytes.
    if (!state.empty()) std::memcpy(chunk.data() + 8, state.data(), state.size());
    return chunk;
}

// Each test gets a fresh instance from the test host, already opened. The record and the product
// are pointers into that instance and do not own it.
class VSTChunks : public ::testing::Test {
protected:
    void SetUp() override {
        record = host.Create();
        ASSERT_NE(record, nullptr);
        plug = host.Product();
        host.Dispatch(op::kOpen);
    }

    // Index 0 asks for the bank chunk and index 1 for the program chunk. The wrapper returns the
    // size and writes the pointer through data. The bytes are copied out so tests compare by
    // value. A size that is not positive, or a null pointer, gives an empty vector.
    std::vector<uint8_t> GetChunk(int32_t index) {
        void* data = nullptr;
        const intptr_t size = host.Dispatch(op::kGetChunk, index, 0, &data);
        if (size <= 0 || data == nullptr) return {};
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(bytes, bytes + size);
    }

    // The request needs a writable pointer, so it gets one into this by-value copy. The size
    // travels in value. The tests expect 1 when the chunk loads and 0 when it is refused or short.
    intptr_t SetChunk(int32_t index, std::vector<uint8_t> bytes) {
        return host.Dispatch(op::kSetChunk, index, intptr_t(bytes.size()), bytes.data());
    }

    std::vector<double> Values() const {
        std::vector<double> values;
        for (int32_t i = 0; i < kParams; ++i) values.push_back(plug->ParamAt(i)->Value());
        return values;
    }

    VSTTestHost host;
    IVSTEffectRecord* record = nullptr;
    TestVSTProduct* plug = nullptr;
};

TEST_F(VSTChunks, FreshChunkHoldsTheHeaderAndEveryValue) {
    const std::vector<uint8_t> chunk = GetChunk(0);
    EXPECT_EQ(chunk, WithHeader(Doubles({0.0, 0.0, 0.0, 0.25})));
    EXPECT_EQ(chunk.size(), kChunkBytes);
}

TEST_F(VSTChunks, ProgramAndBankChunksAreSeparateBuffersOfEqualContent) {
    void* program = nullptr;
    void* bank = nullptr;
    const intptr_t programSize = host.Dispatch(op::kGetChunk, 1, 0, &program);
    const intptr_t bankSize = host.Dispatch(op::kGetChunk, 0, 0, &bank);
    ASSERT_EQ(programSize, intptr_t(kChunkBytes));
    ASSERT_EQ(bankSize, intptr_t(kChunkBytes));
    // The two pointers differ but the bytes match, so fetching one chunk does not land in the
    // buffer handed out for the other.
    EXPECT_NE(program, bank);
    EXPECT_EQ(std::memcmp(program, bank, kChunkBytes), 0);
    // With nowhere to write the pointer, the request answers 0.
    EXPECT_EQ(host.Dispatch(op::kGetChunk, 0, 0, nullptr), 0);
}

TEST_F(VSTChunks, RoundTripIntoANewInstanceIsByteIdentical) {
    // The record takes normalized values, while the chunk stores the plain values that Values()
    // reads.
    record->setParameter(record, TestVSTProduct::kGain, 0.8f);
    record->setParameter(record, TestVSTProduct::kSteps, 1.0f);
    record->setParameter(record, TestVSTProduct::kBypass, 1.0f);
    const std::vector<uint8_t> saved = GetChunk(0);
    const std::vector<double> values = Values();

    VSTTestHost other;
    other.Create();
    other.Dispatch(op::kOpen);
    // The dispatcher needs a writable pointer, so a copy goes in and saved stays intact for the
    // byte comparison.
    std::vector<uint8_t> copy = saved;
    EXPECT_EQ(other.Dispatch(op::kSetChunk, 0, intptr_t(copy.size()), copy.data()), 1);
    void* data = nullptr;
    const intptr_t size = other.Dispatch(op::kGetChunk, 0, 0, &data);
    ASSERT_EQ(size, intptr_t(saved.size()));
    EXPECT_EQ(std::memcmp(data, saved.data(), saved.size()), 0);
    // Exact equality holds because each double crosses the chunk as its full 64-bit pattern.
    for (int32_t i = 0; i < kParams; ++i) EXPECT_EQ(other.Product()->ParamAt(i)->Value(), values[size_t(i)]);
    EXPECT_EQ(other.Product()->Gain(), plug->Gain());  // the product heard every value
}

TEST_F(VSTChunks, LoadingRefreshesTheEditor) {
    auto* graphics = dynamic_cast<TestRecordingEditor*>(EditorGraphics(plug));
    auto* control = new RecordingControl(plug, IArea{0, 0, 10, 10}, TestVSTProduct::kGain);
    graphics->AddControl(control);
    // Gain 12.0 reaches the control as 0.75, which fits a plain range of -24 to 24 mapped
    // linearly: (12 + 24) / 48 = 0.75.
    EXPECT_EQ(SetChunk(1, WithHeader(Doubles({12.0, 3.0, 1.0, 0.5}))), 1);
    ASSERT_FALSE(control->ValuesFor(0).empty());
    EXPECT_DOUBLE_EQ(control->ValuesFor(0).back(), 0.75);

    // A short chunk fails, and the editor shows what it loaded all the same.
    control->deliveries.clear();
    // The two values present are applied before the shortfall is found. Gain -12.0 reaches the
    // editor as (-12 + 24) / 48 = 0.25 even though the request answers 0.
    EXPECT_EQ(SetChunk(1, WithHeader(Doubles({-12.0, 3.0}))), 0);
    ASSERT_FALSE(control->ValuesFor(0).empty());
    EXPECT_DOUBLE_EQ(control->ValuesFor(0).back(), 0.25);
}

TEST_F(VSTChunks, ChunksTheHostMaySend) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        intptr_t result;
        std::vector<double> values;
    };
    const std::vector<double> before = {0.0, 0.0, 0.0, 0.25};
    // In 'a value cut short', 8 + 24 - 3 = 29 bytes remain: two whole values and five bytes of the
    // third, and only the whole values load. In the clamped case, 99 on gain becomes 24, -4 on
    // steps becomes 0, and 7 and 2.0 come down to 1.
    const Case cases[] = {
        {"header and every value", WithHeader(Doubles({6.0, 2.0, 1.0, 0.5})), 1, {6.0, 2.0, 1.0, 0.5}},
        {"headerless values from older sessions", Doubles({-6.0, 1.0, 0.0, 0.75}), 1, {-6.0, 1.0, 0.0, 0.75}},
        {"values beyond the ranges are clamped", WithHeader(Doubles({99.0, -4.0, 7.0, 2.0})), 1,
         {24.0, 0.0, 1.0, 1.0}},
        {"header and fewer values", WithHeader(Doubles({6.0, 2.0})), 0, {6.0, 2.0, 0.0, 0.25}},
        {"a value cut short", Resized(WithHeader(Doubles({6.0, 2.0, 1.0})), 8 + 8 * 3 - 3), 0,
         {6.0, 2.0, 0.0, 0.25}},
        {"the magic number alone", {0x74, 0x66, 0x66, 0x70, 0x00}, 0, before},
        {"trailing bytes are ignored", Resized(WithHeader(Doubles({3.0, 1.0, 1.0, 0.125})), kChunkBytes + 1),
         1, {3.0, 1.0, 1.0, 0.125}},
    };
    for (const Case& c : cases) {
        // The parameters are set directly, so each case starts from the same values whatever the
        // previous case left.
        for (int32_t i = 0; i < kParams; ++i) plug->ParamAt(i)->SetValue(before[size_t(i)]);
        // Cases whose text starts with 'h' load as bank (index 0) and the rest as program (index
        // 1), so both paths see headered and headerless data.
        EXPECT_EQ(SetChunk(c.what[0] == 'h' ? 0 : 1, c.bytes), c.result) << c.what;
        EXPECT_EQ(Values(), c.values) << c.what;
    }
}

// Refused before anything changes: no parameter moves, the product hears nothing.
TEST_F(VSTChunks, ImpossibleChunksAreRefusedUntouched) {
    record->setParameter(record, TestVSTProduct::kGain, 0.75f);
    const std::vector<double> before = Values();
    // The program chunk from before the attempts, kept to show at the end that the stored state
    // did not change.
    const std::vector<uint8_t> saved = GetChunk(1);
    // These bytes form a valid chunk, so only the size or pointer in each case makes the request
    // impossible.
    std::vector<uint8_t> valid = WithHeader(Doubles({-20.0, 3.0, 1.0, 1.0}));
    struct Case {
        const char* what;
        intptr_t size;
        void* ptr;
    } cases[] = {
        {"null pointer", intptr_t(valid.size()), nullptr},
        {"size 0", 0, valid.data()},
        {"negative size", -8, valid.data()},
        {"far too large", intptr_t(1) << 30, valid.data()},
        {"just over the cap", IFxVST::kMaxChunkBytes + 1, valid.data()},
    };
    for (const Case& c : cases) {
        // Events are cleared for each case so that any notification a refused request sends to the
        // product is caught.
        plug->ClearEvents();
        EXPECT_EQ(host.Dispatch(op::kSetChunk, 1, c.size, c.ptr), 0) << c.what;
        EXPECT_EQ(Values(), before) << c.what;
        EXPECT_TRUE(plug->events.empty()) << c.what;
    }
    EXPECT_EQ(GetChunk(1), saved);
}

// A host may hand back the very buffer the last get request gave it.
TEST_F(VSTChunks, TheHostMayHandBackOurOwnBuffer) {
    record->setParameter(record, TestVSTProduct::kGain, 1.0f);
    void* data = nullptr;
    const intptr_t size = host.Dispatch(op::kGetChunk, 0, 0, &data);
    record->setParameter(record, TestVSTProduct::kGain, 0.0f);
    // The source is the wrapper's own output buffer. Loading from it must still bring back 24.0,
    // the plain value of normalized 1.0, after gain was moved to its bottom.
    EXPECT_EQ(host.Dispatch(op::kSetChunk, 0, size, data), 1);
    EXPECT_EQ(plug->ParamAt(TestVSTProduct::kGain)->Value(), 24.0);

    // Its tail (the values without the header) and more than it holds.
    host.Dispatch(op::kGetChunk, 1, 0, &data);
    record->setParameter(record, TestVSTProduct::kGain, 0.5f);
    // Skipping the eight header bytes passes only the values, which load as a headerless chunk.
    EXPECT_EQ(host.Dispatch(op::kSetChunk, 1, size - 8, static_cast<uint8_t*>(data) + 8), 1);
    EXPECT_EQ(plug->ParamAt(TestVSTProduct::kGain)->Value(), 24.0);
    host.Dispatch(op::kGetChunk, 1, 0, &data);
    // A size 64 bytes past what that buffer holds is refused with 0.
    EXPECT_EQ(host.Dispatch(op::kSetChunk, 1, size + 64, data), 0);
}

// Position 8 points just past a full header. Position -1 marks six bytes that start as the header
// does. Position 0 means no header was found, so the values start at byte 0; this happens for a
// different first four bytes, for two bytes, and for no bytes at all.
TEST(VSTChunkHeader, ParsesWhatItFinds) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t version;
        int32_t position;
    } cases[] = {
        {{0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00, 1}, 0x10000, 8},
        {{0x74, 0x66, 0x66, 0x70, 0x02, 0x00}, 0, -1},
        {{0x70, 0x66, 0x66, 0x74, 0x00, 0x00, 0x01, 0x00}, 0, 0},
        {{0x74, 0x66}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        IStateChunk chunk;
        // Empty cases append nothing, so no null pointer is passed on.
        if (!c.bytes.empty()) chunk.AppendBytes(c.bytes.data(), int32_t(c.bytes.size()));
        int32_t position = 0;
        EXPECT_EQ(IFxVST::ParseChunkHeader(&chunk, &position), c.version);
        EXPECT_EQ(position, c.position);
    }
    int32_t position = 0;
    // A null chunk answers version 0 and leaves position at 0.
    EXPECT_EQ(IFxVST::ParseChunkHeader(nullptr, &position), 0);
    IStateChunk chunk;
    IFxVST::StampChunkHeader(&chunk);
    ASSERT_EQ(chunk.Used(), 8);
    EXPECT_EQ(std::memcmp(chunk.Data(), "\x74\x66\x66\x70\x00\x00\x01\x00", 8), 0);
}

}  // namespace
