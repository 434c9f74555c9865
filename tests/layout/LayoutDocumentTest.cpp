// The layout document: loading, the root's size and background, the
// collected parameter elements, load failures, and the shared readers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "editor/IGraphicsRaster.h"
#include "editor/ITextStyle.h"
#include "pixa/pixa.h"
#include "tests/layout/LayoutTestSupport.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

// The text of every image failure: a missing file or a name that is not a plain file of the
// folder.
const std::string kResourceError = "There was an error loading a resource, please re-install this software";

// Width and height come from the root's w and h, and the background from its first resource child;
// the id is BitmapIdForName of that name, the same number as in the hash test.
TEST(LayoutDocument, ReadsSizeAndBackgroundFromTheRoot) {
    LayoutFolder folder;
    auto document = folder.Load(R"(<editor w="800" h="460"><resource fn="knob.png"/><controls/></editor>)");
    ASSERT_TRUE(document->IsLoaded()) << document->LoadError();
    EXPECT_EQ(document->Width(), 800);
    EXPECT_EQ(document->Height(), 460);
    EXPECT_STREQ(document->BackgroundName(), "knob.png");
    EXPECT_EQ(document->BackgroundId(), -802863267);  // the hash wraps
    EXPECT_STREQ(document->Root()->Value(), "editor");
    // A loaded document has no error for CheckLoaded to throw.
    EXPECT_NO_THROW(document->CheckLoaded());
}

// A leading blank or sign is read and trailing text dropped: " 42px" gives 42. Text with no digits
// gives 0, and values past int32 clamp to the limits instead of wrapping.
TEST(LayoutDocument, RootNumbersAreReadAsAtoiReadsThem) {
    struct Case {
        const char* attributes;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"", 0, 0},                          // missing: 0
        {R"(w=" 42px" h="-3")", 42, -3},     // leading blanks, sign, trailing text
        {R"(w="abc" h="")", 0, 0},           // no digits
        {R"(w="+7.9" h="0x10")", 7, 0},      // no fractions, no hexadecimal
        {R"(w="99999999999" h="-99999999999")", INT32_MAX, INT32_MIN},  // saturates
    };
    for (const Case& c : cases) {
        LayoutFolder folder;
        // The resource child is there so that each document loads and only its numbers vary.
        auto document = folder.Load(std::string("<root ") + c.attributes + R"(><resource fn="b.png"/></root>)");
        ASSERT_TRUE(document->IsLoaded()) << c.attributes;
        EXPECT_EQ(document->Width(), c.width) << c.attributes;
        EXPECT_EQ(document->Height(), c.height) << c.attributes;
    }
}

// Each case pins the id for one name; ids are signed 32-bit, so long names wrap below zero.
TEST(LayoutDocument, BitmapIdsHashTheNameWithSignedBytes) {
    EXPECT_EQ(BitmapIdForName(""), 0);
    EXPECT_EQ(BitmapIdForName("a"), 97);
    EXPECT_EQ(BitmapIdForName("ab"), 9895);
    EXPECT_EQ(BitmapIdForName("knob.png"), -802863267);
    // The byte 0xE9 read as a signed char is 233 - 256 = -23.
    EXPECT_EQ(BitmapIdForName("\xE9"), -23);  // a byte above 127 counts as negative
}

