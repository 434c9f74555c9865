// A plug-in whose construction runs out of memory frees everything it had
// built and the resources it was given. Each allocation of the constructor
// is made to fail in turn, through operator new and through the buffers'
// reallocation, and the objects allocated meanwhile are counted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "core/IFxFactory.h"
#include "core/IFxResources.h"
#include "tests/support/TestPlug.h"

namespace {

// Objects from operator new while watching is on, until they are deleted.
// Fixed storage: the bookkeeping itself must not allocate.
constexpr int kMaxWatched = 4096;
void* gWatched[kMaxWatched];
int gWatchedCount = 0;
bool gWatching = false;
int gNewCalls = 0;
int gFailNewAt = 0;  // the n-th operator new while watching fails; 0 none

void Forget(void* block) {
    for (int i = 0; i < gWatchedCount; ++i) {
        if (gWatched[i] != block) continue;
        gWatched[i] = gWatched[--gWatchedCount];
        return;
    }
}

int gReallocCalls = 0;
int gFailReallocAt = 0;  // the n-th buffer reallocation fails; 0 none

void* FailingRealloc(void* block, size_t bytes) {
    if (++gReallocCalls == gFailReallocAt) return nullptr;
    return std::realloc(block, bytes);
}

// Resources that say when they are deleted.
class WatchedResources : public IFxResources {
public:
    explicit WatchedResources(bool* deleted) : IFxResources("key", "value"), deleted_(deleted) {}
    ~WatchedResources() override { *deleted_ = true; }

private:
    bool* deleted_;
};

struct Attempt {
    bool constructed = false;
    bool resourcesDeleted = false;
    int leftOver = 0;  // objects allocated during the attempt and not freed
};

// Builds and destroys a plug-in with three parameters; the n-th allocation
// of one kind fails.
Attempt Construct(int failNewAt, int failReallocAt) {
    Attempt attempt;
    auto* resources = new WatchedResources(&attempt.resourcesDeleted);
    gWatchedCount = 0;
    gNewCalls = 0;
    gFailNewAt = failNewAt;
    gReallocCalls = 0;
    gFailReallocAt = failReallocAt;
    IGrowBuffer::SetReallocFunction(FailingRealloc);
    gWatching = true;
    try {
        TestPlug plug(3, resources);
        attempt.constructed = true;
        gFailNewAt = gFailReallocAt = 0;  // the plug-in's own teardown does not fail
    } catch (const std::bad_alloc&) {
    }
    gWatching = false;
    IGrowBuffer::SetReallocFunction(nullptr);
    attempt.leftOver = gWatchedCount;
    return attempt;
}

TEST(ConstructionFailure, EveryFailingAllocationFreesWhatWasBuilt) {
    // Failing operator new, then failing reallocation, at every position
    // until construction gets through.
    for (int kind = 0; kind < 2; ++kind) {
        int failures = 0;
        for (int n = 1;; ++n) {
            const Attempt attempt = kind == 0 ? Construct(n, 0) : Construct(0, n);
            EXPECT_TRUE(attempt.resourcesDeleted) << "kind " << kind << " at " << n;
            EXPECT_EQ(attempt.leftOver, 0) << "kind " << kind << " at " << n;
            if (attempt.constructed) break;
            ++failures;
            ASSERT_LT(n, 1000) << "construction never gets through";
        }
        // Parameters, configurations and lines are allocated one by one.
        EXPECT_GE(failures, kind == 0 ? 8 : 4) << "kind " << kind;
    }
}

// A product as a factory makes it, from its resources alone.
class FactoryPlug : public TestPlug {
public:
    explicit FactoryPlug(IFxResources* resources) : TestPlug(3, resources) {}
};

// Wherever creation runs out of memory (the resources, the product's own
// memory, the product's parts), the factory yields no instance and nothing
// stays allocated: the resources have an owner at every step.
TEST(ConstructionFailure, TheFactoryFreesEverythingWhereverCreationFails) {
    IFxFactoryImpl<FactoryPlug> factory(FourCC("tvts"), "Tolvenar Test", "Software\\Brenvolta\\Nowhere",
                                        "InstallDir", nullptr);
    // Once unwatched: what the module makes once and keeps is made now.
    delete factory.CreatePlug(0);
    int failures = 0;
    for (int n = 1;; ++n) {
        gWatchedCount = 0;
        gNewCalls = 0;
        gFailNewAt = n;
        gWatching = true;
        IFxBase* plug = factory.CreatePlug(0);
        gFailNewAt = 0;
        gWatching = false;
        if (plug != nullptr) {
            delete plug;
            break;
        }
        EXPECT_EQ(gWatchedCount, 0) << "allocation " << n << " failed";
        ++failures;
        ASSERT_LT(n, 1000) << "creation never gets through";
    }
    EXPECT_GE(failures, 3);
}

}  // namespace

// Replaced allocation functions of this test program: ordinary allocation,
// counted and made to fail only while a test watches.
void* operator new(std::size_t size) {
    if (gWatching && ++gNewCalls == gFailNewAt) throw std::bad_alloc();
    void* block = std::malloc(size ? size : 1);
    if (block == nullptr) throw std::bad_alloc();
    if (gWatching && gWatchedCount < kMaxWatched) gWatched[gWatchedCount++] = block;
    return block;
}

void operator delete(void* block) noexcept {
    if (block == nullptr) return;
    Forget(block);
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
