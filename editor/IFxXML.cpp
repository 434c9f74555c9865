/*
 * Loads the layout document from a file or a text, refusing one that is oversized or nested too
 * deeply, and parses it with TinyXML. It then gathers the elements parameters_ lists and reads the
 * root's size and background. Loading never throws: every failure becomes loadError_ text. The
 * readers after it throw std::runtime_error through Fail on a missing or invalid attribute; Parse
 * catches that around ReadRoot, and CheckLoaded raises a stored failure the same way.
 */
#include "editor/IFxXML.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "core/IFxBase.h"
#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "editor/IGraphicsRaster.h"
#include "editor/ITextStyle.h"

// --- Element list ---

IFxXML::ElementList::~ElementList() = default;

// Collects matching elements in document order. Returning true lets the visit go on into every
// child.
bool IFxXML::ElementList::VisitEnter(const TiXmlElement& element, const TiXmlAttribute*) {
    if (tag_ == element.Value()) elements_.push_back(&element);
    return true;
}

// Any index outside 0 to Count() - 1 gives null.
const TiXmlElement* IFxXML::ElementList::At(int32_t index) const {
    return index >= 0 && index < Count() ? elements_[size_t(index)] : nullptr;
}

// --- Loading ---

IFxXML::IFxXML() = default;

IFxXML::IFxXML(const char* path) { Load(path); }

IFxXML::~IFxXML() = default;

IFxXML* IFxXML::Unloadable(const std::string& failure) {
    // Owned until it is complete: running out of memory for the text frees it.
    std::unique_ptr<IFxXML> document(new IFxXML());
    // An empty reason still gives a document that reports a failure.
    document->loadError_ = failure.empty() ? std::string("layout file  not loaded") : failure;
    return document.release();
}

// Raises the stored failure as the same runtime_error the readers throw; does nothing when there
// is no stored failure.
void IFxXML::CheckLoaded() const {
    if (!loadError_.empty()) Fail(loadError_);
}

const TiXmlElement* IFxXML::Root() const { return IsLoaded() ? document_.RootElement() : nullptr; }

// Reads in 16 KiB chunks and checks the total before each append, so text never exceeds
// kMaxFileBytes. The messages name path_, not the converted path.
bool IFxXML::ReadFile(const char* path, std::string* text) {
    std::string osPath(path);
#ifndef _WIN32
    // Paths are built the Windows way; natively a backslash separates folders.
    for (char& c : osPath)
        if (c == '\\') c = '/';
#endif
    FILE* file = std::fopen(osPath.c_str(), "rb");
    if (file == nullptr) {
        loadError_ = "layout file " + path_ + "  could not be read, please re-install this software";
        return false;
    }
    char chunk[16384];
    size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (text->size() + got > size_t(kMaxFileBytes)) {
            tooLarge = true;
            break;
        }
        text->append(chunk, got);
    }
    // The error flag is taken before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLarge) {
        loadError_ = "layout file " + path_ + "  is too large";
        return false;
    }
    if (failed) {
        loadError_ = "layout file " + path_ + "  could not be read, please re-install this software";
        return false;
    }
    return true;
}

void IFxXML::Load(const char* path) {
    path_ = path ? path : "";
    // A null or empty path fails without touching the file system.
    if (path_.empty()) {
        loadError_ = "layout file  not named";
        return;
    }
    std::string text;
    if (ReadFile(path_.c_str(), &text)) Parse(text);
}

// The caller owns the result, loaded or not. The same size limit as for a file applies.
IFxXML* IFxXML::FromText(const std::string& text, const std::string& name) {
    IFxXML* document = new IFxXML();
    document->path_ = name;
    if (text.size() > size_t(kMaxFileBytes))
        document->loadError_ = "layout file " + name + "  is too large";
    else
        document->Parse(text);
    return document;
}

// LayoutNestingDepth stops scanning once it passes the limit, so the depth check costs at most one
// pass over the text.
void IFxXML::Parse(const std::string& text) {
    // The parser recurses once per level: refuse deep nesting before parsing.
    if (LayoutNestingDepth(text, kMaxDepth) > kMaxDepth) {
        loadError_ = "layout file " + path_ + "  nests elements too deeply";
        return;
    }
    document_.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (document_.Error()) {
        loadError_ = "layout file " + path_ + "  is not valid XML (line " + std::to_string(document_.ErrorRow()) +
                     ", column " + std::to_string(document_.ErrorCol()) + ": " +
                     (document_.ErrorDesc() ? document_.ErrorDesc() : "") + ")";
        // Clearing after an error leaves no partial tree behind.
        document_.Clear();
        return;
    }
    if (document_.RootElement() == nullptr) {
        loadError_ = "layout file " + path_ + "  has no root element";
        return;
    }
    // Elements are gathered before ReadRoot. If ReadRoot fails they are cleared, so a failed
    // document lists none.
    document_.Accept(&parameters_);
    try {
        ReadRoot();
    } catch (const std::runtime_error& error) {
        loadError_ = error.what();
        parameters_.Clear();
    }
}

