// Control elements: the layout's `controls` element becomes the editor's
// controls, each `control` element one control of the class its `class`
// attribute names, each `group_control` a group whose rows hold the controls
// of its `group` children. Members are appended before their group.

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "core/IFxBase.h"
#include "editor/IBitmapControl.h"
#include "editor/IFaderControl.h"
#include "editor/IFxXML.h"
#include "editor/IGraphics.h"
#include "editor/IGroupControl.h"
#include "editor/IInvisibleControl.h"
#include "editor/IKnobControl.h"
#include "editor/IMeterControl.h"
#include "editor/IRadioButtonsControl.h"
#include "editor/ISwitchControl.h"

namespace {

// ReadAngle multiplies layout angles by this, so min_angle="-0.75" becomes about -2.356 radians.
constexpr double kPi = 3.141592653589793;

// --- Inputs of the class table ---

IBitmapStrip ReadStrip(const TiXmlElement* element, IGraphics* graphics) {
    // The first child element named resource is handed to ReadResource as the resource element
    // itself. If there is none, the missing-element error names resource and this element's tag.
    return IFxXML::ReadResource(IFxXML::RequiredChild(element, "resource"), graphics);
}

// Every class needs binding 0.
IControlBindingSet ReadRequiredBindings(const TiXmlElement* element, IFxBase* plug) {
    IControlBindingSet bindings = IFxXML::ReadBindings(element, plug);
    // Only emptiness is checked here. An element with no bindings fails with a missing
    // param_binding error under its own tag.
    if (bindings.Count() == 0) IFxXML::Fail(IFxXML::MissingElementText("param_binding", IFxXML::Tag(element)));
    return bindings;
}

// The index binding 0 resolves to now; the bindings themselves go.
int32_t ReadBoundParameter(const TiXmlElement* element, IFxBase* plug) {
    // The binding set is a temporary. Builders that hand the whole set to their control call
    // ReadRequiredBindings instead of this.
    return ReadRequiredBindings(element, plug).ResolveParamIndex(0);
}

struct Position {
    int32_t x;
    int32_t y;
};

Position ReadPosition(const TiXmlElement* element) {
    // y is read before x, so an element missing both reports y.
    const int32_t y = IFxXML::RequiredInt("y", element);
    const int32_t x = IFxXML::RequiredInt("x", element);
    return Position{x, y};
}

// Layout angles are in units of pi radians.
double ReadAngle(const char* name, const TiXmlElement* element) {
    // For example, max_angle="0.5" yields pi/2.
    return IFxXML::RequiredReal(name, element) * kPi;
}

// Only a discrete value equal to true, in any letter case, gives true. A missing attribute or any
// other text gives false.
bool ReadDiscrete(const TiXmlElement* element) { return IFxXML::KeywordIs(element->Attribute("discrete"), "true"); }

// Clamps computed area edges into int32. For example, x = 2147483000 plus width 1000 is
// 2147484000, which clamps to 2147483647 instead of wrapping negative.
int32_t Saturated(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// The classes that are one strip at a position, bound to one parameter.
template <typename Control>
IControl* BuildStripAtPosition(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    // The reads run strip, binding, position, so a fault in an earlier read is the one reported.
    // The control comes from new and belongs to the caller.
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const int32_t param = ReadBoundParameter(element, plug);
    const Position at = ReadPosition(element);
    return new Control(plug, at.x, at.y, param, strip);
}

// --- The class table ---

using Builder = IControl* (*)(const TiXmlElement*, IFxBase*, IGraphics*);

struct ClassEntry {
    const char* name;
    Builder build;
};

// BuildControl searches this table from the top and compares names exactly, case included. The
// first entry whose name matches builds the control.
const ClassEntry kClasses[] = {
    {"IBitmapControl", IFxXML::BuildBitmapControl},
    {"IBitmapMenuControl", BuildStripAtPosition<IBitmapMenuControl>},
    {"IMaskedVerticalBitmapControl", BuildStripAtPosition<IMaskedVerticalBitmapControl>},
    {"ISwitchControl", BuildStripAtPosition<ISwitchControl>},
    {"IInvisibleSwitchControl", IFxXML::BuildInvisibleSwitchControl},
    {"ITooltipControl", IFxXML::BuildTooltipControl},
    {"IRadioButtonsControl", IFxXML::BuildRadioButtonsControl},
    {"IContactControl", BuildStripAtPosition<IContactControl>},
    {"IFaderControl", IFxXML::BuildFaderControl},
    {"IKnobLineControl", IFxXML::BuildKnobLineControl},
    {"IKnobRotaterControl", IFxXML::BuildKnobRotaterControl},
    {"IKnobMultiControl", IFxXML::BuildKnobMultiControl},
    {"IKnobRotatingMaskControl", IFxXML::BuildKnobRotatingMaskControl},
    {"IKnobOverlayControl", IFxXML::BuildKnobOverlayControl},
    {"IBitmapOverlayControl", IFxXML::BuildBitmapOverlayControl},
    {"IMeterControl", IFxXML::BuildMeterControl},
    {"ITextControl", IFxXML::BuildTextControl},
    {"ITextEntryControl", IFxXML::BuildTextEntryControl},
    {"ICaptionControl", IFxXML::BuildCaptionControl},
    {"IURLControl", IFxXML::BuildURLControl},
    {"IFileSelectorControl", IFxXML::BuildFileSelectorControl},
};

const char* RequiredClass(const TiXmlElement* element) {
    const char* name = element->Attribute("class");
    // Without a class attribute the element fails with a not-found error naming class and its tag.
    if (name == nullptr) IFxXML::Fail(IFxXML::NotFoundText("class", IFxXML::Tag(element)));
    return name;
}

// Takes the control into the editor; null when the editor could not keep it
// (it is deleted then).
IControl* Append(IGraphics* graphics, std::unique_ptr<IControl> control) {
    // The editor owns the control from here on, also when it deletes it.
    IControl* added = control.release();
    // Only the sign of AddControl's result is tested. A rejected control comes back as null, and
    // the group code then leaves it out of its row.
    return graphics->AddControl(added) >= 0 ? added : nullptr;
}

}  // namespace

// --- Walking the document ---

void IFxXML::BuildControls(const IFxXML* document, IFxBase* plug, IGraphics* graphics) {
    // A null document and an unloaded one both throw before anything is built.
    if (document == nullptr) Fail("layout document  not loaded");
    document->CheckLoaded();
    // With no editor, the document is still checked but no controls are made.
    if (graphics == nullptr) return;
    // A root without a controls child throws the missing-element error.
    const TiXmlElement* controls = RequiredChild(document->Root(), "controls");
    for (const TiXmlElement* element = controls->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        // Only direct children tagged exactly group_control or control are built, in file order.
        // Other elements are passed over without error.
        if (std::strcmp(element->Value(), "group_control") == 0)
            BuildGroup(element, plug, graphics);
        else if (std::strcmp(element->Value(), "control") == 0)
            AddControlElement(element, plug, graphics);
    }
}

IControl* IFxXML::AddControlElement(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    // Holding the new control in a unique_ptr deletes it if anything throws before Append takes
    // it.
    std::unique_ptr<IControl> control(BuildControl(element, plug, graphics));
    // An unknown class gives null here, so that element is skipped without an error.
    if (!control) return nullptr;
    // Any read_only attribute, whatever its value, keeps the mouse away.
    if (element->Attribute("read_only")) control->SetTargetArea(IArea{});
    // A control inside a group is appended here, before its group exists. The group later receives
    // only the pointer.
    return Append(graphics, std::move(control));
}

IControl* IFxXML::BuildControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    // The table is searched linearly, and a name absent from it returns null rather than throwing.
    const char* name = RequiredClass(element);
    for (const ClassEntry& entry : kClasses)
        if (std::strcmp(name, entry.name) == 0) return entry.build(element, plug, graphics);
    return nullptr;
}

