// The text, text-entry, caption, web-address and file-selector controls, on
// an editor that records what they ask of it, and the layout elements that
// make them.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "core/ITextBuffer.h"
#include "editor/IFileSelectorControl.h"
#include "editor/IFxXML.h"
#include "editor/ITextControl.h"
#include "editor/IURLControl.h"
#include "pixa/pixa.h"
#include "tests/editor/PngFolder.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

namespace {

// Records the text drawn, the value entries, web addresses and dialogs asked
// for; every character is 7 pixels wide.
class TextGraphics : public TestGraphics {
public:
    // Builds a 200 x 100 editor.
    TextGraphics(IFxBase* plug) : TestGraphics(plug, 200, 100) {}

    struct Drawn {
        std::string text;
        IArea area;
        IARGB colour;
    };
    // One entry per RenderText call, in call order.
    std::vector<Drawn> drawn;
    // What RenderText returns, so a test can make drawing fail.
    bool renderResult = true;
    // Each value entry asked for, with the control that asked.
    std::vector<std::pair<IControl*, IFxParameter*>> entries;
    // Each launch as "url|caption|flags"; "confirm" and "error" appear only when those pointers
    // are non-null.
    std::vector<std::string> launched;
    // The addresses LaunchURL reports as opened; any other address fails.
    std::vector<std::string> workingUrls;
    std::vector<std::string> dialogs;  // "action|directory|extensions"
    // The path ChooseFile hands back; an empty pick reports a cancelled dialog.
    std::string pick;
    // Runs inside ChooseFile before it answers, so a test can act while the dialog is open.
    std::function<void()> whileDialogOpen;

    bool RenderText(ITextStyle* style, const char* text, const IArea* area) override {
        drawn.push_back(Drawn{text ? text : "(null)", area ? *area : IArea{}, style ? style->Colour() : IARGB{}});
        return renderResult;
    }
    // 7 pixels per character: "-3.5 dB" measures 49.
    int32_t TextWidth(ITextStyle*, const char* text) override { return text ? 7 * int32_t(std::strlen(text)) : 0; }
    void RequestValueEntry(IControl* control, IFxParameter* param) override { entries.emplace_back(control, param); }
    bool LaunchURL(const char* url, const char* caption, const char* confirm, const char* error) override {
        launched.push_back(std::string(url) + "|" + caption + "|" + (confirm ? "confirm" : "") + (error ? "error" : ""));
        for (const std::string& working : workingUrls)
            if (working == url) return true;
        return false;
    }
    bool ChooseFile(ITextBuffer* out, ITextBuffer*, int32_t action, const char* directory,
                    const char* extensions) override {
        dialogs.push_back(std::to_string(action) + "|" + directory + "|" + extensions);
        if (whileDialogOpen) whileDialogOpen();
        out->Set(pick.c_str());
        return !pick.empty();
    }
};

class TextControlsTest : public ::testing::Test {
protected:
    // Three parameters: Gain -12..12 with step 0.1, an enum Release 0..2 with value texts, and Mix
    // 0..1. The events are cleared after binding the editor, so each test sees only its own.
    TextControlsTest() : plug(3) {
        plug.ParamAt(0)->Define("Gain", "dB", "Gain", 0.0, -12.0, 12.0, 0.1, true);
        IFxParameter* mode = plug.ParamAt(1);
        mode->SetTypeIfNone(IFxParameter::kTypeEnum);
        mode->Define("Release", "ms", "Rel", 0.0, 0.0, 2.0, 1.0, true);
        // "Automatic" is shown without the unit and "Fast" with it ("Fast ms"); "Auto" is the
        // short text for value 0.
        mode->SetValueText(0, "Automatic", false);
        mode->SetValueText(1, "Fast", true);
        mode->SetShortValueText("Auto", 0);
        plug.ParamAt(2)->Define("Mix", "%", "Mix", 0.0, 0.0, 1.0, 0.01, true);
        graphics = new TextGraphics(&plug);
        plug.BindGraphics(graphics);
        plug.events.clear();
    }

    template <typename Control>
    Control* Add(Control* control) {
        graphics->AddControl(control);
        return control;
    }