// A missing w or h gives 0. The background is the first resource child; a missing one, a missing
// fn, or a name with a folder part throws.
void IFxXML::ReadRoot() {
    const TiXmlElement* root = document_.RootElement();
    // Integers, 0 when missing.
    width_ = ParseInt(root->Attribute("w"));
    height_ = ParseInt(root->Attribute("h"));
    const TiXmlElement* background = RequiredChild(root, "resource");
    const char* name = background->Attribute("fn");
    if (name == nullptr) Fail(NotFoundText("fn", Tag(background)));
    if (!IsPlainFileName(name)) Fail(IGraphicsRaster::kResourceErrorText);
    backgroundName_ = name;
    backgroundId_ = BitmapIdForName(name);
}

// Counts open start tags against end tags, skipping comments, CDATA sections, declarations and
// processing instructions. A start tag whose last non-blank character before its closing '>' is
// '/' adds nothing. Scanning stops as soon as the depth passes limit, so the result is at most
// limit + 1 rather than the true depth. For example, "<a><b/><c></c></a>" gives 2.
int32_t LayoutNestingDepth(const std::string& text, int32_t limit) {
    int32_t depth = 0;
    int32_t deepest = 0;
    size_t i = 0;
    const size_t n = text.size();
    auto skipPast = [&](const char* end) {
        const size_t found = text.find(end, i);
        i = found == std::string::npos ? n : found + std::strlen(end);
    };
    while (i < n && deepest <= limit) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            i += 4;
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            i += 2;
            skipPast(">");
        } else if (text.compare(i, 2, "</") == 0) {
            // An unmatched end tag never takes the depth below 0.
            if (depth > 0) --depth;
            i += 2;
            skipPast(">");
        } else {
            // A start tag: find its end outside quoted values.
            char quote = 0;
            char last = 0;
            ++i;
            // A '>' inside a quoted value does not end the tag, so <a t="x>y"> is one tag.
            while (i < n && (quote != 0 || text[i] != '>')) {
                if (quote != 0) {
                    if (text[i] == quote) quote = 0;
                } else if (text[i] == '"' || text[i] == '\'') {
                    quote = text[i];
                } else if (text[i] > ' ') {
                    last = text[i];
                }
                ++i;
            }
            ++i;
            if (last != '/') {
                ++depth;
                if (depth > deepest) deepest = depth;
            }
        }
    }
    return deepest;
}

// --- Numbers and keywords ---

