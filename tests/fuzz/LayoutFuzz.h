#pragma once
// The layout loader as a fuzz target: one input is one layout file. It is
// parsed, its parameters defined and its controls built on a plug-in with a
// windowless editor that reads the shipped bitmaps, and the editor drawn.
// Layout errors are expected (std::runtime_error); anything else, a crash or
// a sanitizer report, is a finding.

#include <cstddef>
#include <cstdint>

// Where the editor reads bitmaps; set before the first input.
void SetLayoutFuzzImageFolder(const char* folder);
// Runs one input; draws the editor when draw is set.
void RunLayoutInput(const uint8_t* data, size_t size, bool draw);
