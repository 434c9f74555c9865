// The editor's rules that hold in every build: what a typed value means, the
// file dialogs' filter, which addresses may open, folders of module paths,
// text styles, the value menu's items and what a pick sends, message boxes
// through the seam, and the image readers' resource paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "core/IFxResources.h"
#include "core/ITextBuffer.h"
#include "editor/IEditorRules.h"
#include "editor/IGraphicsWin.h"
#include "editor/ITextStyle.h"
#include "pixa/pixa.h"
#include "platform/Platform.h"
#include "tests/editor/PngFolder.h"
#include "tests/editor/ScriptedMenu.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

// A continuous gain from -12 to 12 in steps of 0.1, with a unit and a default of 0; the entry
// cases below rely on these ends, so "40" is taken as 12 and "-1e3" as -12.
void DefineGain(IFxParameter* param) { param->Define("Gain", "dB", "Gain", 0.0, -12.0, 12.0, 0.1, true); }

// Every whole value from 0 to 2 has a text, which is what makes the value menu list exactly three
// items, Low, Mid and High, and lets a typed "Mid" mean 1.
void DefineMode(IFxParameter* param) {
    param->SetTypeIfNone(IFxParameter::kTypeEnum);
    param->Define("Mode", "", "Mode", 0.0, 0.0, 2.0, 1.0, true);
    param->SetValueText(0, "Low", true);
    param->SetValueText(1, "Mid", true);
    param->SetValueText(2, "High", true);
}

// A continuous parameter whose display texts name only its ends, as the
// compressor's Attack does.
void DefineAttack(IFxParameter* param) {
    // Only the two ends of a 0 to 1 range with step 0.01 are named, so the values in between have
    // no text and the menu cases expect no menu here.
    param->Define("Attack", "", "Attack", 0.3, 0.0, 1.0, 0.01, true);
    param->SetValueText(0, "Fast", true);
    param->SetValueText(1, "Slow", true);
}

// A continuous parameter named only at its top, as the equaliser's low-pass is.
void DefineLowPass(IFxParameter* param) {
    param->Define("Low-Pass Frequency", "Hz", "LP Freq", 22000.0, 100.0, 22000.0, 1.0, true);
    // Only the top value is named; the entry cases expect "Off" to give 22000 and "off" to be
    // refused, so typed texts must match exactly.
    param->SetValueText(22000, "Off", false);
}

// An int whose range starts below 0, every value named.
void DefinePan(IFxParameter* param) {
    // An int running from -1 to 1 with every value named; the menu test expects its items to start
    // from -1, so a pick maps to min plus the pick's position.
    param->SetTypeIfNone(IFxParameter::kTypeInt);
    param->Define("Pan", "", "Pan", 0.0, -1.0, 1.0, 1.0, true);
    param->SetValueText(-1, "Left", true);
    param->SetValueText(0, "Centre", true);
    param->SetValueText(1, "Right", true);
}

