// Growable buffers, text buffers, pointer lists and state chunks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "core/IBounded.h"
#include "core/IGrowBuffer.h"
#include "core/IPointerList.h"
#include "core/IStateChunk.h"
#include "core/ITextBuffer.h"

namespace {

// Simulates exhausted memory for the buffers while in scope.
class NoMemory {
public:
    // Installs a realloc that always returns null; the destructor puts nullptr back so a failing
    // assertion inside the scope cannot leave allocation broken.
    NoMemory() { IGrowBuffer::SetReallocFunction([](void*, size_t) -> void* { return nullptr; }); }
    ~NoMemory() { IGrowBuffer::SetReallocFunction(nullptr); }
};

// Copies only the Used bytes, not the spare allocation.
std::vector<uint8_t> Bytes(const IGrowBuffer& buffer) {
    return std::vector<uint8_t>(buffer.Data(), buffer.Data() + buffer.Used());
}

struct GrowthCase {
    int32_t granularity;
    int32_t size;
    // The block size Allocated reports after one Resize from empty.
    int32_t expectedAllocation;
};

TEST(GrowBuffer, AllocatesByTheGrowthRule) {
    const GrowthCase cases[] = {
        {128, 4, 132},              // text "abc"
        {128, 1000, 1500},          // half the size as headroom
        {4096, 8, 4000},            // first double in a chunk
        {4096, 4000, 8096},         // ends 96 bytes short of a page
        {4096, 20000, 24480},       // headroom cut to whole pages
        {4096, 20000000, 24190880}, // headroom capped at 4 MiB
    };
    for (const GrowthCase& c : cases) {
        IGrowBuffer buffer(c.granularity);
        ASSERT_NE(buffer.Resize(c.size, false), nullptr);
        EXPECT_EQ(buffer.Allocated(), c.expectedAllocation) << c.granularity << "/" << c.size;
        EXPECT_EQ(buffer.Used(), c.size);
        // Page-granular buffers allocate whole 4096-byte pages less 96 bytes, for example 24480 +
        // 96 = 6 × 4096; the 128-granular ones never fit that pattern.
        EXPECT_EQ((buffer.Allocated() + 96) % 4096 == 0, c.granularity >= 4096);
    }
}

TEST(GrowBuffer, ResizeToSameOrZeroSizeAllocatesNothing) {
    IGrowBuffer buffer;
    uint8_t* data = buffer.Resize(100, false);
    ASSERT_NE(data, nullptr);
    const int32_t allocated = buffer.Allocated();
    // The same size returns the same pointer even with shrinking allowed.
    EXPECT_EQ(buffer.Resize(100, true), data);
    EXPECT_EQ(buffer.Allocated(), allocated);
    // A size of 0 gives null data but keeps the allocation.
    EXPECT_EQ(buffer.Resize(0, false), nullptr);
    EXPECT_EQ(buffer.Used(), 0);
    EXPECT_EQ(buffer.Allocated(), allocated);
}

TEST(GrowBuffer, ShrinksOnlyWhenAllowedAndWellBelowTheBlock) {
    IGrowBuffer buffer;
    buffer.Resize(90000, false);
    const int32_t big = buffer.Allocated();
    buffer.Resize(1000, false);
    EXPECT_EQ(buffer.Allocated(), big);  // lists never give memory back
    buffer.Resize(90000, false);
    buffer.Resize(70000, true);
    EXPECT_EQ(buffer.Allocated(), big);  // not below half the block
    buffer.Resize(90000, false);
    // 1000 is far below the block, so the allowed shrink drops it to 4000, the smallest
    // page-granular size in the growth cases.
    buffer.Resize(1000, true);
    EXPECT_EQ(buffer.Allocated(), 4000);
}

TEST(GrowBuffer, GrowthKeepsContents) {
    IGrowBuffer buffer(128);
    uint8_t* data = buffer.Resize(3, false);
    std::memcpy(data, "xyz", 3);
    // Growing from a 132-byte block must carry the first bytes over.
    data = buffer.Resize(5000, false);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, "xyz", 3), 0);
}

TEST(GrowBuffer, FailedAllocationLeavesTheBufferAsItWas) {
    IGrowBuffer buffer;
    uint8_t* data = buffer.Resize(10, false);
    std::memcpy(data, "0123456789", 10);
    {
        NoMemory noMemory;
        EXPECT_EQ(buffer.Resize(100000, false), nullptr);
    }
    EXPECT_EQ(buffer.Used(), 10);
    EXPECT_EQ(buffer.Data(), data);
    EXPECT_EQ(std::memcmp(buffer.Data(), "0123456789", 10), 0);
}