    TestPlug plug;
    TextGraphics* graphics;
    const IARGB ink{255, 238, 230, 214};
    // The ink colour is what each drawing must report.
    const ITextStyle style{&ink, "Arial", 13, ITextStyle::kNormal, ITextStyle::kCentre, 0};
};

TEST_F(TextControlsTest, StaticTextDrawsItsTextWithItsStyle) {
    auto* label = Add(new ITextControl(&plug, IArea{5, 5, 105, 21}, -1, style, "Threshold"));
    auto* empty = Add(new ITextControl(&plug, IArea{5, 30, 105, 46}, -1, style, ""));
    EXPECT_TRUE(label->Render(graphics));
    EXPECT_TRUE(empty->Render(graphics));  // draws nothing, successfully
    ASSERT_EQ(graphics->drawn.size(), 1u);
    EXPECT_EQ(graphics->drawn[0].text, "Threshold");
    EXPECT_EQ(graphics->drawn[0].area, (IArea{5, 5, 105, 21}));
    EXPECT_EQ(graphics->drawn[0].colour, ink);
    graphics->renderResult = false;
    EXPECT_FALSE(label->Render(graphics));  // the drawing's result is the control's
}

// The right press is ignored. The left press on the caption asks for an entry for parameter 1, and
// the unbound label asks for none.
TEST_F(TextControlsTest, ALeftPressOpensTheValueEntryOfTheBoundParameter) {
    auto* caption = Add(new ICaptionControl(&plug, IArea{0, 0, 100, 16}, 1, style, true));
    auto* unbound = Add(new ITextControl(&plug, IArea{0, 20, 100, 36}, -1, style, "label"));
    IMouseKeys left;
    left.left = 1;
    IMouseKeys right;
    right.right = 1;
    caption->HandleMouseDown(5, 5, &right);
    caption->HandleMouseUp(5, 5);
    caption->HandleMouseDown(5, 5, &left);
    caption->HandleMouseUp(5, 5);
    unbound->HandleMouseDown(5, 25, &left);
    ASSERT_EQ(graphics->entries.size(), 1u);
    EXPECT_EQ(graphics->entries[0].first, caption);
    EXPECT_EQ(graphics->entries[0].second, plug.ParamAt(1));
}

TEST_F(TextControlsTest, TextEntryShowsItsBindingsText) {
    // The "ignored" text is never drawn; the control shows its binding's text, from the plug-in or
    // the user.
    auto* entry = Add(new ITextEntryControl(&plug, IArea{0, 0, 100, 16}, 2, style, "ignored"));
    entry->Render(graphics);
    const ITextBuffer fromPlug("from the plug-in");
    entry->TakeTextFromPlug(&fromPlug, 0);
    entry->Render(graphics);
    const ITextBuffer typed("typed 0.25");
    entry->TakeTextFromUser(&typed, 0);
    entry->Render(graphics);
    ASSERT_EQ(graphics->drawn.size(), 2u);  // the first drawing had an empty binding text
    EXPECT_EQ(graphics->drawn[0].text, "from the plug-in");
    EXPECT_EQ(graphics->drawn[1].text, "typed 0.25");
}

// Widths use 7 pixels per character: "-3.5 dB" is 49, which fits 49 but not 40. When the text does
// not fit, a number drops its unit and the enum shows "Auto".
TEST_F(TextControlsTest, CaptionShowsTheFormattedValueAndUnit) {
    struct Case {
        const char* name;
        int32_t param;
        double value;
        bool showUnits;
        int32_t width;
        const char* text;
    };
    const Case cases[] = {
        {"value and unit", 0, -3.5, true, 100, "-3.5 dB"},
        {"units off", 0, -3.5, false, 100, "-3.5"},
        {"a text without units", 1, 0.0, true, 100, "Automatic"},
        {"a text with units", 1, 1.0, true, 100, "Fast ms"},
        {"too wide: short form, no unit", 0, -3.5, true, 40, "-3.5"},
        {"too wide: short text", 1, 0.0, true, 40, "Auto"},
        {"exactly as wide", 0, -3.5, true, 49, "-3.5 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics->drawn.clear();
        // The value goes to the parameter before the caption is built, so the first drawing
        // already shows it.
        plug.ParamAt(c.param)->SetValue(c.value);
        ICaptionControl caption(&plug, IArea{0, 0, c.width, 16}, c.param, style, c.showUnits);
        EXPECT_TRUE(caption.Render(graphics));
        ASSERT_EQ(graphics->drawn.size(), 1u);
        EXPECT_EQ(graphics->drawn[0].text, c.text);
        EXPECT_STREQ(caption.Text(), c.text);  // kept until the next drawing
    }
}

// Index -1 and index 7, with only three parameters, draw nothing and still succeed.
TEST_F(TextControlsTest, CaptionWithoutParameterKeepsItsLastText) {
    ICaptionControl unbound(&plug, IArea{0, 0, 100, 16}, -1, style, true);
    ICaptionControl beyond(&plug, IArea{0, 0, 100, 16}, 7, style, true);
    EXPECT_TRUE(unbound.Render(graphics));
    EXPECT_TRUE(beyond.Render(graphics));
    EXPECT_TRUE(graphics->drawn.empty());
}

// The main address is tried first and the backup only when it fails or is empty; with neither
// there is no launch. The third argument is the caption in each log line.
TEST_F(TextControlsTest, WebAddressFallsBackToTheBackup) {
    struct Case {
        const char* name;
        const char* url;
        const char* backup;
        std::vector<std::string> working;
        std::vector<std::string> launched;
    };
    const Case cases[] = {
        {"url works", "https://a.example", "https://b.example", {"https://a.example"}, {"https://a.example|Offline|"}},
        {"url fails, backup works",
         "https://a.example",
         "https://b.example",
         {"https://b.example"},
         {"https://a.example|Offline|", "https://b.example|Offline|"}},
        {"only a backup", "", "https://b.example", {}, {"https://b.example|Offline|"}},
        {"neither", "", nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        graphics->launched.clear();
        graphics->workingUrls = c.working;
        IURLControl link(&plug, IArea{0, 0, 50, 10}, c.url, c.backup, "Offline");
        IMouseKeys right;
        right.right = 1;
        link.HandleMouseDown(1, 1, &right);  // whatever the button
        link.HandleMouseUp(1, 1);
        EXPECT_EQ(graphics->launched, c.launched);
        EXPECT_TRUE(link.Render(graphics));
    }
    EXPECT_TRUE(graphics->drawn.empty());
    EXPECT_TRUE(plug.events.empty());  // bound to no parameter: no gestures
}

// The address is cut to 255 characters and the error message to 1023; a null backup reads as an
// empty string.
TEST_F(TextControlsTest, WebAddressFieldsAreCut) {
    const std::string longUrl = "https://" + std::string(400, 'a');
    const std::string longMessage(2000, 'm');
    const IURLControl link(&plug, IArea{0, 0, 1, 1}, longUrl.c_str(), nullptr, longMessage.c_str());
    EXPECT_EQ(std::string(link.Url()), longUrl.substr(0, 255));
    EXPECT_STREQ(link.BackupUrl(), "");
    EXPECT_EQ(std::strlen(link.ErrorMessage()), 1023u);
}

// The press must show frame 2 during the dialog, then the parameter toggles whether or not a file
// was picked.
TEST_F(TextControlsTest, FileSelectorTogglesItsParameterAfterEveryDialog) {
    // A two-frame strip: frame 1 black, frame 2 (the pressed look) green.
    PIXA_MemBitmap image(4, 8);
    // Rows 4..7, the second frame, are green; rows 0..3 are black.
    PIXA_FillRect(&image, 0, 4, 4, 4, 0xFF00FF00, 1.0f, PIXA_kCopy);
    PIXA_FillRect(&image, 0, 0, 4, 4, 0xFF000000, 1.0f, PIXA_kCopy);
    const IBitmapStrip strip{&image, 4, 8, 2, 0};
    const IArea area{10, 10, 14, 14};
    auto* selector = Add(new IFileSelectorControl(&plug, area, 2, strip, IFileSelectorControl::kSave, "C:\\Samples",
                                                  "wav aif"));
    const IArea all{0, 0, 200, 100};
    graphics->RedrawArea(&all);
    EXPECT_EQ(graphics->ReadPixel(11, 11).G, 0);  // nothing drawn while idle
    uint32_t pressedPixel = 0;
    // These checks run inside the dialog, while the control is still pressed.
    graphics->whileDialogOpen = [&] {
        EXPECT_EQ(selector->DialogState(), IFileSelectorControl::kDialogOpen);
        EXPECT_TRUE(selector->NeedsRedraw());
        graphics->RedrawArea(&all);  // the editor's timer, during the modal dialog
        pressedPixel = graphics->ReadPixel(11, 11).Pack();
    };
    graphics->pick = "C:\\Samples\\kick.wav";
    IMouseKeys left;
    left.left = 1;
    selector->HandleMouseDown(11, 11, &left);
    selector->HandleMouseUp(11, 11);
    // The packed pixel is the green of frame 2, drawn while the dialog was open.
    EXPECT_EQ(pressedPixel, 0xFF00FF00u);
    // kSave is logged as action 1, with the directory and extensions passed as given.
    EXPECT_EQ(graphics->dialogs, std::vector<std::string>{"1|C:\\Samples|wav aif"});
    EXPECT_STREQ(selector->ChosenFile(), "C:\\Samples\\kick.wav");
    // Parameter 2 toggles from 0 to 1.0 once the dialog closes.
    EXPECT_EQ(plug.ParamAt(2)->Value(), 1.0);
    EXPECT_EQ(selector->DialogState(), IFileSelectorControl::kDialogClosed);
    // The next two redraw checks: the value change, then once more for the
    // pressed look; then the control rests.
    graphics->RedrawArea(&all);
    EXPECT_TRUE(selector->NeedsRedraw());
    EXPECT_EQ(selector->DialogState(), IFileSelectorControl::kIdle);
    graphics->RedrawArea(&all);
    graphics->RedrawArea(&all);
    EXPECT_FALSE(selector->NeedsRedraw());
    // A cancelled dialog toggles back and leaves no file.
    graphics->pick.clear();
    graphics->whileDialogOpen = nullptr;
    selector->HandleMouseDown(11, 11, &left);
    selector->HandleMouseUp(11, 11);
    EXPECT_STREQ(selector->ChosenFile(), "");
    EXPECT_EQ(plug.ParamAt(2)->Value(), 0.0);
}

// The plug-in here has no editor bound, so a press opens no dialog and the state stays idle.
TEST_F(TextControlsTest, FileSelectorWithoutAnEditorDoesNothing) {
    TestPlug lonely(1);
    const IBitmapStrip strip{};
    IFileSelectorControl selector(&lonely, IArea{0, 0, 4, 4}, 0, strip, 0, nullptr, nullptr);
    IMouseKeys left;
    left.left = 1;
    selector.HandleMouseDown(1, 1, &left);
    EXPECT_EQ(selector.DialogState(), IFileSelectorControl::kIdle);
}

// --- Layout elements ---

class TextElementsTest : public TextControlsTest {
protected:
    // Each document is kept until the test ends, because the element returned points into it.
    const TiXmlElement* Parse(const std::string& text) {
        documents.emplace_back(new TiXmlDocument());
        documents.back()->Parse(text.c_str());
        const TiXmlElement* root = documents.back()->RootElement();
        EXPECT_NE(root, nullptr) << text;
        return root;
    }
    template <typename Action>
    std::string ErrorOf(Action action) {
        try {
            action();
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }
    // Colour and font attributes shared by the text elements; font_size 17 is the size checked
    // below.
    static std::string Font(const std::string& style = "Bold", const std::string& align = "Right") {
        return " A='255' R='1' G='2' B='3' font='Courier New' font_style='" + style + "' font_align='" + align +
               "' font_orientation='90' font_size='17'";
    }
    std::vector<std::unique_ptr<TiXmlDocument>> documents;
};

// Units are on only for "yes", in any case; "true", "1", "no" and a missing attribute all leave
// them off.
TEST_F(TextElementsTest, CaptionUnitsOnlyForYes) {
    struct Case {
        const char* attribute;
        bool on;
    };
    const Case cases[] = {{" show_units='yes'", true}, {" show_units='YeS'", true}, {" show_units='true'", false},
                          {" show_units='1'", false},  {" show_units='no'", false}, {"", false}};
    for (const Case& c : cases) {
        const std::string text = std::string("<control class='ICaptionControl' x='4' y='5' w='60' h='16'") +
                                 c.attribute + Font() + "><param_binding id='0'/></control>";
        std::unique_ptr<IControl> built(IFxXML::BuildControl(Parse(text), &plug, graphics));
        auto* caption = dynamic_cast<ICaptionControl*>(built.get());
        ASSERT_NE(caption, nullptr) << text;
        EXPECT_EQ(caption->ShowsUnits(), c.on) << c.attribute;
        // The area is x, y, x + w, y + h: 4, 5, 64, 21.
        EXPECT_EQ(caption->Area(), (IArea{4, 5, 64, 21}));
        EXPECT_EQ(caption->Bindings().ResolveParamIndex(0), 0);
        EXPECT_EQ(caption->Style().Size(), 17);
    }
}

// A label with no text attribute reads as an empty string.
TEST_F(TextElementsTest, EachTextClassIsBuilt) {
    std::unique_ptr<IControl> text(IFxXML::BuildControl(
        Parse("<control class='ITextControl' text='Attack' x='0' y='0' w='50' h='10'" + Font() + "/>"), &plug,
        graphics));
    auto* label = dynamic_cast<ITextControl*>(text.get());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->Text(), "Attack");
    EXPECT_EQ(label->Bindings().ResolveParamIndex(0), -1);  // a label needs no parameter
    std::unique_ptr<IControl> silent(IFxXML::BuildControl(
        Parse("<control class='ITextControl' x='0' y='0' w='50' h='10'" + Font() + "/>"), &plug, graphics));
    EXPECT_STREQ(dynamic_cast<ITextControl*>(silent.get())->Text(), "");

    std::unique_ptr<IControl> entry(IFxXML::BuildControl(
        Parse("<control class='ITextEntryControl' x='0' y='0' w='50' h='10'" + Font() +
              "><param_binding id='2'/><param_binding id='1'/></control>"),
        &plug, graphics));
    ASSERT_NE(dynamic_cast<ITextEntryControl*>(entry.get()), nullptr);
    EXPECT_EQ(entry->Bindings().Count(), 1);  // only the first binding's index is kept
    EXPECT_EQ(entry->Bindings().ResolveParamIndex(0), 2);

    std::unique_ptr<IControl> link(IFxXML::BuildControl(
        Parse("<control class='IURLControl' url='https://a.example' error_msg='Offline' x='1' y='2' w='3' h='4'/>"),
        &plug, graphics));
    auto* url = dynamic_cast<IURLControl*>(link.get());
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url->Url(), "https://a.example");
    // A missing backup address reads as an empty string.
    EXPECT_STREQ(url->BackupUrl(), "");
    EXPECT_STREQ(url->ErrorMessage(), "Offline");
    // 1, 2, 1 + 3, 2 + 4.
    EXPECT_EQ(url->Area(), (IArea{1, 2, 4, 6}));
}

// A 2 x 4 PNG split into 2 vertical stacks gives two frames. The mouse down alone opens the save
// dialog, logged as action 1.
TEST_F(TextElementsTest, FileSelectorFromItsElement) {
    PngFolder folder;
    ASSERT_TRUE(folder.WritePng("button.png", 2, 4, std::vector<uint32_t>(8, 0xFF808080)));
    graphics->SetImageFolder(folder.Path());
    std::unique_ptr<IControl> built(IFxXML::BuildControl(
        Parse("<control class='IFileSelectorControl' directory='C:\\Samples' extensions='wav' action='save' x='0' "
              "y='0' w='2' h='2'><resource fn='button.png' stacks='2' stack_direction='Vertical'/>"
              "<param_binding id='2'/></control>"),
        &plug, graphics));
    auto* selector = dynamic_cast<IFileSelectorControl*>(built.get());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->Strip().frames, 2);
    EXPECT_EQ(selector->Bindings().ResolveParamIndex(0), 2);
    IMouseKeys left;
    left.left = 1;
    selector->HandleMouseDown(0, 0, &left);
    EXPECT_EQ(graphics->dialogs, std::vector<std::string>{"1|C:\\Samples|wav"});
}

// The messages must match exactly, including the double space after each name.
TEST_F(TextElementsTest, MissingPartsAreNamed) {
    struct Case {
        std::string element;
        const char* error;
    };
    const Case cases[] = {
        {"<control class='ICaptionControl' x='0' y='0' w='5' h='5'" + Font() + "/>",
         "element param_binding  not found for element control"},
        {"<control class='ITextEntryControl' x='0' y='0' w='5' h='5'" + Font() + "/>",
         "element param_binding  not found for element control"},
        {"<control class='IFileSelectorControl' action='Open' x='0' y='0' w='5' h='5'><param_binding id='0'/>"
         "</control>",
         "element resource  not found for element control"},
        {"<control class='ITextControl' text='x' x='0' y='0' h='5'" + Font() + "/>",
         "attribute w  not found for element control"},
        {"<control class='IURLControl' x='0' y='0' w='5'/>", "attribute h  not found for element control"},
    };
    for (const Case& c : cases) {
        const TiXmlElement* element = Parse(c.element);
        // If building succeeds after all, the control is deleted and "no error" fails the
        // comparison.
        EXPECT_EQ(ErrorOf([&] { delete IFxXML::BuildControl(element, &plug, graphics); }), c.error) << c.element;
    }
}

}  // namespace