IControl* IFxXML::BuildGroup(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    // An unknown group class gives null, and then none of its rows or members are built.
    std::unique_ptr<IGroupControl> group(BuildGroupByClass(element, plug));
    // If a member build throws later, this unique_ptr deletes the group. Members already appended
    // stay with the editor.
    if (!group) return nullptr;
    // The rows: the first `group` child and every element after it.
    std::vector<const TiXmlElement*> rows;
    for (const TiXmlElement* row = element->FirstChildElement("group"); row != nullptr;
         row = row->NextSiblingElement())
        rows.push_back(row);
    // A group needs at least one row, so a group_control without a group child fails.
    if (rows.empty()) Fail(MissingElementText("group", Tag(element)));
    // A switch selects each row with its own tab.
    const auto* groupSwitch = dynamic_cast<const IGroupControlSwitch*>(group.get());
    // A switch needs one target area per row. For example, three rows and two target_area elements
    // fail, while extra target areas are accepted.
    if (groupSwitch && groupSwitch->TargetAreas().size() < rows.size())
        Fail(MissingElementText("target_area", Tag(element)));

    // Rows are built in order, and each child is built before the next. A nested group is
    // therefore appended, with its own members, before the outer group.
    for (const TiXmlElement* row : rows) {
        std::vector<IControl*> members;
        for (const TiXmlElement* child = row->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            IControl* member = nullptr;
            // Inside a row, only elements tagged exactly group_control or control become members.
            if (std::strcmp(child->Value(), "group_control") == 0)
                member = BuildGroup(child, plug, graphics);
            else if (std::strcmp(child->Value(), "control") == 0)
                member = AddControlElement(child, plug, graphics);
            // Null results are dropped, so a row may end up with fewer members than elements, or
            // none.
            if (member) members.push_back(member);
        }
        // The row receives plain pointers to controls the editor already owns.
        group->AddRow(members);
    }
    // The group is appended last, after every member at every depth.
    return Append(graphics, std::move(group));
}