// EntryValueForText returns whether the text was taken and writes the value only then; typed
// numbers are limited to the range, and a text naming a value is looked up before being read as a
// number.
TEST(EntryValue, TypedTextsForAParameter) {
    IFxParameter gain;
    DefineGain(&gain);
    IFxParameter mode;
    DefineMode(&mode);
    IFxParameter lowPass;
    DefineLowPass(&lowPass);
    IFxParameter mix;
    mix.Define("Mix", "", "Mix", 1.0, 0.0, 1.0, 0.01, true);
    mix.SetValueText(0, "Dry", true);
    mix.SetValueText(0.5, "Half", true);
    mix.SetValueText(1, "Wet", true);
    // A hand-edited layout may name values outside the range: a typed text
    // is limited as a typed number is.
    mix.SetValueText(2, "Twice", true);
    // Like "Twice" above it, "Less" lies outside 0 to 1, and the case table expects it limited to
    // 0.
    mix.SetValueText(-1, "Less", true);
    struct Case {
        const IFxParameter* param;
        const char* text;
        bool taken;
        double value;
    };
    // Expected rules traced here: leading spaces and a trailing unit are accepted (" 7 dB" gives
    // 7), leading text is refused ("dB 3"), inf, nan, an overflowing 1e999 and null are refused,
    // "0x10" is taken as 0, and an enum still takes a plain number, limited ("9" gives 2).
    const Case cases[] = {
        {&gain, "3.5", true, 3.5},     {&gain, "-4", true, -4.0},     {&gain, "+2", true, 2.0},
        {&gain, " 7 dB", true, 7.0},   {&gain, ".5", true, 0.5},      {&gain, "40", true, 12.0},
        {&gain, "-1e3", true, -12.0},  {&gain, "abc", false, 0.0},    {&gain, "", false, 0.0},
        {&gain, "dB 3", false, 0.0},   {&gain, "inf", false, 0.0},    {&gain, "nan", false, 0.0},
        {&gain, "0x10", true, 0.0},    {&gain, "1e999", false, 0.0},  {&gain, nullptr, false, 0.0},
        {&mode, "Mid", true, 1.0},     {&mode, "High", true, 2.0},    {&mode, "mid", false, 0.0},
        {&mode, "1", true, 1.0},       {&mode, "9", true, 2.0},
        {&lowPass, "Off", true, 22000.0}, {&lowPass, "1000 Hz", true, 1000.0}, {&lowPass, "off", false, 0.0},
        {&mix, "Half", true, 0.5},     {&mix, "Wet", true, 1.0},      {&mix, "Dry", true, 0.0},
        {&mix, "Twice", true, 1.0},    {&mix, "Less", true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param->Name()) + " \"" + (c.text ? c.text : "(null)") + "\"");
        // -100 is outside every range here, so it proves that a refused text leaves the output
        // untouched.
        double value = -100.0;
        EXPECT_EQ(EntryValueForText(*c.param, c.text, &value), c.taken);
        EXPECT_EQ(value, c.taken ? c.value : -100.0);
    }
}

