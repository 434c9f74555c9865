#pragma once
// Coefficient grids of the equaliser's five filter kinds, with the
// break-points they were computed at. The five *Grids.cpp files are written by
// generate_grids.py beside them; edit the generator and run it again.
//
// Layout of a kind's grids: for each sample rate (in kSampleRates order), for
// each coefficient in CFilter's live-slot order, one grid whose cells run
// frequency fastest, then gain, then Q (peaking) or half (low shelf: boost,
// then cut). a0 and d0 are 1 and not stored.

#include <cstdint>

namespace EqGrids {

constexpr int32_t kRateCount = 6;
constexpr int32_t kSampleRates[kRateCount] = {44100, 48000, 88200, 96000, 176400, 192000};

// Peaking band: b0 b1 b2 a1 a2 over frequency x gain x Q.
constexpr int32_t kParametricFrequencyCount = 20;
constexpr int32_t kParametricGainCount = 9;
constexpr int32_t kParametricQCount = 4;
constexpr int32_t kParametricCoefficientCount = 5;
constexpr int32_t kParametricCells = kParametricFrequencyCount * kParametricGainCount * kParametricQCount;
extern const double kParametricFrequencies[kParametricFrequencyCount];
extern const double kParametricGains[kParametricGainCount];
extern const double kParametricQs[kParametricQCount];
extern const double kParametricGrids[kRateCount * kParametricCoefficientCount * kParametricCells];

// High shelf: b0 b1 b2 a1 a2 over frequency x gain.
constexpr int32_t kHighShelfFrequencyCount = 6;
constexpr int32_t kHighShelfGainCount = 9;
constexpr int32_t kHighShelfCoefficientCount = 5;
constexpr int32_t kHighShelfCells = kHighShelfFrequencyCount * kHighShelfGainCount;
extern const double kHighShelfFrequencies[kHighShelfFrequencyCount];
extern const double kHighShelfGains[kHighShelfGainCount];
extern const double kHighShelfGrids[kRateCount * kHighShelfCoefficientCount * kHighShelfCells];

// Low shelf: b0 b1 b2 a1 a2 c0 c1 c2 d1 d2 over frequency x gain x half.
constexpr int32_t kLowShelfFrequencyCount = 6;
constexpr int32_t kLowShelfGainCount = 8;
constexpr int32_t kLowShelfCoefficientCount = 10;
constexpr int32_t kLowShelfCells = kLowShelfFrequencyCount * kLowShelfGainCount * 2;
extern const double kLowShelfFrequencies[kLowShelfFrequencyCount];
extern const double kLowShelfGains[kLowShelfGainCount];
extern const double kLowShelfGrids[kRateCount * kLowShelfCoefficientCount * kLowShelfCells];

// Low-pass: b0 b1 b2 a1 a2 c0 c1 d1 over frequency.
constexpr int32_t kLowpassFrequencyCount = 16;
constexpr int32_t kLowpassCoefficientCount = 8;
constexpr int32_t kLowpassCells = kLowpassFrequencyCount;
extern const double kLowpassFrequencies[kLowpassFrequencyCount];
extern const double kLowpassGrids[kRateCount * kLowpassCoefficientCount * kLowpassCells];

// High-pass: b0 b1 b2 a1 a2 c0 c1 d1 over frequency.
constexpr int32_t kHighpassFrequencyCount = 15;
constexpr int32_t kHighpassCoefficientCount = 8;
constexpr int32_t kHighpassCells = kHighpassFrequencyCount;
extern const double kHighpassFrequencies[kHighpassFrequencyCount];
extern const double kHighpassGrids[kRateCount * kHighpassCoefficientCount * kHighpassCells];

}  // namespace EqGrids
