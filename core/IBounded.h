#pragma once
// Bounded copies and conversions shared by the whole core: text into the
// fixed-size character fields of names, labels and texts, and doubles from
// hosts and layout files into int32 without undefined behaviour.

#include <cstddef>
#include <cstdint>

// Copies at most size - 1 characters of text (null counts as empty) and a
// terminator into field. Nothing is written when field is null or size is 0.
void CopyField(char* field, size_t size, const char* text);

// value truncated toward zero, saturating at the int32 limits; NaN gives 0.
int32_t TruncateToInt32(double value);
