// Chunks: the library's controls-state chunk ('elck') and the process's own
// chunk, saved, restored into a new instance and compared, and crafted
// records that must be refused without changing anything.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "tests/rtas/RTASTestSupport.h"

namespace {

constexpr uint32_t kControlsState = FourCC("elck");
// The tests take this as 56 bytes: the own chunk's size is 56, and its saved record is exactly
// kHeader bytes long.
constexpr int32_t kHeader = RTAS_CHUNK_HEADER_SIZE;

// Reads the record's first four bytes, in native byte order, as the record's total size. The
// record must hold at least four bytes.
int32_t SizeField(const std::vector<uint8_t>& record) {
    int32_t size = 0;
    std::memcpy(&size, record.data(), sizeof size);
    return size;
}

// Overwrites that field. Correct records and records whose size lies are both made this way.
void SetSizeField(std::vector<uint8_t>* record, int32_t size) { std::memcpy(record->data(), &size, sizeof size); }

// The double's bits, most significant byte first. For example, 1.0 (bits 0x3FF0000000000000) gives
// 3F F0 00 00 00 00 00 00.
std::vector<uint8_t> BigEndianDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::vector<uint8_t> bytes;
    for (int shift = 56; shift >= 0; shift -= 8) bytes.push_back(uint8_t(bits >> shift));
    return bytes;
}

// A record with the given data after a header of host bytes.
std::vector<uint8_t> Record(const std::vector<uint8_t>& data) {
    // The header is filled with 0x5A so that host bytes cannot pass for zeros. The size field then
    // gets the total length, so 16 data bytes give kHeader + 16.
    std::vector<uint8_t> record(size_t(kHeader) + data.size(), 0x5A);
    std::copy(data.begin(), data.end(), record.begin() + kHeader);
    SetSizeField(&record, int32_t(record.size()));
    return record;
}

// A "d_" entry for parameter p's control.
std::vector<uint8_t> DoubleEntry(int32_t p, double value, char type = 'd') {
    // A 6-byte key: the type byte, '_', ' ', 'l', 'd' and ' ' + p, which names the parameter. Two
    // zero bytes pad it to 8, then come 8 value bytes, 16 bytes in all. This matches the 16 bytes
    // per parameter in the chunk size. Another type byte makes an entry of a type the process does
    // not read.
    std::vector<uint8_t> entry = {uint8_t(type), '_', ' ', 'l', 'd', uint8_t(' ' + p), 0, 0};
    const std::vector<uint8_t> bytes = BigEndianDouble(value);
    entry.insert(entry.end(), bytes.begin(), bytes.end());
    return entry;
}

// The bytes the controls-state data must begin with. A record that starts otherwise restores
// nothing, yet is still answered with success.
const std::vector<uint8_t> kMarker = {1, 1, 1, 1};

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class RTASChunks : public RTASModuleTest {
protected:
    // Control 1 is the master bypass, and controls 2 to 1 + kParamControls are parameters 0
    // onward. So index 0 of the result is the bypass, and index p + 1 is parameter p.
    std::vector<int32_t> ControlValues(RTASInstance* instance) {
        std::vector<int32_t> values;
        for (int32_t c = 1; c <= 1 + kParamControls; ++c) values.push_back(host.ControlValue(instance, c));
        return values;
    }
    // Moves every parameter control and the bypass away from their defaults.
    void MoveControls() {
        // Raw values spread over the int32 range, its maximum included, so that a round trip must
        // keep extreme positions.
        const int32_t raws[kParamControls] = {123456789, -987654321, INT32_MAX, 42};
        for (int32_t p = 0; p < kParamControls; ++p) ASSERT_EQ(calls->SetControlValue(stereo, p + 2, raws[p]), RTAS_OK);
        // The bypass is set to 1 so that a restore that touched it would show.
        ASSERT_EQ(calls->SetControlValue(stereo, 1, 1), RTAS_OK);
    }
};