// ValueMenuChoices gives the values a menu would list, or none, in which case the value box is
// used instead. The cases show a menu needs a discrete type (bool, enum or int): every whole value
// in range must have a non-blank text, while texts outside the range or between whole values are
// ignored once that holds.
TEST(ValueMenu, OnlyTextsNamingEveryValueMakeAMenu) {
    struct Case {
        const char* what;
        void (*define)(IFxParameter*);
        std::vector<double> choices;  // empty: the value box
    };
    const Case cases[] = {
        {"switch", [](IFxParameter* p) { p->DefineBool("Auto", "", "Auto", false, true); }, {0, 1}},
        {"switch with texts of its own",
         [](IFxParameter* p) {
             p->DefineBool("Meter", "", "Meter", true, true);
             p->SetValueText(0, "Input", true);
             p->SetValueText(1, "Output", true);
         },
         {0, 1}},
        {"choice list", DefineMode, {0, 1, 2}},
        {"int from -1", DefinePan, {-1, 0, 1}},
        {"texts beyond the range",
         [](IFxParameter* p) {
             DefineMode(p);
             p->SetValueText(7, "Extra", true);
             p->SetValueText(1.5, "Between", true);
         },
         {0, 1, 2}},
        {"a value without text",
         [](IFxParameter* p) {
             p->SetTypeIfNone(IFxParameter::kTypeEnum);
             p->Define("Shape", "", "Shape", 0.0, 0.0, 5.0, 1.0, true);
             p->SetValueText(0, "Soft", true);
             p->SetValueText(5, "Hard", true);
         },
         {}},
        {"a text between whole numbers",
         [](IFxParameter* p) {
             p->SetTypeIfNone(IFxParameter::kTypeInt);
             p->Define("Steps", "", "Steps", 0.0, 0.0, 1.0, 1.0, true);
             p->SetValueText(0, "None", true);
             p->SetValueText(0.5, "Half", true);
         },
         {}},
        {"a blank text",
         [](IFxParameter* p) {
             p->DefineBool("Auto", "", "Auto", false, true);
             p->SetValueText(0, "", true);
         },
         {}},
        {"a wide int range",
         [](IFxParameter* p) {
             p->SetTypeIfNone(IFxParameter::kTypeInt);
             // A range of two billion values with only two named gives no menu.
             p->Define("Count", "", "Count", 0.0, 0.0, 2e9, 1.0, true);
             p->SetValueText(0, "None", true);
             p->SetValueText(1, "One", true);
         },
         {}},
        {"continuous, ends named", DefineAttack, {}},
        {"continuous, top named", DefineLowPass, {}},
        {"continuous with step 1, both values named",
         [](IFxParameter* p) {
             // Step 1 and both values named, yet no menu is expected, because the parameter is
             // left without a discrete type.
             p->Define("Bypass", "", "Bypass", 0.0, 0.0, 1.0, 1.0, true);
             p->SetValueText(0, "Off", true);
             p->SetValueText(1, "On", true);
         },
         {}},
        {"no texts", DefineGain, {}},
        {"never defined", [](IFxParameter*) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh parameter for each case, so no text from an earlier case carries over.
        IFxParameter param;
        c.define(&param);
        EXPECT_EQ(ValueMenuChoices(param), c.choices);
    }
}

// IFileFilter turns a space-separated extension list into "*.a;*.b"; the cases show that each
// space ends an item, so a double space or a leading space yields an empty "*." item, a trailing
// space adds nothing, and the default extension is the first item, cut to 15 characters.
TEST(FileFilter, PatternsFromExtensionLists) {
    struct Case {
        const char* extensions;
        const char* pattern;
        const char* defaultExtension;
    };
    const Case cases[] = {
        {"wav aif", "*.wav;*.aif", "wav"},
        {"wav", "*.wav", "wav"},
        {"wav  aif", "*.wav;*.;*.aif", "wav"},
        {"wav ", "*.wav", "wav"},
        {" wav", "*.;*.wav", ""},
        {"averyveryverylongextension aif", "*.averyveryverylongextension;*.aif", "averyveryverylo"},
        {"", "", ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extensions ? c.extensions : "(null)");
        const IFileFilter filter(c.extensions);
        EXPECT_STREQ(filter.Pattern(), c.pattern);
        // The buffer holds the pattern, a NUL, the pattern again, a NUL and a final NUL, the
        // layout of a single description and pattern pair ending in a double NUL.
        const size_t length = std::strlen(c.pattern);
        // The pattern twice, each with its NUL, then the final NUL.
        EXPECT_STREQ(filter.filter + length + 1, c.pattern);
        EXPECT_EQ(filter.filter[2 * length + 2], 0);
        EXPECT_STREQ(filter.defaultExtension, c.defaultExtension);
        EXPECT_EQ(filter.IsEmpty(), length == 0);
    }
}

// Sixty items "ext0" to "ext59" overflow the pattern limit; an item is at most eight characters
// with its separator, so stopping before the first item that does not fit leaves the pattern fewer
// than 10 characters short of kPatternMax.
TEST(FileFilter, LongListsAreCutAfterTheirLastWholeItem) {
    std::string extensions;
    for (int i = 0; i < 60; ++i) extensions += (i ? " ext" : "ext") + std::to_string(i);
    const IFileFilter filter(extensions.c_str());
    const std::string pattern = filter.Pattern();
    EXPECT_LE(pattern.size(), IFileFilter::kPatternMax);
    EXPECT_GT(pattern.size(), IFileFilter::kPatternMax - 10);
    EXPECT_EQ(pattern.substr(0, 15), "*.ext0;*.ext1;*");
    EXPECT_NE(pattern.back(), ';');
    const size_t last = pattern.rfind(";*.ext");
    ASSERT_NE(last, std::string::npos);
    const std::string lastItem = pattern.substr(last + 1);
    // The last kept item followed by a space must occur in the source list, which checks that it
    // appears there as a word.
    EXPECT_NE(extensions.find(lastItem.substr(2) + " "), std::string::npos) << lastItem << " is not whole";
    EXPECT_STREQ(filter.filter + pattern.size() + 1, pattern.c_str());
    EXPECT_EQ(filter.filter[2 * pattern.size() + 2], 0);
    // A single extension longer than the whole buffer is cut, not overrun.
    const IFileFilter huge(std::string(1000, 'x').c_str());
    // A single item too long to fit is cut to exactly kPatternMax characters rather than dropped,
    // and the default extension fills its buffer less its NUL.
    EXPECT_EQ(std::strlen(huge.Pattern()), IFileFilter::kPatternMax);
    EXPECT_EQ(std::strlen(huge.defaultExtension), IFileFilter::kExtensionSize - 1);
}

// IsWebAddress accepts only an http or https scheme, in any case, followed by "//" and at least
// one more character; other schemes, file paths, a leading space, an empty string and null are all
// refused.
TEST(WebAddress, OnlyHttpAndHttpsOpen) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://brenvolta.example", true}, {"https://brenvolta.example/manual.html", true},
        {"HTTPS://BRENVOLTA.EXAMPLE", true}, {"https://", false},
        {"http:/brenvolta.example", false},   {"ftp://brenvolta.example", false},
        {"file:///C:/windows/system32/calc.exe", false}, {"C:\\windows\\system32\\calc.exe", false},
        {"mailto:help@brenvolta.example", false}, {" https://brenvolta.example", false},
        {"", false}, {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.opens) << (c.url ? c.url : "(null)");
}