IGroupControl* IFxXML::BuildGroupByClass(const TiXmlElement* element, IFxBase* plug) {
    const char* name = RequiredClass(element);
    // Only these two exact class names make groups. Any other name returns null.
    if (std::strcmp(name, "IGroupControl") == 0) return BuildGroupControl(element, plug);
    if (std::strcmp(name, "IGroupControlSwitch") == 0) return BuildGroupControlSwitch(element, plug);
    return nullptr;
}

IGroupControl* IFxXML::BuildGroupControl(const TiXmlElement* element, IFxBase* plug) {
    // A plain group is given an empty area and needs at least one binding.
    return new IGroupControl(plug, IArea{}, ReadRequiredBindings(element, plug));
}

IGroupControl* IFxXML::BuildGroupControlSwitch(const TiXmlElement* element, IFxBase* plug) {
    std::vector<IArea> targets;
    // The run of target areas starts at the first target_area child and ends at the first sibling
    // with another tag. Target areas after such a gap are not read.
    for (const TiXmlElement* target = element->FirstChildElement("target_area");
         target != nullptr && std::strcmp(target->Value(), "target_area") == 0;
         target = target->NextSiblingElement())
        targets.push_back(ReadArea(target));
    // Bindings and the group's own area are read after all target areas, so a bad target area is
    // reported first.
    const IControlBindingSet bindings = ReadRequiredBindings(element, plug);
    const IArea area = ReadArea(element);
    return new IGroupControlSwitch(plug, area, bindings, targets);
}

// --- One builder per class, each reading in the order of the class table ---