TEST_F(RTASChunks, EveryProcessOffersTheControlsStateAndItsOwnChunk) {
    int32_t count = 0;
    ASSERT_EQ(calls->ChunkCount(stereo, &count), RTAS_OK);
    // Two chunks: the controls state at index 0, then the process's own chunk under its type id.
    // Index 2 is unknown.
    ASSERT_EQ(count, 2);
    uint32_t id = 0;
    char name[64];
    ASSERT_EQ(calls->ChunkInfo(stereo, 0, &id, name, sizeof name), RTAS_OK);
    EXPECT_EQ(id, kControlsState);
    EXPECT_STREQ(name, "Complete Controls State");
    ASSERT_EQ(calls->ChunkInfo(stereo, 1, &id, name, sizeof name), RTAS_OK);
    EXPECT_EQ(id, kStereoType);
    EXPECT_STREQ(name, "Brenvolta");
    EXPECT_EQ(calls->ChunkInfo(stereo, 2, &id, name, sizeof name), RTAS_ERR_UNKNOWN_CHUNK);

    int32_t size = 0;
    ASSERT_EQ(calls->ChunkSize(stereo, kControlsState, &size), RTAS_OK);
    // The header, the 4-byte marker and one 16-byte entry per parameter. With four parameters this
    // is 56 + 4 + 64 = 124.
    EXPECT_EQ(size, 56 + 4 + 16 * kParamControls);
    ASSERT_EQ(calls->ChunkSize(stereo, kStereoType, &size), RTAS_OK);
    // The own chunk holds only its header.
    EXPECT_EQ(size, 56);
    EXPECT_EQ(calls->ChunkSize(stereo, FourCC("none"), &size), RTAS_ERR_UNKNOWN_CHUNK);

    RTASInstance* mono = host.Create(kMonoType);
    ASSERT_EQ(calls->ChunkInfo(mono, 1, &id, name, sizeof name), RTAS_OK);
    EXPECT_EQ(id, kMonoType);
}

TEST_F(RTASChunks, TheControlsStateHoldsEachParameterAsABigEndianRealValue) {
    // Parameter 0's control at its raw bottom, which the saved entry shows as -24.0.
    ASSERT_EQ(calls->SetControlValue(stereo, 2, INT32_MIN), RTAS_OK);  // Gain at its minimum
    int32_t result = 0;
    const std::vector<uint8_t> record = host.SaveChunk(stereo, kControlsState, &result);
    ASSERT_EQ(result, RTAS_OK);
    ASSERT_EQ(record.size(), size_t(56 + 4 + 16 * kParamControls));
    EXPECT_EQ(SizeField(record), int32_t(record.size()));
    // The host's own header bytes are left as they were.
    EXPECT_EQ(std::vector<uint8_t>(record.begin() + 4, record.begin() + kHeader), std::vector<uint8_t>(52, 0xEE));
    const std::vector<uint8_t> data(record.begin() + kHeader, record.end());
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 4), kMarker);
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 4, data.begin() + 20), DoubleEntry(0, -24.0));
    for (int32_t p = 0; p < kParamControls; ++p) {
        // Each entry starts 4 + 16 * p bytes into the data, past the marker.
        const uint8_t* key = &data[size_t(4 + 16 * p)];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(key), 6), std::string("d_ ld") + char(' ' + p));
    }
}

