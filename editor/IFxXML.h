#pragma once
// The loaded layout document of one plug-in instance. The layout file (XML in
// the resource folder) defines the editor's size and background, every
// parameter and every control; the program knows parameters by index only.
//
//   <anything w="800" h="460">
//     <resource fn="background.png"/>
//     <parameter id="0" name="Gain" type="double" min="-12" max="12" .../>
//     <controls> <control class="IKnobMultiControl" ...> ... </control> </controls>
//   </anything>
//
// The file is installation data and is not trusted: every fault the readers
// find is thrown as std::runtime_error whose text names the attribute or the
// element ("attribute w  not found for element control"). A file that cannot
// be read or parsed gives an empty document that remembers why; CheckLoaded,
// DefineParameters and BuildControls throw that text.
//
// Usage, from a product's constructor (inside its try block):
//   IFxXML* layout = resources->LayoutDocument();
//   layout->CheckLoaded();
//   graphics->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false);
//   IFxXML::DefineParameters(layout, this);
//   IFxXML::BuildControls(layout, this, graphics);
//
// Threads: built and read on the thread that creates the plug-in instance.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "editor/IGraphicsTypes.h"

class IControl;
class IControlBindingSet;
class IFxBase;
class IGraphics;
class IGroupControl;
class ITextStyle;

class IFxXML {
public:
    // Limits on what the loader accepts from a file.
    static constexpr long kMaxFileBytes = 4L * 1024 * 1024;
    static constexpr int32_t kMaxDepth = 64;  // element nesting, root included

    // Collects the elements of one tag (compared exactly), in the order their
    // start tags appear in the file, at any depth.
    class ElementList : public TiXmlVisitor {
    public:
        explicit ElementList(const char* tag) : tag_(tag) {}
        ~ElementList() override;
        bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;

        int32_t Count() const { return int32_t(elements_.size()); }
        // Null outside the list.
        const TiXmlElement* At(int32_t index) const;
        void Clear() { elements_.clear(); }

    private:
        std::string tag_;
        std::vector<const TiXmlElement*> elements_;  // into the document, which owns them
    };

    // Loads the file at path (see the header comment for failures).
    explicit IFxXML(const char* path);
    IFxXML(const IFxXML&) = delete;
    IFxXML& operator=(const IFxXML&) = delete;
    ~IFxXML();

    // A document that was never loaded and reports failure when used.
    static IFxXML* Unloadable(const std::string& failure);
    // A document parsed from text, as if read from a file named name (for
    // tests and tools; the plug-in always reads files).
    static IFxXML* FromText(const std::string& text, const std::string& name);

    // --- Read access ---
    const std::string& Path() const { return path_; }
    bool IsLoaded() const { return loadError_.empty(); }
    // Why the document is unusable; empty when it loaded.
    const std::string& LoadError() const { return loadError_; }
    // Throws the load error, if any.
    void CheckLoaded() const;
    const ElementList& Parameters() const { return parameters_; }
    int32_t ParameterCount() const { return parameters_.Count(); }
    const TiXmlElement* Root() const;
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    const char* BackgroundName() const { return backgroundName_.c_str(); }
    int32_t BackgroundId() const { return backgroundId_; }

    // --- Parameter definitions ---
    static void DefineParameters(const IFxXML* document, IFxBase* plug);
    static int32_t ReadLaw(const TiXmlElement* parameter);
    static void ReadDisplayTexts(const TiXmlElement* parameter, IFxBase* plug, int32_t index);
    static void ReadPoints(const TiXmlElement* values, IFxBase* plug, int32_t index);

    // --- Controls ---
    static void BuildControls(const IFxXML* document, IFxBase* plug, IGraphics* graphics);
    static IControl* AddControlElement(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildGroup(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IGroupControl* BuildGroupByClass(const TiXmlElement* element, IFxBase* plug);
    // One builder per class (the plain strip classes share one in the
    // class table); each returns a new control the caller owns.
    static IControl* BuildBitmapControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildInvisibleSwitchControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildTooltipControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildRadioButtonsControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildFaderControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildKnobLineControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildKnobRotaterControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildKnobMultiControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildKnobRotatingMaskControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildKnobOverlayControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildBitmapOverlayControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildMeterControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    // The text family: static text (its binding is optional), text entry,
    // caption, web address, file selector.
    static IControl* BuildTextControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildTextEntryControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildCaptionControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildURLControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IControl* BuildFileSelectorControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics);
    static IGroupControl* BuildGroupControl(const TiXmlElement* element, IFxBase* plug);
    static IGroupControl* BuildGroupControlSwitch(const TiXmlElement* element, IFxBase* plug);

    // Most buttons a radio-button control may have.
    static constexpr int32_t kMaxRadioButtons = 256;

    // --- Shared readers; each throws the layout error of what it reads ---
    static int32_t RequiredInt(const char* name, const TiXmlElement* element);
    static double RequiredReal(const char* name, const TiXmlElement* element);
    static IArea ReadArea(const TiXmlElement* element);
    static IARGB ReadColour(const TiXmlElement* element);
    // Colour, font, font_style, font_align, font_orientation, font_size.
    static ITextStyle ReadTextStyle(const TiXmlElement* element);
    static int32_t ReadDirection(const TiXmlElement* element);
    static int32_t ReadAction(const TiXmlElement* element);
    // element is the resource element itself.
    static IBitmapStrip ReadResource(const TiXmlElement* element, IGraphics* graphics);
    static IControlBindingSet ReadBindings(const TiXmlElement* element, IFxBase* plug);

    // --- Value readings with the C library's rules ---
    // atoi: leading blanks, sign, digits; 0 without digits. Values beyond
    // int32 saturate instead of overflowing.
    static int32_t ParseInt(const char* text);
    // atof; 0 without a number.
    static double ParseReal(const char* text);
    // ASCII comparison without regard to letter case; null equals nothing.
    static bool KeywordIs(const char* value, const char* keyword);

    // --- Error texts ---
    static std::string NotFoundText(const std::string& attribute, const std::string& element);
    static std::string InvalidText(const std::string& value, const std::string& element);
    static std::string MissingElementText(const std::string& child, const std::string& parent);
    [[noreturn]] static void Fail(const std::string& text);
    static const char* Tag(const TiXmlElement* element);
    // The first child element named name; throws the missing-element error.
    static const TiXmlElement* RequiredChild(const TiXmlElement* parent, const char* name);
    // Whether an fn value names a plain file in the resource folder.
    static bool IsPlainFileName(const char* name);

private:
    IFxXML();
    void Load(const char* path);
    bool ReadFile(const char* path, std::string* text);
    void Parse(const std::string& text);
    void ReadRoot();

    ElementList parameters_{"parameter"};
    TiXmlDocument document_;
    std::string backgroundName_;
    int32_t backgroundId_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::string path_;
    std::string loadError_;
};

// The deepest element nesting of an XML text, counted from its tags without
// parsing (comments, processing instructions, declarations and CDATA are
// skipped, quoted attribute values are respected). Stops counting above limit.
int32_t LayoutNestingDepth(const std::string& text, int32_t limit);