IControl* IFxXML::BuildBitmapControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    // Unlike the strip-at-position classes, this one keeps the whole binding set, and it is drawn
    // with no blending.
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const IControlBindingSet bindings = ReadRequiredBindings(element, plug);
    const Position at = ReadPosition(element);
    return new IBitmapControl(plug, at.x, at.y, bindings, strip, IBlend::kNone);
}

IControl* IFxXML::BuildInvisibleSwitchControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    // The binding is read before the area, so a missing binding is reported ahead of a bad area.
    const int32_t param = ReadBoundParameter(element, plug);
    return new IInvisibleSwitchControl(plug, ReadArea(element), param);
}

IControl* IFxXML::BuildTooltipControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    const int32_t param = ReadBoundParameter(element, plug);
    return new ITooltipControl(plug, ReadArea(element), param);
}

IControl* IFxXML::BuildRadioButtonsControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const int32_t buttons = RequiredInt("num_buttons", element);
    // The range is 1 to kMaxRadioButtons. The error quotes the attribute's raw text, such as "0"
    // or "abc", since non-numbers read as 0.
    if (buttons < 1 || buttons > kMaxRadioButtons) Fail(InvalidText(element->Attribute("num_buttons"), Tag(element)));
    const int32_t x = RequiredInt("x", element);
    const int32_t y = RequiredInt("y", element);
    const int32_t direction = ReadDirection(element);
    const int32_t param = ReadBoundParameter(element, plug);
    // The buttons' frames counted as stacked, whatever the strip's layout.
    const int64_t frameHeight = strip.height / (strip.frames > 1 ? strip.frames : 1);
    // Direction 1 puts the buttons side by side. With 4 buttons at (10,10) and the strip above,
    // the edges are 10,10,90,30. Any other direction stacks them: 10,10,30,90.
    const IArea area = direction == 1
                           ? IArea{x, y, Saturated(int64_t(x) + int64_t(strip.width) * buttons),
                                   Saturated(int64_t(y) + frameHeight)}
                           : IArea{x, y, Saturated(int64_t(x) + strip.width),
                                   Saturated(int64_t(y) + frameHeight * buttons)};
    return new IRadioButtonsControl(plug, area, param, strip, buttons, direction);
}

IControl* IFxXML::BuildFaderControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const int32_t param = ReadBoundParameter(element, plug);
    const int32_t direction = ReadDirection(element);
    // length is passed as read. Only its presence is required.
    const int32_t length = RequiredInt("length", element);
    const Position at = ReadPosition(element);
    return new IFaderControl(plug, at.x, at.y, length, param, direction, strip);
}

IControl* IFxXML::BuildKnobLineControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    // The angles are converted to radians and, with the radii, narrowed to float for the control.
    // gearing stays double.
    const bool discrete = ReadDiscrete(element);
    const double minAngle = ReadAngle("min_angle", element);
    const double maxAngle = ReadAngle("max_angle", element);
    const int32_t param = ReadBoundParameter(element, plug);
    const double gearing = RequiredReal("gearing", element);
    const double outer = RequiredReal("outer_radius", element);
    const double inner = RequiredReal("inner_radius", element);
    const int32_t direction = ReadDirection(element);
    // Colour and area come last, so a fault in them appears only after every number above has been
    // read.
    const IARGB colour = ReadColour(element);
    const IArea area = ReadArea(element);
    return new IKnobLineControl(plug, area, param, colour, float(minAngle), float(maxAngle), float(inner),
                                float(outer), direction, discrete, gearing);
}

IControl* IFxXML::BuildKnobRotaterControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const double minAngle = ReadAngle("min_angle", element);
    const double maxAngle = ReadAngle("max_angle", element);
    const int32_t param = ReadBoundParameter(element, plug);
    const double gearing = RequiredReal("gearing", element);
    const int32_t direction = ReadDirection(element);
    // y_offset is required, but its value is passed on unchecked.
    const int32_t yOffset = RequiredInt("y_offset", element);
    const Position at = ReadPosition(element);
    return new IKnobRotaterControl(plug, at.x, at.y, param, strip, yOffset, direction, minAngle, maxAngle, gearing);
}

