#pragma once
// Portable rules of the Windows editor, kept apart from the Win32 calls so
// that every build runs them: what a typed entry means for a parameter, the
// file dialogs' filter, which addresses may be opened in the browser, and the
// folder part of a module path.

#include <cstddef>
#include <vector>

class IFxParameter;
class ITextBuffer;

// The value, in the parameter's own units, that a person means by typing text
// into the value box: the value of the display text that equals it (as the
// layout gives it, fractions included), or else the number it starts with
// (leading blanks and a unit after the number are allowed); either limited to
// the parameter's range as the parameter limits what it stores. False, and
// *value untouched, when the text is neither (empty, not a number, not
// finite).
bool EntryValueForText(const IFxParameter& param, const char* text, double* value);

// The values a press on the parameter's value offers in a menu, lowest first,
// each named by its display text; empty when the value box serves instead.
// A menu must reach every value the parameter can show and have no blank
// item, so only a switch or a choice list gets one: a bool, int or enum
// parameter (shown as a whole number) whose every whole number from min to
// max has a display text. A double parameter takes any value of its range
// (its step only sets the decimals shown), so its display texts name a few
// values at most and it always gets the box, where those texts can be typed.
std::vector<double> ValueMenuChoices(const IFxParameter& param);

// The file dialogs' filter from a list of extensions without dots separated
// by blanks: "wav aif" gives the pattern "*.wav;*.aif", which the filter holds
// twice (the description shown and the pattern applied), NUL-separated and
// NUL-terminated. Each item starts after a blank (two blanks give an empty
// "*." item; a trailing blank adds nothing). The filter fits kFilterSize
// bytes: a longer list is cut after its last whole item. The default
// extension is the first extension, at most 15 characters. Null or empty
// extensions give an empty filter and extension.
struct IFileFilter {
    static constexpr size_t kFilterSize = 256;
    static constexpr size_t kPatternMax = (kFilterSize - 3) / 2;  // 126
    static constexpr size_t kExtensionSize = 16;

    char filter[kFilterSize] = {0};
    char defaultExtension[kExtensionSize] = {0};

    explicit IFileFilter(const char* extensions);
    bool IsEmpty() const { return filter[0] == 0; }
    const char* Pattern() const { return filter; }
};

// Only web addresses open: "http://" or "https://" (any letter case)
// followed by at least one character.
bool IsWebAddress(const char* url);

// out = path up to and including its last backslash; empty when path is null
// or empty, has no backslash, or ends in its only usable backslash.
void FolderOfPath(const char* path, ITextBuffer* out);