TEST(GrowBuffer, RefusesNegativeAndOverflowingSizes) {
    IGrowBuffer buffer;
    buffer.Resize(16, false);
    // A negative size is refused even with shrinking allowed, and Used keeps 16.
    EXPECT_EQ(buffer.Resize(-1, true), nullptr);
    EXPECT_EQ(buffer.Resize(INT32_MAX, false), nullptr);  // the block would not fit in 32 bits
    EXPECT_EQ(buffer.Used(), 16);
}

TEST(GrowBuffer, CopyFromMakesAnIndependentCopy) {
    IGrowBuffer source(128);
    std::memcpy(source.Resize(4, false), "abcd", 4);
    IGrowBuffer copy;
    // Takes the granularity as well as the bytes, into a block of its own.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.Granularity(), 128);
    EXPECT_EQ(Bytes(copy), Bytes(source));
    EXPECT_NE(copy.Data(), source.Data());

    copy.CopyFrom(copy);  // into itself: unchanged
    EXPECT_EQ(Bytes(copy), Bytes(source));

    {
        NoMemory noMemory;
        // A failed copy leaves the target empty, not half-copied and not holding its old bytes.
        copy.CopyFrom(source);
    }
    EXPECT_EQ(copy.Used(), 0);
    EXPECT_EQ(copy.Data(), nullptr);
}

TEST(TextBuffer, SetStoresTheTextAndATerminator) {
    ITextBuffer text("abc");
    EXPECT_STREQ(text.Get(), "abc");
    // Used counts the terminator, and 132 matches the 128-granularity case for 4 bytes.
    EXPECT_EQ(text.Used(), 4);
    EXPECT_EQ(text.Allocated(), 132);

    // A length cuts the text; a length of 0 takes the whole string up to its terminator.
    text.Set("abcdef", 2);
    EXPECT_STREQ(text.Get(), "ab");
    text.Set("", 0);
    EXPECT_STREQ(text.Get(), "");
    EXPECT_EQ(text.Used(), 1);  // a single terminator

    ITextBuffer empty;
    EXPECT_STREQ(empty.Get(), "");
    // On a buffer that never held text, setting "" allocates nothing and Used stays 0, while Get
    // still gives "".
    empty.Set("", 0);
    EXPECT_EQ(empty.Used(), 0);

    {
        NoMemory noMemory;
        ITextBuffer failing;
        // A failed Set returns false, and Get still gives an empty string, not null.
        EXPECT_FALSE(failing.Set("long text", 0));
        EXPECT_STREQ(failing.Get(), "");
    }
}

TEST(TextBuffer, SetFromItsOwnContentsIsSafe) {
    ITextBuffer text("hello world");
    // The source points into the buffer's own storage.
    text.Set(text.Get() + 6, 0);
    EXPECT_STREQ(text.Get(), "world");
    AppendText(&text, "!");
    EXPECT_STREQ(text.Get(), "world!");
}

struct Tracked {
    // Logs its id when destroyed, which shows the order in which a list deletes.
    explicit Tracked(std::vector<int>* log, int id) : log(log), id(id) {}
    ~Tracked() { log->push_back(id); }
    std::vector<int>* log;
    int id;
};

TEST(PointerList, AccessOutsideTheListYieldsNull) {
    IPointerList<int> list;
    EXPECT_EQ(list.Get(0), nullptr);
    int a = 1, b = 2;
    ASSERT_TRUE(list.Append(&a));
    ASSERT_TRUE(list.Append(&b));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1), &b);
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.Get(-1), nullptr);
    int c = 3;
    // Inserting at 0 shifts the others up by one.
    ASSERT_TRUE(list.Insert(0, &c));
    EXPECT_EQ(list.Get(0), &c);
    EXPECT_EQ(list.Get(2), &b);
    // An index past the end is refused.
    EXPECT_FALSE(list.Insert(5, &c));
}

TEST(PointerList, DeleteAllDeletesLastFirst) {
    std::vector<int> log;
    IPointerList<Tracked> list;
    for (int id = 1; id <= 3; ++id) list.Append(new Tracked(&log, id));
    list.DeleteAll();
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.Count(), 0);
    // DeleteAll empties the list but keeps its block.
    EXPECT_GT(list.Storage().Allocated(), 0);  // the block stays
}

