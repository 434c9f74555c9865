#include "editor/IEditorRules.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/IFxParameter.h"
#include "core/ITextBuffer.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the plain decimal number text starts with: an optional sign,
// digits with an optional point, an optional exponent; 0 when there is none.
// (strtod alone would also take "inf", "nan" and hexadecimal.)
size_t DecimalLength(const char* text) {
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    size_t digits = 0;
    while (IsDigit(text[i])) ++i, ++digits;
    if (text[i] == '.') {
        ++i;
        while (IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (text[i] == 'e' || text[i] == 'E') {
        size_t j = i + 1;
        if (text[j] == '-' || text[j] == '+') ++j;
        if (IsDigit(text[j])) {
            while (IsDigit(text[j])) ++j;
            i = j;
        }
    }
    return i;
}

}  // namespace

bool EntryValueForText(const IFxParameter& param, const char* text, double* value) {
    if (text == nullptr || value == nullptr) return false;
    double textValue = 0.0;
    if (text[0] != 0 && param.ValueOfText(text, &textValue)) {
        if (std::isnan(textValue)) return false;
        *value = param.LimitToRange(textValue);
        return true;
    }
    const char* start = text;
    while (*start == ' ' || *start == '\t') ++start;
    const size_t length = DecimalLength(start);
    if (length == 0) return false;
    const std::string number(start, length);
    const double read = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(read)) return false;
    *value = param.LimitToRange(read);
    return true;
}

std::vector<double> ValueMenuChoices(const IFxParameter& param) {
    const int32_t type = param.GetType();
    if (type != IFxParameter::kTypeBool && type != IFxParameter::kTypeInt && type != IFxParameter::kTypeEnum) return {};
    // These kinds show their value truncated to a whole number.
    const double lowest = std::trunc(param.Min());
    const double highest = std::trunc(param.Max());
    // Each value needs a text of its own, so a wider span (or one that is not
    // a number) cannot be named; this also bounds the walk below.
    if (!(highest - lowest < double(param.NumValueTexts()))) return {};
    const int32_t count = int32_t(highest - lowest) + 1;
    std::vector<double> choices;
    for (int32_t i = 0; i < count; ++i) {
        const double value = lowest + double(i);
        if (param.ValueTextFor(value)[0] == 0) return {};
        choices.push_back(value);
    }
    return choices;
}

IFileFilter::IFileFilter(const char* extensions) {
    if (extensions == nullptr || extensions[0] == 0) return;
    // An item starts at the first character and at every character after a
    // blank; blanks themselves are not copied.
    std::string pattern;
    for (size_t i = 0; extensions[i] != 0; ++i) {
        if (i == 0 || extensions[i - 1] == ' ') {
            if (i > 0) pattern += ';';
            pattern += "*.";
        }
        if (extensions[i] != ' ') pattern += extensions[i];
    }
    if (pattern.size() > kPatternMax) {
        const size_t separator = pattern.rfind(';', kPatternMax);
        pattern.resize(separator != std::string::npos ? separator : kPatternMax);
    }
    std::memcpy(filter, pattern.data(), pattern.size());
    std::memcpy(filter + pattern.size() + 1, pattern.data(), pattern.size());
    // The NULs after each copy and the final one are already there.
    size_t n = 0;
    while (extensions[n] != 0 && extensions[n] != ' ' && n < kExtensionSize - 1) {
        defaultExtension[n] = extensions[n];
        ++n;
    }
}

bool IsWebAddress(const char* url) {
    if (url == nullptr) return false;
    for (const char* scheme : {"http://", "https://"}) {
        const size_t length = std::strlen(scheme);
        size_t i = 0;
        while (i < length && url[i] != 0 && std::tolower(static_cast<unsigned char>(url[i])) == scheme[i]) ++i;
        if (i == length && url[length] != 0) return true;
    }
    return false;
}

void FolderOfPath(const char* path, ITextBuffer* out) {
    if (out == nullptr) return;
    out->Set("");
    if (path == nullptr || path[0] == 0) return;
    const char* last = std::strrchr(path, '\\');
    if (last == nullptr || last[1] == 0) return;
    out->Set(path, int32_t(last - path + 1));
}