// FolderOfPath keeps the path up to and including its last backslash; a name without a backslash
// gives an empty folder, as does a path that ends in a backslash.
TEST(FolderOfPath, UpToTheLastBackslash) {
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Host\\host.exe", "C:\\Program Files\\Host\\"},
        {"C:\\host.exe", "C:\\"},
        {"host.exe", ""},
        {"C:\\Plug-ins\\", ""},
        {"", ""},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        // The buffer starts as "old" so that each case also proves the output is overwritten, even
        // when the result is empty.
        ITextBuffer out("old");
        FolderOfPath(c.path, &out);
        EXPECT_STREQ(out.Get(), c.folder) << (c.path ? c.path : "(null)");
    }
}

// A null colour gives opaque black and a null face gives Arial; a longer face is cut to 31
// characters.
TEST(TextStyle, FieldsAndDefaults) {
    const ITextStyle plain(nullptr, nullptr, 12, 0, 0, 0);
    EXPECT_STREQ(plain.Face(), "Arial");
    EXPECT_EQ(plain.Colour(), (IARGB{255, 0, 0, 0}));
    const IARGB ink{128, 10, 20, 30};
    const std::string longFace(40, 'F');
    const ITextStyle styled(&ink, longFace.c_str(), 17, ITextStyle::kBold, ITextStyle::kRight, 90);
    EXPECT_EQ(std::string(styled.Face()), longFace.substr(0, 31));
    EXPECT_EQ(styled.Colour(), ink);
    EXPECT_EQ(styled.Size(), 17);
    EXPECT_EQ(styled.Alignment(), ITextStyle::kRight);
    struct Case {
        int32_t style;
        int32_t orientation;
        int32_t weight;
        bool italic;
        int32_t escapement;
    };
    // Style 1 gives weight 700, style 2 italic, and 7 neither; the escapement is the orientation
    // times ten, so 90 gives 900 and -45 gives -450.
    const Case cases[] = {{0, 0, 0, false, 0}, {1, 0, 700, false, 0}, {2, 0, 0, true, 0},
                          {7, 0, 0, false, 0}, {0, 90, 0, false, 900}, {1, -45, 700, false, -450}};
    for (const Case& c : cases) {
        const ITextStyle style(nullptr, "Arial", 12, c.style, 0, c.orientation);
        EXPECT_EQ(style.FontWeight(), c.weight) << "style " << c.style;
        EXPECT_EQ(style.FontItalic(), c.italic) << "style " << c.style;
        EXPECT_EQ(style.FontEscapement(), c.escapement) << "orientation " << c.orientation;
    }
    // On Windows a copy creates a font of its own instead of sharing the original's handle.
    const ITextStyle copy(styled);
    EXPECT_STREQ(copy.Face(), styled.Face());
    EXPECT_EQ(copy.Colour(), styled.Colour());
    EXPECT_EQ(copy.Orientation(), 90);
#ifdef _WIN32
    EXPECT_NE(copy.Font(), nullptr);
    EXPECT_NE(copy.Font(), styled.Font());
#endif
}

// --- Value menu, with a menu that picks what the test says ---

class PickControl : public RecordingControl {
public:
    // Records each normalised value the menu hands over, then passes it on so that the value still
    // reaches the plug-in.
    PickControl(IFxBase* plug, int32_t param) : RecordingControl(plug, IArea{0, 0, 10, 10}, param) {}
    std::vector<double> picked;
    void TakeValueFromUser(double normalised, int32_t binding) override {
        picked.push_back(normalised);
        RecordingControl::TakeValueFromUser(normalised, binding);
    }
};