TEST_F(RTASChunks, BothChunksRoundTripIntoANewInstanceByteForByte) {
    MoveControls();
    int32_t result = 0;
    const std::vector<uint8_t> state = host.SaveChunk(stereo, kControlsState, &result);
    ASSERT_EQ(result, RTAS_OK);
    const std::vector<uint8_t> own = host.SaveChunk(stereo, kStereoType, &result);
    ASSERT_EQ(result, RTAS_OK);
    // The own chunk carries no data beyond its header.
    EXPECT_EQ(own.size(), size_t(kHeader));
    EXPECT_EQ(SizeField(own), kHeader);

    RTASInstance* restored = host.Create(kStereoType);
    ASSERT_NE(restored, nullptr);
    // Events are cleared so that only the restores' reports are counted.
    host.ClearEvents();
    ASSERT_EQ(host.RestoreChunk(restored, kStereoType, own), RTAS_OK);
    ASSERT_EQ(host.RestoreChunk(restored, kControlsState, state), RTAS_OK);
    // Restoring passed every value to the host, which reported it back.
    EXPECT_EQ(host.EventsStartingWith("set").size(), size_t(kParamControls));

    std::vector<int32_t> expected = ControlValues(stereo);
    // The restored bypass stays at its default while the parameters follow the chunk.
    expected[0] = 0;  // the master bypass is not saved
    EXPECT_EQ(ControlValues(restored), expected);
    for (int32_t p = 0; p < kParamControls; ++p)
        EXPECT_EQ(Product(restored)->ParamAt(p)->Value(), Product(stereo)->ParamAt(p)->Value()) << p;
    EXPECT_EQ(host.SaveChunk(restored, kControlsState), state);
    EXPECT_EQ(host.SaveChunk(restored, kStereoType), own);

    int32_t equal = 0;
    // A record matching the instance compares as equal. After parameter 0's control moves it does
    // not, while the own chunk's id answers equal for any bytes.
    ASSERT_EQ(calls->CompareChunk(restored, kControlsState, state.data(), int32_t(state.size()), &equal), RTAS_OK);
    EXPECT_EQ(equal, 1);
    ASSERT_EQ(calls->SetControlValue(restored, 2, 0), RTAS_OK);
    ASSERT_EQ(calls->CompareChunk(restored, kControlsState, state.data(), int32_t(state.size()), &equal), RTAS_OK);
    EXPECT_EQ(equal, 0);
    ASSERT_EQ(calls->CompareChunk(restored, kStereoType, state.data(), int32_t(state.size()), &equal), RTAS_OK);
    EXPECT_EQ(equal, 1);  // any other chunk compares as equal
}

TEST_F(RTASChunks, RestoredValuesAreLimitedAndUnknownOrMissingEntriesIgnored) {
    MoveControls();
    const std::vector<int32_t> before = ControlValues(stereo);
    // Gain far above its maximum, Freq under another id, an entry the process
    // does not know, and no entries for the others.
    const std::vector<uint8_t> data = Concat(
        {kMarker, DoubleEntry(0, 1000.0), DoubleEntry(40, 5.0), {'l', '_', 'x', 'y', 'z', 'w', 0, 0, 0, 0, 0, 7}});
    // The 1000.0 for parameter 0 is limited to its top: raw INT32_MAX, value 24.0. The entry for p
    // = 40 and the unknown entry change nothing.
    ASSERT_EQ(host.RestoreChunk(stereo, kControlsState, Record(data)), RTAS_OK);
    std::vector<int32_t> expected = before;
    expected[1] = INT32_MAX;
    EXPECT_EQ(ControlValues(stereo), expected);
    EXPECT_EQ(Product(stereo)->ParamAt(0)->Value(), 24.0);
    // A NaN value cannot be placed: the control keeps its value.
    ASSERT_EQ(host.RestoreChunk(stereo, kControlsState,
                                Record(Concat({kMarker, DoubleEntry(0, std::numeric_limits<double>::quiet_NaN())}))),
              RTAS_OK);
    EXPECT_EQ(ControlValues(stereo), expected);
}