TEST(PointerList, DeleteAtClosesTheGap) {
    std::vector<int> log;
    IPointerList<Tracked> list;
    for (int id = 1; id <= 3; ++id) list.Append(new Tracked(&log, id));
    list.DeleteAt(1);
    // Out-of-range indexes delete nothing.
    list.DeleteAt(7);
    list.DeleteAt(-1);
    EXPECT_EQ(log, std::vector<int>{2});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(1)->id, 3);
    list.DeleteAll();
}

TEST(PointerList, FailedAppendDropsNothingIntoTheList) {
    IPointerList<int> list;
    int a = 1;
    // Declared after the list, so it is destroyed first.
    NoMemory noMemory;
    EXPECT_FALSE(list.Append(&a));
    EXPECT_EQ(list.Count(), 0);
}

TEST(OwnedList, DeletesWhatItHoldsLastFirstAndWhatItCannotAdopt) {
    std::vector<int> log;
    {
        IOwnedList<Tracked> list;
        for (int id = 1; id <= 3; ++id) list.Adopt(new Tracked(&log, id));
        EXPECT_EQ(list.Count(), 3);
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));

    log.clear();
    IOwnedList<Tracked> list;
    NoMemory noMemory;
    // Adopt deletes an object it cannot store and then throws, so the caller never holds it and
    // the log shows 4.
    EXPECT_THROW(list.Adopt(new Tracked(&log, 4)), std::bad_alloc);
    EXPECT_EQ(log, std::vector<int>{4});
    EXPECT_EQ(list.Count(), 0);
}

TEST(Bounded, CopyFieldCutsAndAlwaysTerminates) {
    struct Case {
        const char* text;
        size_t size;
        const char* expected;
    };
    const Case cases[] = {
        {"Gain", 8, "Gain"},       {"Frequency", 8, "Frequen"}, {"Exactly", 8, "Exactly"},
        {"x", 1, ""},              {nullptr, 8, ""},             {"", 8, ""},
    };
    for (const Case& c : cases) {
        // One byte beyond the largest size of 8, prefilled with '#', shows any write past the
        // field.
        char field[9];
        std::memset(field, '#', sizeof field);
        // Size counts the terminator: "Frequency" into 8 keeps 7 letters, "x" into 1 keeps none,
        // and a null source yields "".
        CopyField(field, c.size, c.text);
        EXPECT_STREQ(field, c.expected) << (c.text ? c.text : "null") << " into " << c.size;
        EXPECT_EQ(field[c.size], '#') << "nothing written past the field";
    }
    char untouched[2] = {'#', '#'};
    // Size 0 or a null destination writes nothing.
    CopyField(untouched, 0, "text");
    CopyField(nullptr, 8, "text");
    EXPECT_EQ(untouched[0], '#');
}

TEST(Bounded, TruncateToInt32CutsTowardZeroAndSaturates) {
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {2147483647.5, INT32_MAX},
        {1e300, INT32_MAX},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-std::numeric_limits<double>::infinity(), INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // Cuts toward zero, saturates at the int32 ends (infinities included) and maps NaN to 0, so
    // 2147483647.5 becomes INT32_MAX.
    for (const auto& c : cases) EXPECT_EQ(TruncateToInt32(c.value), c.expected) << c.value;
}

TEST(StateChunk, StringIsLengthAndBytes) {
    IStateChunk chunk;
    // Returns the position after the string: a 4-byte little-endian length of 3 plus 3 bytes, with
    // no terminator stored.
    EXPECT_EQ(chunk.AppendString("abc"), 7);
    EXPECT_EQ(Bytes(chunk), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));
    ITextBuffer out;
    EXPECT_EQ(chunk.ReadString(0, &out), 7);
    EXPECT_STREQ(out.Get(), "abc");
}