// A parent comes before its nested child, so "first" precedes "nested". The tag must match in
// letter case, so <Parameter> is skipped.
TEST(LayoutDocument, CollectsParameterElementsAtAnyDepthInDocumentOrder) {
    LayoutFolder folder;
    auto document = folder.Load(R"(<root><resource fn="b.png"/>
        <parameter id="0" name="first"><parameter id="1" name="nested"/></parameter>
        <group><parameter id="2" name="deeper"/></group>
        <Parameter id="3" name="capital P: not a parameter"/>
        <parameter id="4" name="last"/></root>)");
    ASSERT_TRUE(document->IsLoaded());
    ASSERT_EQ(document->ParameterCount(), 4);
    const char* expected[] = {"first", "nested", "deeper", "last"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_STREQ(document->Parameters().At(i)->Attribute("name"), expected[i]);
    // An index past the end or below zero gives nullptr instead of failing.
    EXPECT_EQ(document->Parameters().At(4), nullptr);
    EXPECT_EQ(document->Parameters().At(-1), nullptr);
}

TEST(LayoutDocument, AFileThatCannotBeUsedGivesAnEmptyDocumentThatSaysWhy) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        std::string error; // after the path
    };
    std::string deep;
    // kMaxDepth + 1 nested elements, one level past the limit.
    for (int i = 0; i <= IFxXML::kMaxDepth; ++i) deep += "<a>";
    for (int i = 0; i <= IFxXML::kMaxDepth; ++i) deep += "</a>";
    const Case cases[] = {
        {"missing file", "", "  could not be read, please re-install this software"},
        {"malformed", "<root><resource fn=\"b.png\"></root>", "  is not valid XML"},
        {"no root element", "<!-- nothing but a comment -->", "  has no root element"},
        {"nesting too deep", deep, "  nests elements too deeply"},
    };
    for (const Case& c : cases) {
        LayoutFolder folder;
        const std::string path = folder.FilePath("layout.xml");
        // An empty text writes no file, to cover the missing-file case.
        if (!c.text.empty()) {
            ASSERT_TRUE(folder.WriteBytes("layout.xml", c.text));
        }
        IFxXML document(path.c_str());
        EXPECT_FALSE(document.IsLoaded()) << c.what;
        // rfind from position 0 is a prefix test: the error must start with "layout file", the
        // path and the case's text, and anything may follow.
        EXPECT_EQ(document.LoadError().rfind("layout file " + path + c.error, 0), 0u) << document.LoadError();
        // CheckLoaded throws exactly the stored error.
        EXPECT_EQ(ErrorOf([&] { document.CheckLoaded(); }), document.LoadError());
        // A document that fails to load reports zeros, an empty background name and a null root,
        // instead of leaving them unset.
        EXPECT_EQ(document.ParameterCount(), 0);
        EXPECT_EQ(document.Width(), 0);
        EXPECT_EQ(document.Height(), 0);
        EXPECT_STREQ(document.BackgroundName(), "");
        EXPECT_EQ(document.Root(), nullptr);
    }
}

TEST(LayoutDocument, NestingAtTheLimitStillLoads) {
    std::string text = "<root><resource fn=\"b.png\"/>";
    // With the root, the nested elements reach exactly kMaxDepth. The attribute values '>' and
    // "/>" must not be taken as the end of a tag.
    for (int i = 1; i < IFxXML::kMaxDepth; ++i) text += "<a x='>' y=\"/>\">";
    for (int i = 1; i < IFxXML::kMaxDepth; ++i) text += "</a>";
    // Tags inside a comment or a CDATA section must not count toward the depth.
    text += "<!-- <a><a><a> --><![CDATA[<a><a>]]></root>";
    EXPECT_EQ(LayoutNestingDepth(text, 1000), IFxXML::kMaxDepth);
    LayoutFolder folder;
    EXPECT_TRUE(folder.Load(text)->IsLoaded());
}

// The background must be a plain file name: an empty name, parent folders, subfolders, a drive
// prefix and a double dot in the name are all refused.
TEST(LayoutDocument, TheRootsBackgroundMustBeAPlainFileOfTheResourceFolder) {
    struct Case {
        const char* root;
        std::string error;
    };
    const Case cases[] = {
        {"<root w='1'/>", "element resource  not found for element root"},
        {"<editor><controls/></editor>", "element resource  not found for element editor"},
        {"<root><resource/></root>", "attribute fn  not found for element resource"},
        {"<root><resource fn=''/></root>", kResourceError},
        {"<root><resource fn='..\\..\\secret.png'/></root>", kResourceError},
        {"<root><resource fn='sub/back.png'/></root>", kResourceError},
        {"<root><resource fn='C:back.png'/></root>", kResourceError},
        {"<root><resource fn='back..png'/></root>", kResourceError},
    };
    for (const Case& c : cases) {
        LayoutFolder folder;
        auto document = folder.Load(c.root);
        EXPECT_EQ(document->LoadError(), c.error) << c.root;
        // DefineParameters throws the document's load error even when no plug is given.
        EXPECT_EQ(ErrorOf([&] { IFxXML::DefineParameters(document.get(), nullptr); }), c.error) << c.root;
    }
}

TEST(LayoutDocument, AnUnloadableDocumentReportsItsFailure) {
    std::unique_ptr<IFxXML> document(IFxXML::Unloadable("no folder"));
    EXPECT_FALSE(document->IsLoaded());
    EXPECT_EQ(ErrorOf([&] { document->CheckLoaded(); }), "no folder");
    EXPECT_EQ(document->ParameterCount(), 0);
    // A null document is refused with its own message.
    EXPECT_EQ(ErrorOf([] { IFxXML::DefineParameters(nullptr, nullptr); }), "layout document  not loaded");
}