// Each record here is taken with success, yet no control moves.
TEST_F(RTASChunks, RecordsWithoutControlsStateRestoreNothing) {
    MoveControls();
    const std::vector<int32_t> before = ControlValues(stereo);
    const std::vector<std::vector<uint8_t>> records = {
        Record(Concat({{2, 2, 2, 2}, DoubleEntry(0, 0.0)})),  // another marker
        Record(kMarker),                                      // nothing after the marker
        Record({1, 1}),                                       // too short for a marker
        Record({}),
    };
    for (const auto& record : records) {
        EXPECT_EQ(host.RestoreChunk(stereo, kControlsState, record), RTAS_OK);
        EXPECT_EQ(ControlValues(stereo), before);
    }
}

TEST_F(RTASChunks, MalformedRecordsAreRefusedAndChangeNothing) {
    MoveControls();
    const std::vector<int32_t> before = ControlValues(stereo);
    // Two valid entries, from which every malformed case below is cut or altered.
    const std::vector<uint8_t> good = Concat({kMarker, DoubleEntry(0, 0.0), DoubleEntry(1, 100.0)});

    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        int32_t bytes;  // given to the module; -1: the record's length
    };
    std::vector<Case> cases;
    {
        // The size field lies in each of these cases: below the header, negative, INT32_MIN, one
        // byte past the bytes given, or INT32_MAX.
        std::vector<uint8_t> small = Record(good);
        SetSizeField(&small, 55);
        cases.push_back({"size below the header", small, -1});
        SetSizeField(&small, -1);
        cases.push_back({"negative size", small, -1});
        SetSizeField(&small, INT32_MIN);
        cases.push_back({"most negative size", small, -1});
        std::vector<uint8_t> large = Record(good);
        SetSizeField(&large, int32_t(large.size()) + 1);
        cases.push_back({"size beyond the bytes given", large, -1});
        SetSizeField(&large, INT32_MAX);
        cases.push_back({"largest size", large, -1});
    }
    // 40 bytes, fewer than the header needs.
    cases.push_back({"header cut short", std::vector<uint8_t>(40, 0), -1});
    {
        std::vector<uint8_t> data = good;
        // Dropping three bytes leaves the second 8-byte value incomplete.
        data.resize(data.size() - 3);  // the second value is cut off
        cases.push_back({"value cut off", Record(data), -1});
        data = good;
        // The marker and the first entry (20 bytes), then five bytes of the second key with no NUL
        // after them.
        data.resize(4 + 16 + 5);  // the second key without its NUL
        cases.push_back({"key cut off", Record(data), -1});
        // Three hundred key bytes with no NUL anywhere.
        data = Concat({kMarker, DoubleEntry(0, 0.0), std::vector<uint8_t>(300, 'd')});
        cases.push_back({"key without end", Record(data), -1});
        data = Concat({kMarker, DoubleEntry(0, 0.0), DoubleEntry(1, 100.0, 'q')});
        cases.push_back({"unknown value type", Record(data), -1});
        // A key whose first byte is NUL.
        data = Concat({kMarker, DoubleEntry(0, 0.0), {0, 0, 0, 0}});
        cases.push_back({"empty key", Record(data), -1});
    }
    for (const Case& c : cases) {
        const int32_t bytes = c.bytes < 0 ? int32_t(c.record.size()) : c.bytes;
        // Every case is refused and no control changes, though each case begins with a valid entry
        // for parameter 0. That entry is not applied either.
        EXPECT_EQ(calls->SetChunk(stereo, kControlsState, c.record.data(), bytes), RTAS_ERR_BAD_CHUNK) << c.what;
        EXPECT_EQ(ControlValues(stereo), before) << c.what;
        int32_t equal = -1;
        EXPECT_EQ(calls->CompareChunk(stereo, kControlsState, c.record.data(), bytes, &equal), RTAS_ERR_BAD_CHUNK)
            << c.what;
    }
    // A null record pointer is refused as a bad argument.
    EXPECT_EQ(calls->SetChunk(stereo, kControlsState, nullptr, 100), RTAS_ERR_BAD_ARGUMENT);
    // The good record itself is taken.
    ASSERT_EQ(host.RestoreChunk(stereo, kControlsState, Record(good)), RTAS_OK);
    // A near comparison, as the value passes through the control's raw integer and comes back
    // inexactly.
    EXPECT_NEAR(Product(stereo)->ParamAt(0)->Value(), 0.0, 1e-6);
}