int32_t IFxXML::ParseInt(const char* text) {
    // Reads a leading base-10 integer: "12abc" gives 12, and text without digits gives 0. Values
    // outside int32 are clamped, so "99999999999" gives INT32_MAX.
    if (text == nullptr) return 0;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return 0;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

double IFxXML::ParseReal(const char* text) {
    // atof's reading, done the same way in every build and whatever locale the
    // host has set: blanks, a sign, decimal digits with "." as the point, an
    // exponent. No hexadecimal, "inf" or "nan" (Windows' atof reads none).
    if (text == nullptr) return 0.0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    // The sign is taken off here and applied at the end, because from_chars does not accept a
    // leading '+'.
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* start = p;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool digits = false;
    int32_t magnitude = 0;  // decimal position of the first significant digit
    bool significant = false;
    for (; isDigit(*p); ++p) {
        digits = true;
        significant = significant || *p != '0';
        if (significant) ++magnitude;
    }
    if (*p == '.') {
        for (++p; isDigit(*p); ++p) {
            digits = true;
            // Leading zeros after the point lower the magnitude, so "0.001" has magnitude -2.
            if (!significant && *p == '0') --magnitude;
            significant = significant || *p != '0';
        }
    }
    if (!digits) return 0.0;
    if (*p == 'e' || *p == 'E') {
        const char* exponent = p + 1;
        if (*exponent == '+' || *exponent == '-') ++exponent;
        // An exponent needs a digit after its optional sign. "1e" and "1e+" read as 1, with p left
        // at the 'e'.
        if (isDigit(*exponent)) {
            const int32_t value = ParseInt(p + 1);
            // Adds the exponent without overflowing: the magnitude saturates at the int32 limits.
            magnitude = value > 0 ? (magnitude > INT32_MAX - value ? INT32_MAX : magnitude + value)
                                  : (magnitude < INT32_MIN - value ? INT32_MIN : magnitude + value);
            while (isDigit(*exponent)) ++exponent;
            p = exponent;
        }
    }
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(start, p, value);
    // from_chars leaves value untouched when the result is out of range, so the magnitude decides.
    // "1e400" has magnitude 401 and gives infinity; "0.001e-400" has magnitude -402 and gives 0.
    if (read.ec == std::errc::result_out_of_range)
        value = magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

// Compares whole strings for equality, ignoring case for ASCII letters only. "TRUE" matches "true"
// but "truex" does not, and a null on either side gives false.
bool IFxXML::KeywordIs(const char* value, const char* keyword) {
    if (value == nullptr || keyword == nullptr) return false;
    for (;; ++value, ++keyword) {
        char a = *value;
        char b = *keyword;
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
        if (a == 0) return true;
    }
}

// --- Errors ---

std::string IFxXML::NotFoundText(const std::string& attribute, const std::string& element) {
    return "attribute " + attribute + "  not found for element " + element;
}

std::string IFxXML::InvalidText(const std::string& value, const std::string& element) {
    return "attribute " + value + "  invalid for element " + element;
}

std::string IFxXML::MissingElementText(const std::string& child, const std::string& parent) {
    return "element " + child + "  not found for element " + parent;
}

// Every reader failure leaves through here as std::runtime_error, which Parse catches only around
// ReadRoot.
void IFxXML::Fail(const std::string& text) { throw std::runtime_error(text); }

// Returns empty text for a null element so error messages can still be built.
const char* IFxXML::Tag(const TiXmlElement* element) {
    return element && element->Value() ? element->Value() : "";
}

const TiXmlElement* IFxXML::RequiredChild(const TiXmlElement* parent, const char* name) {
    // Only the first child of that name is taken. A null parent is reported with an empty tag.
    const TiXmlElement* child = parent ? parent->FirstChildElement(name) : nullptr;
    if (child == nullptr) Fail(MissingElementText(name, Tag(parent)));
    return child;
}

// Rejects folder separators, drive colons and any "..", so even "a..b.png" is refused.
bool IFxXML::IsPlainFileName(const char* name) {
    if (name == nullptr || *name == 0) return false;
    if (std::strpbrk(name, "\\/:") != nullptr) return false;
    return std::strstr(name, "..") == nullptr;
}

// --- Shared readers ---

int32_t IFxXML::RequiredInt(const char* name, const TiXmlElement* element) {
    // Only the attribute's presence is required: a value without digits reads as 0 through
    // ParseInt.
    const char* value = element ? element->Attribute(name) : nullptr;
    if (value == nullptr) Fail(NotFoundText(name, Tag(element)));
    return ParseInt(value);
}

double IFxXML::RequiredReal(const char* name, const TiXmlElement* element) {
    const char* value = element ? element->Attribute(name) : nullptr;
    // As with RequiredInt, a value ParseReal cannot read gives 0.0.
    if (value == nullptr) Fail(NotFoundText(name, Tag(element)));
    return ParseReal(value);
}

namespace {

// Sums of layout coordinates stay within int32 whatever the file says.
int32_t SaturatedSum(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

}  // namespace

IArea IFxXML::ReadArea(const TiXmlElement* element) {
    // Heights and widths first: the first missing one of this order is reported.
    const int32_t h = RequiredInt("h", element);
    const int32_t w = RequiredInt("w", element);
    const int32_t y = RequiredInt("y", element);
    const int32_t x = RequiredInt("x", element);
    // Right and bottom are edges: x 10 and w 20 give left 10 and right 30, saturated at the int32
    // limits.
    return IArea{x, y, SaturatedSum(x, w), SaturatedSum(y, h)};
}

IARGB IFxXML::ReadColour(const TiXmlElement* element) {
    // Attributes are read in B, G, R, A order, which decides the one a failure names.
    IARGB colour;
    colour.B = RequiredInt("B", element);
    colour.G = RequiredInt("G", element);
    colour.R = RequiredInt("R", element);
    colour.A = RequiredInt("A", element);
    return colour;
}

namespace {

int32_t ReadKeyword(const TiXmlElement* element, const char* attribute, const char* first, const char* second) {
    const char* value = element ? element->Attribute(attribute) : nullptr;
    if (value == nullptr) IFxXML::Fail(IFxXML::NotFoundText(attribute, IFxXML::Tag(element)));
    // Returns 0 for the first keyword and 1 for the second. Fail throws, so control never runs off
    // the end.
    if (IFxXML::KeywordIs(value, first)) return 0;
    if (IFxXML::KeywordIs(value, second)) return 1;
    IFxXML::Fail(IFxXML::InvalidText(value, IFxXML::Tag(element)));
}

// One of three keywords, compared in any case; the error names the value.
int32_t ReadChoice(const TiXmlElement* element, const char* attribute, const char* first, const char* second,
                   const char* third) {
    const char* value = element ? element->Attribute(attribute) : nullptr;
    if (value == nullptr) IFxXML::Fail(IFxXML::NotFoundText(attribute, IFxXML::Tag(element)));
    if (IFxXML::KeywordIs(value, first)) return 0;
    if (IFxXML::KeywordIs(value, second)) return 1;
    if (IFxXML::KeywordIs(value, third)) return 2;
    IFxXML::Fail(IFxXML::InvalidText(value, IFxXML::Tag(element)));
}

}  // namespace

ITextStyle IFxXML::ReadTextStyle(const TiXmlElement* element) {
    // ReadColour throws first on a null element, so the direct Attribute call below only meets a
    // real one.
    const IARGB colour = ReadColour(element);
    const char* face = element->Attribute("font");  // the style's own default when missing
    const int32_t style = ReadChoice(element, "font_style", "Normal", "Bold", "Italic");
    const int32_t align = ReadChoice(element, "font_align", "Left", "Center", "Right");
    const int32_t orientation = RequiredInt("font_orientation", element);
    const int32_t size = RequiredInt("font_size", element);
    return ITextStyle(&colour, face, size, style, align, orientation);
}

int32_t IFxXML::ReadDirection(const TiXmlElement* element) {
    return ReadKeyword(element, "direction", "Vertical", "Horizontal");
}

int32_t IFxXML::ReadAction(const TiXmlElement* element) { return ReadKeyword(element, "action", "Open", "Save"); }

IBitmapStrip IFxXML::ReadResource(const TiXmlElement* element, IGraphics* graphics) {
    int32_t frames = 1;
    // stacks is optional and defaults to 1 frame; when present it must be at least 1.
    if (element && element->Attribute("stacks")) {
        frames = RequiredInt("stacks", element);
        if (frames < 1) Fail(InvalidText(element->Attribute("stacks"), Tag(element)));
    }
    const char* name = element ? element->Attribute("fn") : nullptr;
    if (name == nullptr) Fail(NotFoundText("fn", Tag(element)));
    // Only files of the resource folder itself.
    if (!IsPlainFileName(name)) Fail(IGraphicsRaster::kResourceErrorText);
    bool horizontal = false;
    // The stacking direction is required only for a strip of more than one frame.
    if (frames > 1) horizontal = ReadKeyword(element, "stack_direction", "Vertical", "Horizontal") == 1;
    if (graphics == nullptr) Fail(IGraphicsRaster::kResourceErrorText);
    const int32_t id = BitmapIdForName(name);
    // A hue attribute selects recolouring, and the last argument to LoadStrip is false exactly
    // then.
    const bool recoloured = element->Attribute("hue") != nullptr;
    IBitmapStrip strip = graphics->LoadStrip(id, name, frames, horizontal, !recoloured);
    // A strip whose frames would be less than a pixel is a damaged installation.
    if (frames > (horizontal ? strip.width : strip.height))
        Fail(InvalidText(element->Attribute("stacks"), Tag(element)));
    if (recoloured) {
        // All three HSV attributes are required once hue is present, and the shift is applied to
        // the strip already loaded.
        const double hue = RequiredReal("hue", element);
        const double saturation = RequiredReal("hue_saturation", element);
        const double value = RequiredReal("hue_value", element);
        graphics->ShiftStripHSV(&strip, float(hue), float(saturation), float(value));
    }
    return strip;
}

IControlBindingSet IFxXML::ReadBindings(const TiXmlElement* element, IFxBase* plug) {
    IControlBindingSet bindings(plug);
    // A null element gives an empty set bound to the plug-in.
    if (element == nullptr) return bindings;
    for (const TiXmlElement* binding = element->FirstChildElement("param_binding"); binding != nullptr;
         binding = binding->NextSiblingElement("param_binding")) {
        // Each param_binding child adds one binding, in document order. offset_stride is required
        // only together with offset_id; otherwise the stride stays 1.
        const int32_t index = RequiredInt("id", binding);
        int32_t offsetParam = -1;
        int32_t stride = 1;
        if (binding->Attribute("offset_id")) {
            offsetParam = RequiredInt("offset_id", binding);
            stride = RequiredInt("offset_stride", binding);
        }
        // Only "true", in any case, makes a binding read-only; a missing attribute gives false.
        const bool readOnly = KeywordIs(binding->Attribute("read_only"), "true");
        std::vector<int32_t> table;
        // A stride of -1 takes its offsets from the index children. An index without id reads as
        // 0, and an empty table is passed as null.
        if (stride == -1) {
            for (const TiXmlElement* entry = binding->FirstChildElement("index"); entry != nullptr;
                 entry = entry->NextSiblingElement("index"))
                table.push_back(ParseInt(entry->Attribute("id")));
        }
        bindings.AddBinding(index, offsetParam, stride, readOnly, table.empty() ? nullptr : table.data(),
                            int32_t(table.size()));
    }
    return bindings;
}
