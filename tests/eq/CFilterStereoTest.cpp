// Both channels at once: CFilter::ProcessStereo and ProcessStereoChain must
// give exactly the bits of running each filter on its own, one after the
// other, whatever the kinds, settings, glides, bypasses and block sizes, and
// fall back to that order whenever the two channels cannot share a pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include "eq/CHighShelf.h"
#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"

namespace {

// Bit patterns, so that -0 and +0 or two NaNs are told apart.
std::vector<uint64_t> Bits(const std::vector<double>& samples) {
    std::vector<uint64_t> bits(samples.size());
    std::memcpy(bits.data(), samples.data(), sizeof(double) * samples.size());
    return bits;
}

std::vector<double> Noise(size_t count, uint32_t seed) {
    std::vector<double> out(count);
    for (double& sample : out) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<double>(static_cast<int32_t>(seed)) / 2147483648.0;
    }
    return out;
}

std::unique_ptr<CFilter> MakeKind(int kind) {
    switch (kind) {
    case 0:
        return std::make_unique<CParametric>();
    case 1:
        return std::make_unique<CHighShelf>();
    case 2:
        return std::make_unique<CLowShelf>();
    case 3:
        return std::make_unique<CLowpass>();
    default:
        return std::make_unique<CHighpass>();
    }
}

// Four filters of one kind: a left/right pair processed together, and a
// twin pair processed one by one as the reference.
struct Twins {
    explicit Twins(int kind) {
        for (auto* filter : {&left, &right, &refLeft, &refRight}) {
            *filter = MakeKind(kind);
            (*filter)->SetSampleRate(48000);
        }
    }
    void Apply(void (CFilter::*set)(double), double leftValue, double rightValue) {
        ((*left).*set)(leftValue);
        ((*refLeft).*set)(leftValue);
        ((*right).*set)(rightValue);
        ((*refRight).*set)(rightValue);
    }
    void Bypass(bool leftOn, bool rightOn) {
        left->SetBypass(leftOn);
        refLeft->SetBypass(leftOn);
        right->SetBypass(rightOn);
        refRight->SetBypass(rightOn);
    }
    // One block through both; expects the same bits on both channels.
    void Block(size_t frames, uint32_t seed) {
        std::vector<double> l = Noise(frames, seed), r = Noise(frames, seed + 1000);
        std::vector<double> rl = l, rr = r;
        CFilter::ProcessStereo(*left, *right, l.data(), r.data(), static_cast<int32_t>(frames));
        refLeft->Process(rl.data(), static_cast<int32_t>(frames));
        refRight->Process(rr.data(), static_cast<int32_t>(frames));
        EXPECT_EQ(Bits(l), Bits(rl)) << "left, block " << seed;
        EXPECT_EQ(Bits(r), Bits(rr)) << "right, block " << seed;
        EXPECT_EQ(left->GetSampleCounter(), refLeft->GetSampleCounter());
        EXPECT_EQ(right->GetSampleCounter(), refRight->GetSampleCounter());
    }

    std::unique_ptr<CFilter> left, right, refLeft, refRight;
};

struct StereoCase {
    const char* name;
    double leftGain, rightGain;
    double leftFrequency, rightFrequency;
    bool rightBypassedAtFirst;  // the counters drift apart: one-by-one until they meet again
};

void PrintTo(const StereoCase& c, std::ostream* os) { *os << c.name; }

class ProcessStereo : public ::testing::TestWithParam<std::tuple<int, StereoCase>> {};