TEST_F(RTASChunks, ChunksAreWrittenOnlyIntoBuffersOfTheSizeAnswered) {
    // The buffer is prefilled with 0xEE so that any byte written shows.
    std::vector<uint8_t> buffer(1024, 0xEE);
    // Never asked for a size: nothing is written.
    EXPECT_EQ(calls->GetChunk(stereo, kControlsState, buffer.data(), int32_t(buffer.size())), RTAS_ERR_NO_SIZE);
    EXPECT_EQ(calls->GetChunk(stereo, kStereoType, buffer.data(), int32_t(buffer.size())), RTAS_ERR_NO_SIZE);
    EXPECT_EQ(buffer, std::vector<uint8_t>(1024, 0xEE));
    int32_t size = 0;
    ASSERT_EQ(calls->ChunkSize(stereo, kControlsState, &size), RTAS_OK);
    // A buffer one byte smaller than the size answered is refused, and no byte is written.
    EXPECT_EQ(calls->GetChunk(stereo, kControlsState, buffer.data(), size - 1), RTAS_ERR_NO_SIZE);
    EXPECT_EQ(buffer, std::vector<uint8_t>(1024, 0xEE));
    ASSERT_EQ(calls->GetChunk(stereo, kControlsState, buffer.data(), size), RTAS_OK);
    // A full write stops at the size answered: the byte just past it is untouched.
    EXPECT_EQ(buffer[size_t(size)], 0xEE);
    EXPECT_EQ(calls->GetChunk(stereo, kControlsState, nullptr, size), RTAS_ERR_BAD_ARGUMENT);

    // The own chunk likewise: its bare header, and not a byte beyond it.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    ASSERT_EQ(calls->ChunkSize(stereo, kStereoType, &size), RTAS_OK);
    ASSERT_EQ(size, kHeader);
    EXPECT_EQ(calls->GetChunk(stereo, kStereoType, buffer.data(), size - 1), RTAS_ERR_NO_SIZE);
    EXPECT_EQ(buffer, std::vector<uint8_t>(1024, 0xEE));
    ASSERT_EQ(calls->GetChunk(stereo, kStereoType, buffer.data(), size), RTAS_OK);
    EXPECT_EQ(SizeField(buffer), kHeader);
    // Only the size field is written. The header's host bytes keep what the buffer held.
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 4, buffer.end()), std::vector<uint8_t>(1020, 0xEE));
}

TEST_F(RTASChunks, TheOwnChunkTakesAnyRecordThatHoldsItsHeader) {
    // Any data after a valid header is taken.
    std::vector<uint8_t> record = Record({1, 2, 3, 4, 5});
    EXPECT_EQ(host.RestoreChunk(stereo, kStereoType, record), RTAS_OK);
    SetSizeField(&record, 55);
    // A size of 55, below the header, is refused, and so is a record given as only 20 bytes.
    EXPECT_EQ(host.RestoreChunk(stereo, kStereoType, record), RTAS_ERR_BAD_CHUNK);
    EXPECT_EQ(calls->SetChunk(stereo, kStereoType, record.data(), 20), RTAS_ERR_BAD_CHUNK);
    // The own chunk's writer itself refuses a record smaller than its header.
    int32_t small = 20;
    // The size field is set to 20 and passed straight to SetOwnChunk, which also refuses it.
    std::memcpy(record.data(), &small, sizeof small);
    EXPECT_EQ(Process(stereo)->SetOwnChunk(kStereoType, reinterpret_cast<const RTASChunkHeader*>(record.data())),
              RTAS_ERR_BAD_CHUNK);
}

}  // namespace
