// Control elements of the text family: text, text-entry, caption,
// web-address and file-selector elements become their controls. Attributes are read in the
// order below, so the first fault found is the one reported.

#include <cstring>

#include "editor/IFileSelectorControl.h"
#include "editor/IFxXML.h"
#include "editor/ITextControl.h"
#include "editor/ITextStyle.h"
#include "editor/IURLControl.h"

namespace {

// The index binding 0 resolves to now, or -1 without bindings.
int32_t FirstBoundIndex(const TiXmlElement* element, IFxBase* plug, bool required) {
    const IControlBindingSet bindings = IFxXML::ReadBindings(element, plug);
    if (bindings.Count() == 0) {
        if (required) IFxXML::Fail(IFxXML::MissingElementText("param_binding", IFxXML::Tag(element)));
        return -1;
    }
    return bindings.ResolveParamIndex(0);
}

IControl* BuildText(const TiXmlElement* element, IFxBase* plug, bool entry) {
    const char* text = element->Attribute("text");
    const ITextStyle style = IFxXML::ReadTextStyle(element);
    // A static text needs no parameter; a text that follows its binding does.
    const int32_t index = FirstBoundIndex(element, plug, entry);
    const IArea area = IFxXML::ReadArea(element);
    if (entry) return new ITextEntryControl(plug, area, index, style, text);
    return new ITextControl(plug, area, index, style, text);
}

}  // namespace

IControl* IFxXML::BuildTextControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    return BuildText(element, plug, false);
}

IControl* IFxXML::BuildTextEntryControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    return BuildText(element, plug, true);
}

IControl* IFxXML::BuildCaptionControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    // Only "yes", in any letter case, shows the unit.
    const bool showUnits = KeywordIs(element->Attribute("show_units"), "yes");
    const ITextStyle style = ReadTextStyle(element);
    const int32_t index = FirstBoundIndex(element, plug, true);
    const IArea area = ReadArea(element);
    return new ICaptionControl(plug, area, index, style, showUnits);
}

IControl* IFxXML::BuildURLControl(const TiXmlElement* element, IFxBase* plug, IGraphics*) {
    const char* url = element->Attribute("url");
    const char* backupUrl = element->Attribute("backup_url");
    const char* errorMessage = element->Attribute("error_msg");
    return new IURLControl(plug, ReadArea(element), url, backupUrl, errorMessage);
}

IControl* IFxXML::BuildFileSelectorControl(const TiXmlElement* element, IFxBase* plug, IGraphics* graphics) {
    const char* directory = element->Attribute("directory");
    const char* extensions = element->Attribute("extensions");
    const IBitmapStrip strip = ReadResource(RequiredChild(element, "resource"), graphics);
    const int32_t index = FirstBoundIndex(element, plug, true);
    const int32_t action = ReadAction(element);
    const IArea area = ReadArea(element);
    return new IFileSelectorControl(plug, area, index, strip, action, directory, extensions);
}
