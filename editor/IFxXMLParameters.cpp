// Parameter definitions: every `parameter` element of the layout document
// gives one parameter of the plug-in its kind, range, law and texts.

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/IFxBase.h"
#include "core/IFxParameter.h"
#include "editor/IFxXML.h"

namespace {

struct LawKeyword {
    const char* keyword;
    int32_t shape;
};

// ReadLaw scans these keywords in order, ignoring letter case, and returns the first match. A
// missing or unknown law gives kShapeByType.
constexpr LawKeyword kLaws[] = {
    {"linear", IFxParameter::kShapeLinear},   {"log", IFxParameter::kShapeLog},
    {"log2", IFxParameter::kShapeLog2},       {"log10", IFxParameter::kShapeLog10},
    {"exp", IFxParameter::kShapeExp},         {"power2", IFxParameter::kShapePower2},
    {"power10", IFxParameter::kShapePower10}, {"discrete", IFxParameter::kShapeDiscrete},
    {"custom", IFxParameter::kShapeCustom},   {"square", IFxParameter::kShapeSquare},
    {"db", IFxParameter::kShapeDb},           {"standard", IFxParameter::kShapeStandard},
};

// How errors about one defined parameter name it.
std::string ParameterTag(const char* name) { return std::string("parameter \"") + (name ? name : "") + "\""; }

const char* AttributeOr(const TiXmlElement* element, const char* name, const char* fallback) {
    const char* value = element->Attribute(name);
    return value ? value : fallback;
}

// A real that must be a finite number; NaN and infinities are layout faults.
double FiniteReal(const TiXmlElement* element, const char* attribute, const char* name) {
    // A missing attribute parses as 0, which is finite and passes. Only texts that atof reads as
    // NaN or infinity fail.
    const char* text = element->Attribute(attribute);
    const double value = IFxXML::ParseReal(text);
    if (!std::isfinite(value)) IFxXML::Fail(IFxXML::InvalidText(text ? text : "", ParameterTag(name)));
    return value;
}

// Truncation toward zero that saturates instead of overflowing.
int32_t TruncatedInt(double value) {
    // NaN is the only value unequal to itself, and it maps to 0.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    // Other values truncate toward zero: 2.7 gives 2, -1.5 gives -1, and 3e9 saturates to
    // 2147483647.
    return int32_t(value);
}

// The laws whose constants are logarithms or powers of the ends need ends
// for which those are finite numbers; anything else would give every
// position a value that is not a number.
bool LawFitsRange(int32_t shape, double min, double max) {
    switch (shape) {
        case IFxParameter::kShapeLog:
        case IFxParameter::kShapeLog2:
        case IFxParameter::kShapeLog10:
            // For example, a log law with min 0 fails.
            return min > 0.0 && max > 0.0;
        case IFxParameter::kShapeExp:
            // For example, max 1000 overflows exp to infinity, and min -800 underflows it to 0;
            // both fail.
            return std::exp(min) > 0.0 && std::isfinite(std::exp(max));
        case IFxParameter::kShapePower2:
            return std::pow(2.0, min) > 0.0 && std::isfinite(std::pow(2.0, max));
        case IFxParameter::kShapePower10:
            return std::pow(10.0, min) > 0.0 && std::isfinite(std::pow(10.0, max));
        default:
            return true;
    }
}

void DefineOne(const TiXmlElement* element, IFxBase* plug, std::vector<bool>* defined) {
    // A missing or non-numeric id reads as 0.
    const int32_t id = IFxXML::ParseInt(element->Attribute("id"));
    const char* name = element->Attribute("name");
    if (name == nullptr) IFxXML::Fail(IFxXML::NotFoundText("name", "parameter"));
    const char* units = AttributeOr(element, "units", "");
    char asciiLabel[2] = {0, 0};
    const char* label = units;
    // units_ascii replaces units with one character taken from the low byte of its number. For
    // example, 256 gives a zero byte, which leaves an empty label.
    if (const char* ascii = element->Attribute("units_ascii")) {
        asciiLabel[0] = char(IFxXML::ParseInt(ascii) & 0xFF);
        label = asciiLabel;
    }
    const char* type = element->Attribute("type");
    if (type == nullptr) IFxXML::Fail(IFxXML::NotFoundText("type", "parameter"));
    const char* shortName = AttributeOr(element, "name_short", "");
    // Automation is on unless automate is false in some letter case. A missing attribute means on.
    const bool automatable = !IFxXML::KeywordIs(element->Attribute("automate"), "false");

    // Each index once, and only the indices the plug-in has.
    IFxParameter* param = plug->ParamAt(id);
    // The null test runs first, so defined is indexed only for ids ParamAt accepts. That indexing
    // assumes such ids are below NumParams. A repeated id fails on its second element, quoting its
    // id text, or "0" when it has none.
    if (param == nullptr || (*defined)[size_t(id)])
        IFxXML::Fail(IFxXML::InvalidText(AttributeOr(element, "id", "0"), ParameterTag(name)));
    (*defined)[size_t(id)] = true;

    // Type keywords ignore letter case. For bool, any nonzero def means true.
    if (IFxXML::KeywordIs(type, "bool")) {
        param->DefineBool(name, label, shortName, IFxXML::ParseInt(element->Attribute("def")) != 0, automatable);
    } else if (IFxXML::KeywordIs(type, "enum")) {
        param->SetTypeIfNone(IFxParameter::kTypeEnum);
        // An enum's range is fixed to start at 0 and step by 1, with max taken from the attribute.
        param->Define(name, label, shortName, IFxXML::ParseInt(element->Attribute("def")), 0.0,
                      IFxXML::ParseInt(element->Attribute("max")), 1.0, automatable);
    } else if (IFxXML::KeywordIs(type, "int")) {
        param->SetTypeIfNone(IFxParameter::kTypeInt);
        param->Define(name, label, shortName, IFxXML::ParseInt(element->Attribute("def")),
                      IFxXML::ParseInt(element->Attribute("min")), IFxXML::ParseInt(element->Attribute("max")), 1.0,
                      automatable);
    } else if (IFxXML::KeywordIs(type, "double")) {
        const double def = FiniteReal(element, "def", name);
        const double min = FiniteReal(element, "min", name);
        const double max = FiniteReal(element, "max", name);
        // A missing def, min, max or step is accepted as 0.
        const double step = FiniteReal(element, "step", name);
        // For example, min 1e308 with step 1e308 sums to infinity and fails, quoting the step
        // text.
        if (!std::isfinite(min + step)) IFxXML::Fail(IFxXML::InvalidText(AttributeOr(element, "step", ""),
                                                                          ParameterTag(name)));
        param->Define(name, label, shortName, def, min, max, step, automatable);
    } else {
        IFxXML::Fail(IFxXML::InvalidText(type, "parameter"));
    }

    // A default outside the range starts the parameter at the nearer end.
    const double limited = param->LimitToRange(param->Default());
    if (limited != param->Default()) {
        param->SetDefault(limited);
        param->SetValue(limited);
    }

    // A law is applied only when the attribute is present. An unknown keyword yields kShapeByType,
    // which LawFitsRange always accepts.
    if (const char* law = element->Attribute("law")) {
        const int32_t shape = IFxXML::ReadLaw(element);
        // The check uses the range as stored after Define.
        if (!LawFitsRange(shape, param->Min(), param->Max())) IFxXML::Fail(IFxXML::InvalidText(law, ParameterTag(name)));
        param->SetShape(shape);
        param->PrecomputeShape();
    }
    // Display texts and curve points are read only after the parameter is defined, so they apply
    // to its final range and type.
    if (element->FirstChildElement("display")) IFxXML::ReadDisplayTexts(element, plug, id);
    if (const TiXmlElement* values = element->FirstChildElement("values")) IFxXML::ReadPoints(values, plug, id);
}

}  // namespace

