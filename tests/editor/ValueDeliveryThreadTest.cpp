// Value delivery from the audio and host threads: it allocates nothing, and a
// value stored while the GUI thread redraws is never lost.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/IGrowBuffer.h"
#include "editor/IControl.h"
#include "editor/IGroupControl.h"
#include "editor/IKnobControl.h"
#include "editor/IMeterControl.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"
#include "tests/support/TestThread.h"

// Every allocation of this program is counted.
namespace {
// Counts every call of the replaced global operator new below. The tests read it before and after
// a loop of deliveries, so any allocation on that path shows up as a nonzero difference.
std::atomic<long> g_allocations{0};
std::atomic<long> g_reallocs{0};

// Installed through IGrowBuffer::SetReallocFunction so that growing buffers, which call realloc
// rather than operator new, are counted too. It passes the call on to std::realloc unchanged.
void* CountingRealloc(void* block, size_t bytes) {
    ++g_reallocs;
    return std::realloc(block, bytes);
}
}  // namespace

// Replaces the global operator new for the whole test program. A zero size is raised to 1 so that
// malloc still returns a distinct block, and a failed malloc throws bad_alloc.
void* operator new(size_t size) {
    ++g_allocations;
    void* block = std::malloc(size ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
// Both deletes free what the malloc in operator new returned; the sized form ignores the size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace {

// The plain base control: what meters and knobs store values in.
class PlainControl : public IControl {
public:
    PlainControl(IFxBase* plug, const IArea& area, int32_t paramIndex)
        : IControl(plug, area, paramIndex, IBlend::kNone, 1.0f) {}
    // Records the first binding's value each time the GUI thread draws, so a test can compare what
    // was drawn with what was delivered.
    bool Render(IGraphics*) override {
        lastDrawn.store(Bindings().Value(0));
        return true;
    }
    // Atomic because Render writes it on the GUI thread while the test thread reads it. -1 is
    // never delivered here, so it means "not drawn yet".
    std::atomic<double> lastDrawn{-1.0};
};

TEST(ValueDeliveryThreadTest, DeliveryAllocatesNothing) {
    TestPlug plug(4);
    TestGraphics graphics(&plug, 200, 100);
    const long beforeBuilding = g_allocations.load();
    // Twenty controls, five on each of parameters 0 to 3 (i % 4). They are built before the
    // counting window opens, so their own allocations are not counted.
    for (int32_t i = 0; i < 20; ++i) graphics.AddControl(new PlainControl(&plug, {i * 10, 0, i * 10 + 10, 10}, i % 4));
    // Index 10 lies past the four parameters of TestPlug(4), so this control receives values that
    // no parameter owns.
    graphics.AddControl(new PlainControl(&plug, {0, 20, 10, 30}, 10));  // a meter beyond the parameters
    // Without this check a counter that saw nothing would make the zero expected below prove
    // nothing.
    ASSERT_GT(g_allocations.load(), beforeBuilding);  // the counter sees this program's allocations

    IGrowBuffer::SetReallocFunction(&CountingRealloc);
    const long allocationsBefore = g_allocations.load();
    const long reallocsBefore = g_reallocs.load();
    // Each pass uses every delivery path: index 10, a parameter index with the flag true and then
    // false, and the raw call. That is 4000 deliveries with values from 0 to 0.999.
    for (int32_t n = 0; n < 1000; ++n) {
        graphics.DeliverParamValue(10, true, n / 1000.0);
        graphics.DeliverParamValue(n % 4, true, n / 1000.0);
        graphics.DeliverParamValue(n % 4, false, n / 1000.0);
        graphics.DeliverRawParamValue(n % 4, n / 1000.0);
    }
    const long allocations = g_allocations.load() - allocationsBefore;
    const long reallocs = g_reallocs.load() - reallocsBefore;
    // The counts are taken and the hook is cleared before any expectation runs, so gtest's own
    // work is not counted and later code goes back to the default realloc.
    IGrowBuffer::SetReallocFunction(nullptr);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(reallocs, 0);
}

TEST(ValueDeliveryThreadTest, MetersKnobsAndGroupsTakeValuesWithoutAllocating) {
    TestPlug plug(4);
    TestGraphics graphics(&plug, 200, 100);
    const IBitmapStrip strip{nullptr, 10, 610, 61, 0};
    graphics.AddControl(new IMeterControl(&plug, 0, 0, 10, strip));
    graphics.AddControl(new IKnobMultiControl(&plug, 20, 0, IControlBindingSet(&plug, 1, false), strip, 0, true, 1.0));
    auto* group = new IGroupControl(&plug, IArea{}, IControlBindingSet(&plug, 2, false));
    graphics.AddControl(group);
    for (int32_t row = 0; row < 3; ++row) {
        auto* page = new PlainControl(&plug, {row * 10, 20, row * 10 + 10, 30}, 3);
        graphics.AddControl(page);
        // Each row control sits both in the editor's list and in the group.
        group->AddRow({page});
    }

    IGrowBuffer::SetReallocFunction(&CountingRealloc);
    const long allocationsBefore = g_allocations.load();
    const long reallocsBefore = g_reallocs.load();
    for (int32_t n = 0; n < 1000; ++n) {
        graphics.DeliverParamValue(10, true, n / 1000.0);
        // (n % 7) / 6.0 cycles through seven values, including the exact ends: n = 0 gives 0 and n
        // = 6 gives 1.0.
        graphics.DeliverParamValue(n % 4, true, (n % 7) / 6.0);
    }
    const long allocations = g_allocations.load() - allocationsBefore;
    const long reallocs = g_reallocs.load() - reallocsBefore;
    IGrowBuffer::SetReallocFunction(nullptr);
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(reallocs, 0);
}

TEST(ValueDeliveryThreadTest, TheLastValueFromAnotherThreadIsAlwaysDrawn) {
    // Skipped where no second thread can run.
    SKIP_WITHOUT_SECOND_THREAD();
    TestPlug plug(2);
    TestGraphics graphics(&plug, 100, 100);
    // The meter takes index 10, past TestPlug(2)'s two parameters.
    auto* meter = new PlainControl(&plug, {0, 0, 10, 10}, 10);
    graphics.AddControl(meter);
    graphics.AddControl(new PlainControl(&plug, {20, 0, 30, 10}, 0));

    for (int round = 0; round < 20; ++round) {
        std::atomic<bool> done{false};
        const int32_t deliveries = 20000;
        // Round 0 ends on 0.01 and round 19 on 0.2. Each round's last value differs from the
        // earlier rounds' last values and from the 0.000001 to 0.019999 run before it, so a stale
        // draw cannot pass.
        const double last = (round + 1) / 100.0;
        TestThread audio([&] {
            for (int32_t n = 1; n < deliveries; ++n) graphics.DeliverParamValue(10, true, double(n) / 1e6);
            graphics.DeliverParamValue(10, true, last);
            done.store(true);
        });
        // The GUI thread's timer ticks while the audio thread stores.
        IArea area;
        // The GUI loop collects and redraws while the audio thread stores, so a store that races a
        // redraw is exercised many times.
        while (!done.load()) {
            area = IArea{};
            if (graphics.CollectDirtyArea(&area)) graphics.RedrawArea(&area);
        }
        audio.Join();
        // A few ticks after the join draw a value whose dirty mark came after the final collect in
        // the loop.
        for (int tick = 0; tick < 3; ++tick) {
            area = IArea{};
            if (graphics.CollectDirtyArea(&area)) graphics.RedrawArea(&area);
        }
        // Compared exactly, because the same double passes through unchanged from delivery to
        // Render.
        ASSERT_EQ(meter->lastDrawn.load(), last) << "round " << round;
        EXPECT_FALSE(meter->NeedsRedraw());
    }
}

}  // namespace