class ValueMenuTest : public ::testing::Test {
protected:
    // Parameters in order: the three-value Mode, a Shape named only at 0 and 5, Gain, Attack and
    // Pan; the controls are added before the editor is bound, and the plug-in's events are cleared
    // so each test sees only what the menu causes.
    ValueMenuTest() : plug(5) {
        DefineMode(plug.ParamAt(0));
        IFxParameter* sparse = plug.ParamAt(1);
        sparse->SetTypeIfNone(IFxParameter::kTypeEnum);
        sparse->Define("Shape", "", "Shape", 0.0, 0.0, 5.0, 1.0, true);
        sparse->SetValueText(0, "Soft", true);
        sparse->SetValueText(5, "Hard", true);
        DefineGain(plug.ParamAt(2));
        DefineAttack(plug.ParamAt(3));
        DefinePan(plug.ParamAt(4));
        editor = new ScriptedEditor(&plug, &log);
        mode = new PickControl(&plug, 0);
        editor->AddControl(mode);
        pan = new PickControl(&plug, 4);
        editor->AddControl(pan);
        plug.BindGraphics(editor);
        plug.events.clear();
    }
    TestPlug plug;
    MenuLog log;
    ScriptedEditor* editor;
    PickControl* mode;
    PickControl* pan;
};

TEST_F(ValueMenuTest, ItemsAreTheDisplayTextsAndAPickSendsItsValue) {
    // Picks count from 1 and 0 means the menu was dismissed, so pick 2 is "Mid", the value 1.
    log.pick = 2;
    editor->RequestValueEntry(mode, plug.ParamAt(0));
    ASSERT_EQ(log.menus.size(), 1u);
    EXPECT_EQ(log.menus[0], (std::vector<std::string>{"Low", "Mid", "High"}));
    // The menu is deleted once after its pick, and the value arrives at the control normalised and
    // is stored on the parameter, which logs "changed 0".
    EXPECT_EQ(log.deleted, 1);
    EXPECT_EQ(mode->picked, std::vector<double>{plug.ParamAt(0)->AsNormalized(1.0)});
    EXPECT_EQ(plug.ParamAt(0)->Value(), 1.0);
    EXPECT_EQ(plug.events.back(), "changed 0");
}

TEST_F(ValueMenuTest, ADismissedMenuSendsNothing) {
    log.pick = 0;
    editor->RequestValueEntry(mode, plug.ParamAt(0));
    EXPECT_EQ(log.deleted, 1);
    EXPECT_TRUE(mode->picked.empty());
    EXPECT_TRUE(plug.events.empty());
}

TEST_F(ValueMenuTest, ARangeBelowZeroIsListedFromItsLowestValue) {
    // The picks come in the order 1, 3, 2 to show that each pick maps on its own: the value is
    // pick minus 2, here -1, 1 and 0.
    for (const int32_t pick : {1, 3, 2}) {
        SCOPED_TRACE(pick);
        log.pick = pick;
        editor->RequestValueEntry(pan, plug.ParamAt(4));
        EXPECT_EQ(log.menus.back(), (std::vector<std::string>{"Left", "Centre", "Right"}));
        EXPECT_EQ(plug.ParamAt(4)->Value(), double(pick - 2));
    }
}

TEST_F(ValueMenuTest, TextsThatLeaveValuesUnnamedOpenNoMenu) {
    // The parameter passed decides the menu, not the control's own index, so the Mode control can
    // be used to ask about other parameters.
    editor->RequestValueEntry(mode, plug.ParamAt(1));  // texts at 0 and 5 only
    editor->RequestValueEntry(mode, plug.ParamAt(3));  // continuous, its ends named
    EXPECT_TRUE(log.menus.empty());
    EXPECT_TRUE(mode->picked.empty());
}

TEST_F(ValueMenuTest, NoTextsNoParameterOrNoControlOpenNoMenu) {
    editor->RequestValueEntry(mode, plug.ParamAt(2));
    // A null parameter or a null control opens no menu.
    editor->RequestValueEntry(mode, nullptr);
    editor->RequestValueEntry(nullptr, plug.ParamAt(0));
    EXPECT_TRUE(log.menus.empty());
    EXPECT_FALSE(editor->TextEntryOpen());  // and no box either, with no window
}

// --- Message boxes and readers ---

