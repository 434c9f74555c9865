#pragma once
// Anti-denormal noise: adds to every sample a value of magnitude 6.78e-21 to
// 1.35e-20 with random sign, from one 32-bit generator shared by the whole
// module (state = state * 1234567 + 890123, starting at 1). Audio thread.

#include <cstdint>

void AddDenormalNoise(double* buffer, int32_t frames);

// A product's working line: the input (silence without one; the two may be
// the same buffer) with the noise added.
void CopyWithDenormalNoise(const double* input, double* output, int32_t frames);

// Restarts the module-wide generator at 1 (tests only).
void ResetDenormalNoise();