void IFxXML::DefineParameters(const IFxXML* document, IFxBase* plug) {
    if (document == nullptr) Fail("layout document  not loaded");
    document->CheckLoaded();
    if (plug == nullptr) return;
    // defined has one flag per parameter, with a negative count treated as 0.
    std::vector<bool> defined(size_t(plug->NumParams() > 0 ? plug->NumParams() : 0), false);
    const ElementList& parameters = document->Parameters();
    // Parameters are defined in file order. The first failure stops the loop, and parameters
    // already defined keep their definitions.
    for (int32_t i = 0; i < parameters.Count(); ++i) DefineOne(parameters.At(i), plug, &defined);
}

int32_t IFxXML::ReadLaw(const TiXmlElement* parameter) {
    const char* law = parameter ? parameter->Attribute("law") : nullptr;
    for (const LawKeyword& entry : kLaws)
        if (KeywordIs(law, entry.keyword)) return entry.shape;
    return IFxParameter::kShapeByType;
}

void IFxXML::ReadDisplayTexts(const TiXmlElement* parameter, IFxBase* plug, int32_t index) {
    IFxParameter* param = plug ? plug->ParamAt(index) : nullptr;
    // A null element, a null plug-in or an index without a parameter adds nothing, silently.
    if (parameter == nullptr || param == nullptr) return;
    for (const TiXmlElement* display = parameter->FirstChildElement("display"); display != nullptr;
         display = display->NextSiblingElement("display")) {
        const double value = RequiredReal("value", display);
        const char* text = display->Attribute("name");
        if (text == nullptr) Fail("attribute name  invalid for parameter display");
        const char* showUnits = display->Attribute("show_units");
        // show_units defaults to true when absent. Any value other than true, in any case, turns
        // it off.
        param->SetValueText(value, text, showUnits == nullptr || KeywordIs(showUnits, "true"));
        if (const char* shortText = display->Attribute("name_short"))
            param->SetShortValueText(shortText, TruncatedInt(value));
    }
}

void IFxXML::ReadPoints(const TiXmlElement* values, IFxBase* plug, int32_t index) {
    IFxParameter* param = plug ? plug->ParamAt(index) : nullptr;
    if (values == nullptr || param == nullptr) return;
    // The curve is switched on before any point is read, so a failure below leaves it on.
    param->SetUseCurve(true);
    for (const TiXmlElement* point = values->FirstChildElement("point"); point != nullptr;
         point = point->NextSiblingElement("point")) {
        const double x = RequiredReal("x", point);
        // x is a position, and hosts and controls speak only 0..1.
        if (!(x >= 0.0 && x <= 1.0)) Fail(InvalidText(point->Attribute("x"), Tag(point)));
        const double y = RequiredReal("y", point);
        param->AddCurvePoint(x, y);
    }
    // A curve is a line between at least two points; fewer would turn every
    // position into -1.
    if (param->NumCurvePoints() < 2) Fail("element values  invalid for element " + ParameterTag(param->Name()));
}