TEST(EditorMessages, GoThroughTheMessageSeam) {
    // Static because the hook is a lambda without captures, which can only reach state that is not
    // captured.
    static std::vector<std::string> shown;
    shown.clear();
    platform::MessageBoxHook previous =
        platform::SetMessageBoxHook([](const char* caption, const char* text, uint32_t type) -> int32_t {
            shown.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type));
            // ShowMessage returns what the hook returns, so both calls below expect 1; null
            // caption and text reach the hook as empty strings.
            return 1;
        });
    TestPlug plug(1);
    IGraphics* editor = CreatePlugGraphics(&plug, 50, 50);
    plug.BindGraphics(editor);
    const ITextBuffer caption("Brenvolta - Tolvenar Compressor");
    const ITextBuffer text("attribute Hertz  invalid for element parameter");
    EXPECT_EQ(editor->ShowMessage(&caption, &text, nullptr, 0), 1);
    EXPECT_EQ(editor->ShowMessage(nullptr, nullptr, nullptr, 0), 1);
    EXPECT_EQ(shown, (std::vector<std::string>{std::string(caption.Get()) + "|" + text.Get() + "|0", "||0"}));
    // The timer window is destroyed and the previous hook restored, so no later test runs with
    // this hook or this window.
    editor->DestroyTimerWindow();
    platform::SetMessageBoxHook(previous);
}

TEST(EditorReaders, ReadFromTheResourceFolder) {
    PngFolder folder;
    ASSERT_TRUE(folder.WritePng("dot.png", 1, 1, {0xFF123456}));
    // A 1 x 1 icon: one 32-bit bitmap image with its alpha.
    std::string icon("\0\0\1\0\1\0\1\1\0\0\1\0\x20\0", 14);
    // Counts the bytes appended after the directory entry: the 40-byte header, four pixel bytes
    // and four zero bytes.
    const uint32_t imageSize = 40 + 4 + 4;
    icon += std::string(reinterpret_cast<const char*>(&imageSize), 4);
    icon += std::string("\x16\0\0\0", 4);
    std::string header(40, '\0');
    header[0] = 40;
    header[4] = 1;
    header[8] = 2;
    header[12] = 1;
    header[14] = 32;
    icon += header + std::string("\x33\x22\x11\xFF", 4) + std::string(4, '\0');
    ASSERT_TRUE(folder.WriteBytes("dot.ico", icon));
    // The resources point at the temporary folder, so files are read by name from it.
    TestPlug plug(0, new FolderResources(folder.Path()));
    IGraphicsWin* editor = static_cast<IGraphicsWin*>(CreatePlugGraphics(&plug, 10, 10));
    plug.BindGraphics(editor);
    std::unique_ptr<PIXA_IBitmap> png(editor->ReadPNG(0, "dot.png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Pixels()[0], 0xFF123456u);
    std::unique_ptr<PIXA_IBitmap> ico(editor->ReadIconFile(0, 1, "dot.ico"));
    ASSERT_NE(ico, nullptr);
    EXPECT_EQ(ico->Pixels()[0], 0xFF112233u);
    // A missing file, a null file name and a null module name each give null instead of a bitmap.
    EXPECT_EQ(editor->ReadIconFile(0, 1, "missing.ico"), nullptr);
    EXPECT_EQ(editor->ReadIconFile(0, 1, nullptr), nullptr);
    EXPECT_EQ(editor->ReadModuleIcon(0, 32, nullptr), nullptr);
    // Loaded as strips, icons are one frame.
    const IBitmapStrip strip = editor->LoadIconStrip(77, "dot.ico", 1);
    EXPECT_EQ(strip.width, 1);
    EXPECT_EQ(strip.frames, 1);
    editor->DestroyTimerWindow();
}

TEST(EditorReaders, NothingWithoutAResourceFolder) {
    // An empty folder path means the readers find nothing, even for file names that would
    // otherwise be read.
    TestPlug plug(0, new FolderResources(""));
    IGraphicsWin* editor = static_cast<IGraphicsWin*>(CreatePlugGraphics(&plug, 10, 10));
    plug.BindGraphics(editor);
    EXPECT_EQ(editor->ReadPNG(0, "dot.png"), nullptr);
    EXPECT_EQ(editor->ReadIconFile(0, 1, "dot.ico"), nullptr);
    editor->DestroyTimerWindow();
}

}  // namespace