IControl* IFxXML::BuildKnobMultiControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const bool discrete = ReadDiscrete(element);
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const double gearing = RequiredReal("gearing", element);
    const int32_t direction = ReadDirection(element);
    // Like the overlay knob, this keeps the whole binding set rather than one resolved index.
    const IControlBindingSet bindings = ReadRequiredBindings(element, plug);
    const Position at = ReadPosition(element);
    return new IKnobMultiControl(plug, at.x, at.y, bindings, strip, direction, discrete, gearing);
}

IControl* IFxXML::BuildKnobRotatingMaskControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const bool discrete = ReadDiscrete(element);
    // Three elements one after another, read as resources whatever their names.
    const TiXmlElement* baseElement = RequiredChild(element, "resource");
    // The second and third elements, in order mask and top, are whichever siblings follow the
    // first resource. Either one missing reports a missing resource under this element's tag.
    const TiXmlElement* maskElement = baseElement->NextSiblingElement();
    if (maskElement == nullptr) Fail(MissingElementText("resource", Tag(element)));
    const TiXmlElement* topElement = maskElement->NextSiblingElement();
    if (topElement == nullptr) Fail(MissingElementText("resource", Tag(element)));
    // All three bitmaps are read before any angle or binding, so a bad resource is reported first.
    const IBitmapStrip base = ReadResource(baseElement, graphics);
    const IBitmapStrip mask = ReadResource(maskElement, graphics);
    const IBitmapStrip top = ReadResource(topElement, graphics);
    const double minAngle = ReadAngle("min_angle", element);
    const double maxAngle = ReadAngle("max_angle", element);
    const int32_t param = ReadBoundParameter(element, plug);
    const double gearing = RequiredReal("gearing", element);
    const int32_t direction = ReadDirection(element);
    const Position at = ReadPosition(element);
    return new IKnobRotatingMaskControl(plug, at.x, at.y, param, base, mask, top, direction, discrete, minAngle,
                                        maxAngle, gearing);
}

IControl* IFxXML::BuildKnobOverlayControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const bool discrete = ReadDiscrete(element);
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const double gearing = RequiredReal("gearing", element);
    const int32_t direction = ReadDirection(element);
    const IControlBindingSet bindings = ReadRequiredBindings(element, plug);
    const IArea area = ReadArea(element);
    // This knob takes its area from the element itself rather than from a position.
    return new IKnobOverlayControl(plug, area, bindings, strip, direction, discrete, gearing);
}

IControl* IFxXML::BuildBitmapOverlayControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const IBitmapStrip strip = ReadStrip(element, graphics);
    // The target attributes are read in the order h, y, w, x, which decides which missing one is
    // reported.
    const int32_t h = RequiredInt("h_targ", element);
    const int32_t y = RequiredInt("y_targ", element);
    const int32_t w = RequiredInt("w_targ", element);
    const int32_t x = RequiredInt("x_targ", element);
    // Right and bottom are computed in 64 bits and saturated. For example, x_targ=5 and w_targ=40
    // give a right edge of 45.
    const IArea target{x, y, Saturated(int64_t(x) + w), Saturated(int64_t(y) + h)};
    const int32_t param = ReadBoundParameter(element, plug);
    const Position at = ReadPosition(element);
    return new IBitmapOverlayControl(plug, at.x, at.y, param, strip, target);
}

IControl* IFxXML::BuildMeterControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const IBitmapStrip strip = ReadStrip(element, graphics);
    const int32_t param = ReadBoundParameter(element, plug);
    const Position at = ReadPosition(element);
    // Same read order as the table's strip classes: strip, binding, position.
    return new IMeterControl(plug, at.x, at.y, param, strip);
}