TEST(StateChunk, NumbersAreLittleEndian) {
    IStateChunk chunk;
    ASSERT_TRUE(chunk.AppendInt32(0x70666674));
    ASSERT_TRUE(chunk.AppendDouble(1.0));
    // 1.0 is the IEEE double 0x3FF0000000000000, stored low byte first.
    EXPECT_EQ(Bytes(chunk), (std::vector<uint8_t>{0x74, 0x66, 0x66, 0x70, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    int32_t i = 0;
    double d = 0;
    EXPECT_EQ(chunk.ReadInt32(0, &i), 4);
    // Each read returns the position after it: 4, then 4 + 8 = 12.
    EXPECT_EQ(chunk.ReadDouble(4, &d), 12);
    EXPECT_EQ(i, 0x70666674);
    EXPECT_EQ(d, 1.0);
}

TEST(StateChunk, ReadsPastTheEndFailAndKeepFailing) {
    IStateChunk chunk;
    chunk.AppendInt32(7);
    int32_t value = 99;
    double d = 5.0;
    // An int32 at 1 would need bytes 1 to 4 of a 4-byte chunk; a failed read returns -1 and leaves
    // the destination as it was.
    EXPECT_EQ(chunk.ReadInt32(1, &value), -1);
    EXPECT_EQ(value, 99);
    EXPECT_EQ(chunk.ReadDouble(0, &d), -1);
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(chunk.ReadInt32(-1, &value), -1);
    EXPECT_EQ(chunk.ReadInt32(-5, &value), -1);
}

struct ReadStringCase {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t position;
    // -1 for a failed read, otherwise the position after the string.
    int32_t expectedPosition;
    const char* expectedText;  // the destination starts as "old"
};

TEST(StateChunk, ReadStringCases) {
    // An empty string returns 4 and leaves the text as it was. An overlong length still returns 4
    // + 10 = 14 without touching the text. A NUL stops the copy at "a" but the read still moves
    // past all four bytes.
    const ReadStringCase cases[] = {
        {"three bytes short of the end", {3, 0, 0, 0, 'a', 'b', 'c'}, 4, -1, "old"},
        {"empty string", {0, 0, 0, 0, 'x'}, 0, 4, "old"},
        {"runs past the end", {10, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}, 0, 14, "old"},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 0, -1, "old"},
        {"huge length", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}, 0, -1, "old"},
        {"stops at a NUL", {4, 0, 0, 0, 'a', 0, 'c', 'd'}, 0, 8, "a"},
        {"negative position", {1, 0, 0, 0, 'a'}, -1, -1, "old"},
    };
    for (const ReadStringCase& c : cases) {
        IStateChunk chunk;
        chunk.AppendBytes(c.bytes.data(), int32_t(c.bytes.size()));
        ITextBuffer out("old");
        EXPECT_EQ(chunk.ReadString(c.position, &out), c.expectedPosition) << c.name;
        EXPECT_STREQ(out.Get(), c.expectedText) << c.name;
    }
}

TEST(StateChunk, ReadAfterAnOverlongStringFails) {
    IStateChunk chunk;
    const uint8_t bytes[] = {10, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
    chunk.AppendBytes(bytes, sizeof bytes);
    ITextBuffer out;
    const int32_t next = chunk.ReadString(0, &out);
    // 14 is the 9 bytes used plus 5, so the next read starts past the end and fails.
    EXPECT_EQ(next, chunk.Used() + 5);
    int32_t value;
    EXPECT_EQ(chunk.ReadInt32(next, &value), -1);
}

TEST(StateChunk, ResizeZeroFilledClearsTheNewBytes) {
    IStateChunk chunk;
    chunk.AppendInt32(-1);
    // Returns 4, where the new bytes begin; the 0xFF bytes of -1 stay and the eight new bytes are
    // zero.
    EXPECT_EQ(chunk.ResizeZeroFilled(12), 4);
    ASSERT_EQ(chunk.Used(), 12);
    for (int i = 4; i < 12; ++i) EXPECT_EQ(chunk.Data()[i], 0) << i;
    EXPECT_EQ(chunk.Data()[0], 0xFF);
}

TEST(StateChunk, FailedAppendWritesNothing) {
    IStateChunk chunk;
    NoMemory noMemory;
    EXPECT_FALSE(chunk.AppendDouble(2.0));
    EXPECT_FALSE(chunk.AppendInt32(2));
    // A failed string append returns -1, where a failed number append returns false.
    EXPECT_EQ(chunk.AppendString("abc"), -1);
    EXPECT_EQ(chunk.Used(), 0);
}

TEST(StateChunk, ReleaseStorageFreesTheBlock) {
    IStateChunk chunk;
    chunk.AppendDouble(1.0);
    chunk.ReleaseStorage();
    EXPECT_EQ(chunk.Data(), nullptr);
    EXPECT_EQ(chunk.Allocated(), 0);
}

}  // namespace