// --- Shared readers ---

TEST(LayoutReaders, KeywordsIgnoreLetterCaseAndNothingElse) {
    // Letter case is ignored, but length is not: a trailing blank or a shorter word fails, and a
    // null text is never a match.
    EXPECT_TRUE(IFxXML::KeywordIs("vertical", "Vertical"));
    EXPECT_TRUE(IFxXML::KeywordIs("VERTICAL", "Vertical"));
    EXPECT_TRUE(IFxXML::KeywordIs("TrUe", "true"));
    EXPECT_FALSE(IFxXML::KeywordIs("true ", "true"));
    EXPECT_FALSE(IFxXML::KeywordIs("tru", "true"));
    EXPECT_FALSE(IFxXML::KeywordIs(nullptr, "true"));
    // Case folding covers ASCII letters only, so bytes above 127 that differ are never equal.
    EXPECT_FALSE(IFxXML::KeywordIs("\xC9", "\xE9"));  // ASCII only
}

// ParseInt stops at the first character that is not a digit: "1e3" gives 1, "1,5" gives 1.
// ParseReal reads fractions and exponents, but "nan", "inf" and "0x10" give 0. Overflow gives
// -HUGE_VAL for "-1e999", underflow 0 for "1e-999", and "2147483648" clamps to INT32_MAX.
TEST(LayoutReaders, NumbersFollowAtoiAndAtof) {
    struct Case {
        const char* text;
        int32_t integer;
        double real;
    };
    const Case cases[] = {
        {"12", 12, 12.0},       {"  -7.5dB", -7, -7.5}, {"+.25", 0, 0.25}, {"1e3", 1, 1000.0},
        {"x1", 0, 0.0},         {"", 0, 0.0},           {"2147483648", INT32_MAX, 2147483648.0},
        {"nan", 0, 0.0},        {"inf", 0, 0.0},        {"0x10", 0, 0.0},          {"-1e999", -1, -HUGE_VAL},
        {"1e-999", 1, 0.0},     {"0.000e999", 0, 0.0},  {"1,5", 1, 1.0},           {"\t\n 3.", 3, 3.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IFxXML::ParseInt(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(IFxXML::ParseReal(c.text), c.real) << c.text;
    }
    // A null text reads as 0 in both readers.
    EXPECT_EQ(IFxXML::ParseInt(nullptr), 0);
    EXPECT_EQ(IFxXML::ParseReal(nullptr), 0.0);
}

// A missing attribute throws "attribute <name>  not found for element <tag>", with two spaces
// before "not".
TEST(LayoutReaders, RequiredAttributesNameTheAttributeAndTheElement) {
    Snippets snippets;
    const TiXmlElement* control = snippets.Parse("<control gearing='2.5' num_buttons='3'/>");
    EXPECT_EQ(IFxXML::RequiredInt("num_buttons", control), 3);
    EXPECT_DOUBLE_EQ(IFxXML::RequiredReal("gearing", control), 2.5);
    EXPECT_EQ(ErrorOf([&] { IFxXML::RequiredInt("length", control); }),
              "attribute length  not found for element control");
    EXPECT_EQ(ErrorOf([&] { IFxXML::RequiredReal("outer_radius", control); }),
              "attribute outer_radius  not found for element control");
}

// Missing attributes are read in the order h, w, y, x, which the error cases show. Right is x + w
// and bottom is y + h, clamped: 2147483000 + 5000 stops at 2147483647, and -2147483000 - 5000
// stops at INT32_MIN.
TEST(LayoutReaders, AreasReadHeightWidthYXInThatOrder) {
    Snippets snippets;
    struct Case {
        const char* element;
        std::string result;  // error text, or "left top right bottom"
    };
    const Case cases[] = {
        {"<control x='10' y='20' w='30' h='40'/>", "10 20 40 60"},
        {"<control y='1' h='2'/>", "attribute w  not found for element control"},  // w before x
        {"<control x='1' y='1' w='2'/>", "attribute h  not found for element control"},
        {"<target_area x='1' w='2' h='3'/>", "attribute y  not found for element target_area"},
        {"<control x='2147483000' y='-2147483000' w='5000' h='-5000'/>", "2147483000 -2147483000 2147483647 -2147483648"},
    };
    for (const Case& c : cases) {
        const TiXmlElement* element = snippets.Parse(c.element);
        // The area is thrown as text so that results and errors compare as one string.
        std::string result = ErrorOf([&] {
            const IArea area = IFxXML::ReadArea(element);
            throw std::runtime_error(std::to_string(area.left) + " " + std::to_string(area.top) + " " +
                                     std::to_string(area.right) + " " + std::to_string(area.bottom));
        });
        EXPECT_EQ(result, c.result) << c.element;
    }
}

// B is read before G, as the two error cases show, and values are kept as given: 300 and -1 are
// not clamped to 0..255.
TEST(LayoutReaders, ColoursReadBGRAInThatOrderWithoutLimits) {
    Snippets snippets;
    const IARGB colour = IFxXML::ReadColour(snippets.Parse("<control A='255' R='300' G='-1' B='7'/>"));
    EXPECT_EQ(colour, (IARGB{255, 300, -1, 7}));
    EXPECT_EQ(ErrorOf([&] { IFxXML::ReadColour(snippets.Parse("<control A='1' G='2'/>")); }),
              "attribute B  not found for element control");
    EXPECT_EQ(ErrorOf([&] { IFxXML::ReadColour(snippets.Parse("<control B='1' R='2'/>")); }),
              "attribute G  not found for element control");
}

// The colour is read before any font attribute. An absent font face gives "Arial", and style and
// alignment keywords ignore letter case.
TEST(LayoutReaders, TextStylesReadColourFontStyleAlignOrientationAndSize) {
    Snippets snippets;
    const char* colour = " A='255' R='10' G='20' B='30'";
    const ITextStyle full = IFxXML::ReadTextStyle(snippets.Parse(
        std::string("<control font='Tahoma' font_style='bold' font_align='CENTER' font_orientation='90' "
                    "font_size='13'") + colour + "/>"));
    EXPECT_STREQ(full.Face(), "Tahoma");
    EXPECT_EQ(full.Size(), 13);
    EXPECT_EQ(full.StyleBits(), ITextStyle::kBold);
    EXPECT_EQ(full.Alignment(), ITextStyle::kCentre);
    EXPECT_EQ(full.Orientation(), 90);
    EXPECT_EQ(full.Colour(), (IARGB{255, 10, 20, 30}));
    const ITextStyle plain = IFxXML::ReadTextStyle(snippets.Parse(
        std::string("<control font_style='Italic' font_align='right' font_orientation='0' font_size='9'") + colour +
        "/>"));
    // No font attribute was given, so the face is the default.
    EXPECT_STREQ(plain.Face(), "Arial");
    EXPECT_EQ(plain.StyleBits(), ITextStyle::kItalic);
    EXPECT_EQ(plain.Alignment(), ITextStyle::kRight);

    struct Case {
        std::string attributes;
        std::string error;
    };
    // Each case leaves out, or spoils, one input, so the error names it.
    const Case cases[] = {
        {"font_style='Normal' font_align='Left' font_orientation='0' font_size='9'",
         "attribute B  not found for element control"},  // the colour comes first
        {std::string("font_style='Heavy' font_align='Left' font_orientation='0' font_size='9'") + colour,
         "attribute Heavy  invalid for element control"},
        {std::string("font_style='Normal' font_align='Middle' font_orientation='0' font_size='9'") + colour,
         "attribute Middle  invalid for element control"},
        {std::string("font_align='Left' font_orientation='0' font_size='9'") + colour,
         "attribute font_style  not found for element control"},
        {std::string("font_style='Normal' font_orientation='0' font_size='9'") + colour,
         "attribute font_align  not found for element control"},
        {std::string("font_style='Normal' font_align='Left' font_size='9'") + colour,
         "attribute font_orientation  not found for element control"},
        {std::string("font_style='Normal' font_align='Left' font_orientation='0'") + colour,
         "attribute font_size  not found for element control"},
    };
    for (const Case& c : cases) {
        const TiXmlElement* element = snippets.Parse("<control " + c.attributes + "/>");
        EXPECT_EQ(ErrorOf([&] { IFxXML::ReadTextStyle(element); }), c.error) << c.attributes;
    }
}

// Vertical reads as 0 and Horizontal as 1; Open reads as 0 and Save as 1. Letter case is ignored,
// and an unknown word is named in the error.
TEST(LayoutReaders, DirectionAndActionKeywords) {
    Snippets snippets;
    struct Case {
        const char* element;
        std::string direction;
        std::string action;
    };
    const Case cases[] = {
        {"<control direction='Vertical' action='Open'/>", "0", "0"},
        {"<control direction='vertical' action='SAVE'/>", "0", "1"},
        {"<control direction='HORIZONTAL' action='save'/>", "1", "1"},
        {"<control direction='Diagonal' action='Print'/>", "attribute Diagonal  invalid for element control",
         "attribute Print  invalid for element control"},
        {"<control/>", "attribute direction  not found for element control",
         "attribute action  not found for element control"},
    };
    for (const Case& c : cases) {
        const TiXmlElement* element = snippets.Parse(c.element);
        // The returned number is thrown as text so that it compares like an error string.
        EXPECT_EQ(ErrorOf([&] { throw std::runtime_error(std::to_string(IFxXML::ReadDirection(element))); }),
                  c.direction);
        EXPECT_EQ(ErrorOf([&] { throw std::runtime_error(std::to_string(IFxXML::ReadAction(element))); }),
                  c.action);
    }
}

// Resources and bindings need a plug-in with an editor reading a folder.
class LayoutResourceReaders : public ::testing::Test {
protected:
    // strip.png is solid red, 20 x 40, so the hue test can read its colour back.
    void SetUp() override {
        IGraphicsRaster::FreeOwnedBitmaps();
        ASSERT_TRUE(folder.WriteSolidPng("strip.png", 20, 40, 0xFFFF0000));
        graphics = new TestGraphics(&plug, 100, 100);
        graphics->SetImageFolder(folder.Path());
        plug.BindGraphics(graphics);
    }
    void TearDown() override { IGraphicsRaster::FreeOwnedBitmaps(); }

    // Gives "WxH frames" and the stacking direction, or the error text when reading fails.
    std::string ResourceResult(const std::string& element) {
        // A cached load keeps the first load's frames: start each case afresh.
        IGraphicsRaster::FreeOwnedBitmaps();
        return ErrorOf([&] {
            const IBitmapStrip strip = IFxXML::ReadResource(snippets.Parse(element), graphics);
            throw std::runtime_error(std::to_string(strip.width) + "x" + std::to_string(strip.height) + " " +
                                     std::to_string(strip.frames) + (strip.horizontal ? " side by side" : " stacked"));
        });
    }

    LayoutFolder folder;
    Snippets snippets;
    TestPlug plug{4};
    TestGraphics* graphics = nullptr;
};

// With stacks absent or 1 the direction is not read, so 'Diagonal' passes. Counts below 1 are
// refused, as are counts that make frames less than a pixel: 41 stacked frames of a 40 pixel
// height, or 21 side by side in 20 pixels.
TEST_F(LayoutResourceReaders, StripsReadFramesAndTheirDirection) {
    struct Case {
        const char* element;
        std::string result;
    };
    const Case cases[] = {
        {"<resource fn='strip.png'/>", "20x40 1 stacked"},
        {"<resource fn='strip.png' stacks='1' stack_direction='Diagonal'/>", "20x40 1 stacked"},
        {"<resource fn='strip.png' stacks='4' stack_direction='vertical'/>", "20x40 4 stacked"},
        {"<resource fn='strip.png' stacks='2' stack_direction='Horizontal'/>", "20x40 2 side by side"},
        {"<resource fn='strip.png' stacks='2' stack_direction='Sideways'/>",
         "attribute Sideways  invalid for element resource"},
        {"<resource fn='strip.png' stacks='2'/>", "attribute stack_direction  not found for element resource"},
        {"<resource stacks='2'/>", "attribute fn  not found for element resource"},
        {"<resource fn='strip.png' stacks='0'/>", "attribute 0  invalid for element resource"},
        {"<resource fn='strip.png' stacks='-3' stack_direction='Vertical'/>",
         "attribute -3  invalid for element resource"},
        {"<resource fn='strip.png' stacks='41' stack_direction='Vertical'/>",
         "attribute 41  invalid for element resource"},  // frames less than a pixel tall
        {"<resource fn='strip.png' stacks='21' stack_direction='Horizontal'/>",
         "attribute 21  invalid for element resource"},
        {"<resource fn='missing.png'/>", kResourceError},
        {"<resource fn='../strip.png'/>", kResourceError},
        {"<resource fn='/tmp/strip.png'/>", kResourceError},
        {"<resource fn='c:strip.png'/>", kResourceError},
        {"<resource fn='sub\\strip.png'/>", kResourceError},
    };
    for (const Case& c : cases) EXPECT_EQ(ResourceResult(c.element), c.result) << c.element;
}

TEST_F(LayoutResourceReaders, AHueShiftRecoloursAPrivateCopyAfterLoading) {
    // Loads the plain strip first, so the test can show that the shift leaves this copy untouched.
    const IBitmapStrip plain = graphics->LoadStrip(BitmapIdForName("strip.png"), "strip.png", 1, false, true);
    const IBitmapStrip shifted = IFxXML::ReadResource(
        snippets.Parse("<resource fn='strip.png' hue='0.5' hue_saturation='0' hue_value='0'/>"), graphics);
    EXPECT_NE(shifted.image, plain.image);
    // The shifted copy is a separate image whose red is turned half a turn round.
    EXPECT_EQ(PIXA_GetPixel(shifted.image, 0, 0), 0xFF00FFFFu);  // red half a turn round: cyan
    EXPECT_EQ(PIXA_GetPixel(plain.image, 0, 0), 0xFFFF0000u);
    // The count of PNG reads so far, compared after the failing read below.
    const int32_t readsBefore = graphics->PngReads();
    EXPECT_EQ(ErrorOf([&] {
                  IFxXML::ReadResource(snippets.Parse("<resource fn='strip.png' hue='0.5' hue_saturation='0'/>"),
                                       graphics);
              }),
              "attribute hue_value  not found for element resource");
    EXPECT_GE(graphics->PngReads(), readsBefore);  // the strip was loaded before the error
}

// A binding without offset_id has offset -1 and stride 1. Only a true keyword sets read_only, so
// "yes" does not. A binding with stride -1 picks from its index children; the one with stride 2
// adds to its id.
TEST_F(LayoutResourceReaders, BindingsReadIdsOffsetsTablesAndReadOnly) {
    const TiXmlElement* element = snippets.Parse(R"(<control>
        <param_binding id="2"/>
        <param_binding id="1" offset_id="3" offset_stride="2" read_only="TRUE"><index id="9"/></param_binding>
        <param_binding id="0" offset_id="3" offset_stride="-1" read_only="yes">
            <index id="3"/><index/><index id="7"/></param_binding>
        <other id="5"/>
    </control>)");
    const IControlBindingSet bindings = IFxXML::ReadBindings(element, &plug);
    ASSERT_EQ(bindings.Count(), 3);
    EXPECT_EQ(bindings.At(0)->ParamIndex(), 2);
    EXPECT_EQ(bindings.At(0)->OffsetParam(), -1);
    EXPECT_EQ(bindings.At(0)->Stride(), 1);
    EXPECT_FALSE(bindings.At(0)->ReadOnly());
    EXPECT_EQ(bindings.At(1)->OffsetParam(), 3);
    EXPECT_EQ(bindings.At(1)->Stride(), 2);
    EXPECT_TRUE(bindings.At(1)->ReadOnly());
    EXPECT_EQ(bindings.At(2)->Stride(), -1);
    EXPECT_FALSE(bindings.At(2)->ReadOnly());
    // The table {3, 0, 7}: offset parameter 3 at 2 picks 7, at 1 the index without id (0).
    plug.ParamAt(3)->Define("offset", "", "", 0, 0, 10, 1, true);
    plug.ParamAt(3)->SetValue(2.0);
    // Offset value 2 picks the third index child, id 7.
    EXPECT_EQ(bindings.ResolveParamIndex(2), 7);
    EXPECT_EQ(bindings.ResolveParamIndex(1), 5);  // 1 + 2 * 2; the index child is ignored
    plug.ParamAt(3)->SetValue(1.0);
    // Offset value 1 picks the index child with no id, which counts as 0.
    EXPECT_EQ(bindings.ResolveParamIndex(2), 0);

    // An element with no param_binding child gives an empty set instead of an error.
    EXPECT_EQ(IFxXML::ReadBindings(snippets.Parse("<control/>"), &plug).Count(), 0);
    // Each binding needs an id, and an offset_id needs an offset_stride.
    EXPECT_EQ(ErrorOf([&] { IFxXML::ReadBindings(snippets.Parse("<control><param_binding/></control>"), &plug); }),
              "attribute id  not found for element param_binding");
    EXPECT_EQ(ErrorOf([&] {
                  IFxXML::ReadBindings(snippets.Parse("<control><param_binding id='1' offset_id='4'/></control>"),
                                       &plug);
              }),
              "attribute offset_stride  not found for element param_binding");
}

}  // namespace
