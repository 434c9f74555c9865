#pragma once
// Whole-block operations on a product's double lines, for the output stages:
// a steady gain applied with one multiply per sample, and the signed peak a
// meter reads. Each gives exactly what the plain sample-by-sample loop would,
// bit for bit, several samples at a time. Audio thread; nothing allocates.

#include <cstdint>

// The block loops of the audio path take four samples at a time (two SSE2
// registers of two doubles) and finish one by one; this many frames from the
// start are whole groups.
constexpr int32_t kSampleGroup = 4;
inline int32_t WholeSampleGroups(int32_t frames) { return frames > 0 ? frames - frames % kSampleGroup : 0; }

// samples[i] *= factor for every sample.
void ScaleSamples(double* samples, int32_t frames, double factor);

// The largest of from and the samples, as peak = max(peak, sample) would find
// it sample by sample: signed (negative samples never raise it) and blind to
// NaN samples.
double SignedPeak(const double* samples, int32_t frames, double from);