TEST_P(ProcessStereo, GivesTheBitsOfTheFiltersRunOneByOne) {
    const int kind = std::get<0>(GetParam());
    const StereoCase& c = std::get<1>(GetParam());
    SCOPED_TRACE(c.name);
    Twins twins(kind);
    twins.Apply(&CFilter::SetFrequency, c.leftFrequency, c.rightFrequency);
    twins.Apply(&CFilter::SetGain, c.leftGain, c.rightGain);
    twins.Apply(&CFilter::SetQ, 1.3, 1.3);
    twins.Bypass(false, c.rightBypassedAtFirst);
    // Odd block sizes put the smoothing steps everywhere within a block.
    uint32_t seed = 1;
    for (size_t frames : {1, 16, 17, 255, 256, 257, 258, 700, 33}) {
        twins.Block(frames, seed++);
    }
    twins.Bypass(false, false);
    twins.Apply(&CFilter::SetGain, -c.rightGain, -c.leftGain);  // a glide across zero, cut and boost swapped
    for (size_t frames : {100, 1000, 3, 512, 4096}) {
        twins.Block(frames, seed++);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ProcessStereo,
    ::testing::Combine(::testing::Range(0, 5),
                       ::testing::Values(StereoCase{"same settings", 6, 6, 1000, 1000, false},
                                         StereoCase{"each channel its own", 9, -4, 300, 5000, false},
                                         StereoCase{"counters apart", 3, 3, 2000, 2000, true})));

TEST(ProcessStereo, FallsBackToOneByOneWhenThePairCannotShareAPass) {
    CParametric a, b;
    CLowShelf shelf;
    for (CFilter* f : {static_cast<CFilter*>(&a), static_cast<CFilter*>(&b), static_cast<CFilter*>(&shelf)}) {
        f->SetSampleRate(44100);
        f->SetGain(8);
        f->SetFrequency(900);
    }
    CParametric refA, refB;
    CLowShelf refShelf;
    for (CFilter* f :
         {static_cast<CFilter*>(&refA), static_cast<CFilter*>(&refB), static_cast<CFilter*>(&refShelf)}) {
        f->SetSampleRate(44100);
        f->SetGain(8);
        f->SetFrequency(900);
    }
    // Different kinds.
    std::vector<double> l = Noise(600, 1), r = Noise(600, 2), rl = l, rr = r;
    CFilter::ProcessStereo(a, shelf, l.data(), r.data(), 600);
    refA.Process(rl.data(), 600);
    refShelf.Process(rr.data(), 600);
    EXPECT_EQ(Bits(l), Bits(rl));
    EXPECT_EQ(Bits(r), Bits(rr));
    // One buffer for both: the right filter sees the left filter's output.
    std::vector<double> same = Noise(600, 3), refSame = same;
    CFilter::ProcessStereo(a, b, same.data(), same.data(), 600);
    refA.Process(refSame.data(), 600);
    refB.Process(refSame.data(), 600);
    EXPECT_EQ(Bits(same), Bits(refSame));
    // Overlapping buffers.
    std::vector<double> wide = Noise(700, 4), refWide = wide;
    CFilter::ProcessStereo(a, b, wide.data(), wide.data() + 100, 600);
    refA.Process(refWide.data(), 600);
    refB.Process(refWide.data() + 100, 600);
    EXPECT_EQ(Bits(wide), Bits(refWide));
    // One filter in both places: it runs twice, left buffer first.
    std::vector<double> l2 = Noise(300, 5), r2 = Noise(300, 6), rl2 = l2, rr2 = r2;
    CFilter::ProcessStereo(a, a, l2.data(), r2.data(), 300);
    refA.Process(rl2.data(), 300);
    refA.Process(rr2.data(), 300);
    EXPECT_EQ(Bits(l2), Bits(rl2));
    EXPECT_EQ(Bits(r2), Bits(rr2));
    // A null buffer: the other channel is still processed.
    std::vector<double> l3 = Noise(300, 7), rl3 = l3;
    CFilter::ProcessStereo(a, b, l3.data(), nullptr, 300);
    refA.Process(rl3.data(), 300);
    EXPECT_EQ(Bits(l3), Bits(rl3));
    EXPECT_EQ(b.GetSampleCounter(), refB.GetSampleCounter());
}

// The product's six bands, driven like a session: settings on both channels,
// a band bypassed on one channel only, odd blocks. The chain call must give
// the bits of every filter run one by one in band order.
TEST(ProcessStereoChain, GivesTheBitsOfTheBandsRunOneByOne) {
    struct Chain {
        CHighpass highpass;
        CParametric band1, band2;
        CHighShelf highShelf;
        CLowShelf lowShelf;
        CLowpass lowpass;
        CFilter* bands[6] = {&highpass, &band1, &band2, &highShelf, &lowShelf, &lowpass};
    };
    Chain left, right, refLeft, refRight;
    Chain* chains[] = {&left, &right, &refLeft, &refRight};
    for (Chain* chain : chains) {
        for (CFilter* band : chain->bands) {
            band->SetSampleRate(96000);
        }
    }
    auto forBoth = [&](auto&& set) {
        for (Chain* chain : chains) {
            set(*chain);
        }
    };
    uint32_t seed = 1;
    for (int32_t block = 0; block < 40; ++block) {
        switch (block) {
        case 0:
            forBoth([](Chain& c) {
                c.highpass.SetFrequency(70);
                c.band1.SetGain(7);
                c.band1.SetFrequency(400);
                c.band1.SetQ(1.4);
                c.band2.SetGain(-5);
                c.band2.SetFrequency(3000);
                c.highShelf.SetGain(4);
                c.highShelf.SetFrequency(10000);
                c.lowShelf.SetGain(6);
                c.lowShelf.SetFrequency(120);
                c.lowpass.SetFrequency(15000);
            });
            break;
        case 9:
            left.band2.SetBypass(true);
            refLeft.band2.SetBypass(true);
            break;
        case 17:
            left.band2.SetBypass(false);
            refLeft.band2.SetBypass(false);
            forBoth([](Chain& c) {
                c.lowShelf.SetGain(-9);
                c.band1.SetFrequency(2500);
                c.highpass.SetBypass(true);
            });
            break;
        case 28:
            forBoth([](Chain& c) {
                c.highpass.SetBypass(false);
                c.highShelf.SetGain(0);
            });
            break;
        default:
            break;
        }
        const size_t frames = 64 + static_cast<size_t>(block) * 29;
        std::vector<double> l = Noise(frames, seed), r = Noise(frames, seed + 500), rl = l, rr = r;
        ++seed;
        CFilter::ProcessStereoChain(left.bands, right.bands, 6, l.data(), r.data(), static_cast<int32_t>(frames));
        for (int32_t band = 0; band < 6; ++band) {
            refLeft.bands[band]->Process(rl.data(), static_cast<int32_t>(frames));
            refRight.bands[band]->Process(rr.data(), static_cast<int32_t>(frames));
        }
        ASSERT_EQ(Bits(l), Bits(rl)) << "left, block " << block;
        ASSERT_EQ(Bits(r), Bits(rr)) << "right, block " << block;
    }
}

TEST(ProcessStereoChain, ToleratesNullBandsAndRepeatedFilters) {
    CParametric a, b, refA, refB;
    for (CFilter* f : {static_cast<CFilter*>(&a), static_cast<CFilter*>(&b), static_cast<CFilter*>(&refA),
                       static_cast<CFilter*>(&refB)}) {
        f->SetSampleRate(48000);
        f->SetGain(10);
        f->SetFrequency(200);
    }
    // Bands 0 and 1 hold the same filters: each runs twice per channel. A
    // band with a null filter is skipped.
    CFilter* left[] = {&a, &a, nullptr};
    CFilter* right[] = {&b, &b, &b};
    std::vector<double> l = Noise(1000, 1), r = Noise(1000, 2), rl = l, rr = r;
    CFilter::ProcessStereoChain(left, right, 3, l.data(), r.data(), 1000);
    refA.Process(rl.data(), 1000);
    refB.Process(rr.data(), 1000);
    refA.Process(rl.data(), 1000);
    refB.Process(rr.data(), 1000);
    EXPECT_EQ(Bits(l), Bits(rl));
    EXPECT_EQ(Bits(r), Bits(rr));
    CFilter::ProcessStereoChain(nullptr, right, 3, l.data(), r.data(), 1000);  // nothing happens
    EXPECT_EQ(Bits(l), Bits(rl));
}

}  // namespace
