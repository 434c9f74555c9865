// Parameter definitions from `parameter` elements: kinds, ranges, laws,
// labels, display texts, curves, and the faults that stop a definition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/IFxParameter.h"
#include "tests/layout/LayoutTestSupport.h"
#include "tests/support/TestPlug.h"

namespace {

// Loads a layout whose root holds the given parameter elements and defines
// them on a plug-in with one parameter per element.
class Definitions {
public:
    // Every layout gets a resource element ahead of the parameters. The plug-in is sized from
    // ParameterCount, so each parameter element has a slot even when its definition fails. Members
    // are built in the order folder, document, plug, so the folder is destroyed last.
    explicit Definitions(const std::string& parameters) {
        document = folder.Load("<root><resource fn='b.png'/>" + parameters + "</root>");
        EXPECT_TRUE(document->IsLoaded()) << document->LoadError();
        plug = std::make_unique<TestPlug>(document->ParameterCount());
    }
    // Returns "no error" when DefineParameters finishes, otherwise the text of the runtime_error
    // it threw; any earlier parameters stay defined on plug.
    std::string Define() {
        return ErrorOf([&] { IFxXML::DefineParameters(document.get(), plug.get()); });
    }
    IFxParameter* Param(int32_t index) const { return plug->ParamAt(index); }

    LayoutFolder folder;
    std::unique_ptr<IFxXML> document;
    std::unique_ptr<TestPlug> plug;
};

// FormatValue gets the buffer's full 64 bytes as its limit; the result is copied into a
// std::string before the buffer goes out of scope.
std::string Formatted(const IFxParameter* param, double value) {
    char text[64];
    param->FormatValue(value, text, sizeof text);
    return text;
}

// Type keywords match in any case ("Double", "INT"). Enum forces min 0 and step 1 whatever the
// element says, int keeps its range but uses step 1, and bool is always 0..1 with any nonzero def
// (here 2) becoming 1.
TEST(ParameterDefinitions, EachTypeDefinesItsKindRangeAndStep) {
    Definitions layout(R"(
        <parameter id="0" name="Gain" type="Double" def="-3.5" min="-12" max="12" step="0.5" units="dB"/>
        <parameter id="1" name="Mode" type="enum" def="1" min="2" max="3" step="0.5"/>
        <parameter id="2" name="Count" type="INT" def="4" min="-5" max="5" step="0.25"/>
        <parameter id="3" name="Switch" type="bool" def="2" min="-4" max="9"/>
        <parameter id="4" name="Off" type="bool"/>)");
    ASSERT_EQ(layout.Define(), "no error");
    struct Expected {
        int32_t type;
        double value, min, max, step;
        int32_t precision;
    };
    // Precision 1 for Gain follows from its step 0.5; every other type reports 0.
    const Expected expected[] = {
        {IFxParameter::kTypeDouble, -3.5, -12, 12, 0.5, 1},
        {IFxParameter::kTypeEnum, 1, 0, 3, 1, 0},   // enum: min 0, step 1
        {IFxParameter::kTypeInt, 4, -5, 5, 1, 0},   // int: the step is ignored
        {IFxParameter::kTypeBool, 1, 0, 1, 1, 0},   // def 2 starts switched on
        {IFxParameter::kTypeBool, 0, 0, 1, 1, 0},
    };
    for (int32_t i = 0; i < 5; ++i) {
        const IFxParameter* param = layout.Param(i);
        EXPECT_EQ(param->GetType(), expected[i].type) << i;
        // Right after definition Value equals Default, so both are checked against one number.
        EXPECT_EQ(param->Value(), expected[i].value) << i;
        EXPECT_EQ(param->Default(), expected[i].value) << i;
        EXPECT_EQ(param->Min(), expected[i].min) << i;
        EXPECT_EQ(param->Max(), expected[i].max) << i;
        EXPECT_EQ(param->Step(), expected[i].step) << i;
        EXPECT_EQ(param->Precision(), expected[i].precision) << i;
        EXPECT_TRUE(param->IsAutomatable()) << i;
    }
    EXPECT_EQ(Formatted(layout.Param(3), 1), "On");
    EXPECT_EQ(Formatted(layout.Param(4), 0), "Off");
    // A positive double is shown with its sign and the precision from its step: 3.5 at precision 1
    // gives "+3.5".
    EXPECT_EQ(Formatted(layout.Param(0), 3.5), "+3.5");
}

// Parameter 0 sets automate="no" and stays automatable, while "FALSE" and "false" both turn
// automation off, so only the word false in any case counts. units_ascii replaces units with the
// single character of its low eight bits: 176 is 0xB0, and 256 leaves 0, an empty label.
TEST(ParameterDefinitions, NamesLabelsAndAutomation) {
    Definitions layout(R"(
        <parameter id="0" name="Frequency" name_short="Freq" units="Hz" type="double" max="1" automate="no"/>
        <parameter id="1" name="Angle" units="deg" units_ascii="176" type="double" max="1" automate="FALSE"/>
        <parameter id="2" name="Blank" units="x" units_ascii="256" type="double" max="1" automate="false"/>
        <parameter id="3" name="A name far longer than thirty-one characters" name_short="Too long a short name"
                   units="a unit label longer than thirty-one" type="double" max="1"/>)");
    ASSERT_EQ(layout.Define(), "no error");
    EXPECT_STREQ(layout.Param(0)->Name(), "Frequency");
    EXPECT_STREQ(layout.Param(0)->ShortName(), "Freq");
    EXPECT_STREQ(layout.Param(0)->Label(), "Hz");
    EXPECT_TRUE(layout.Param(0)->IsAutomatable());  // only "false" turns automation off
    EXPECT_STREQ(layout.Param(1)->Label(), "\xB0");  // one character, replacing units
    EXPECT_FALSE(layout.Param(1)->IsAutomatable());
    EXPECT_STREQ(layout.Param(2)->Label(), "");  // 256: the low eight bits are 0
    EXPECT_FALSE(layout.Param(2)->IsAutomatable());
    // Fixed fields are cut and terminated.
    EXPECT_STREQ(layout.Param(3)->Name(), "A name far longer than thirty-o");
    EXPECT_STREQ(layout.Param(3)->ShortName(), "Too lon");
    EXPECT_STREQ(layout.Param(3)->Label(), "a unit label longer than thirty");
}

// The twelve keywords give shapes 1 to 12 in table order, matched in any case; an unknown keyword
// ("cubic"), an empty law and a missing law all give shape 0.
TEST(ParameterDefinitions, LawKeywordsSelectShapesInAnyCase) {
    struct Case {
        const char* law;
        int32_t shape;
    };
    const Case cases[] = {
        {"linear", 1}, {"LOG", 2},      {"log2", 3},    {"Log10", 4},    {"exp", 5},
        {"power2", 6}, {"POWER10", 7},  {"discrete", 8}, {"custom", 9},  {"square", 10},
        {"dB", 11},    {"standard", 12}, {"cubic", 0},   {"", 0},
    };
    for (const Case& c : cases) {
        // A fresh layout per case, so each law is defined on its own one-parameter plug-in.
        Definitions layout(std::string("<parameter name='p' type='double' min='1' max='100' law='") + c.law + "'/>");
        ASSERT_EQ(layout.Define(), "no error") << c.law;
        EXPECT_EQ(layout.Param(0)->GetShape(), c.shape) << c.law;
    }
    Definitions none("<parameter name='p' type='double' min='1' max='100'/>");
    ASSERT_EQ(none.Define(), "no error");
    EXPECT_EQ(none.Param(0)->GetShape(), 0);
    // The log law's constants are in place: mid-travel is the geometric middle.
    Definitions log("<parameter name='f' type='double' min='20' max='20000' step='1' law='log'/>");
    ASSERT_EQ(log.Define(), "no error");
    log.Param(0)->SetFromNormalized(0.5);
    // sqrt(20 * 20000) is about 632.46, which is not a multiple of step 1, so SetFromNormalized
    // does not round to the step.
    EXPECT_NEAR(log.Param(0)->Value(), std::sqrt(20.0 * 20000.0), 1e-9);
}

// Step 0.25 needs two decimals and 0.1 one; steps of 1 or 0 give none, and 1e-9 is held to 6. A
// step of 20 on the range 0..10 lifts max to 20, so max is at least min + step.
TEST(ParameterDefinitions, PrecisionFollowsTheStepOfADouble) {
    struct Case {
        const char* step;
        int32_t precision;
        double max;
    };
    const Case cases[] = {{"0.25", 2, 10}, {"0.1", 1, 10}, {"1", 0, 10}, {"0", 0, 10}, {"1e-9", 6, 10}, {"20", 0, 20}};
    for (const Case& c : cases) {
        Definitions layout(std::string("<parameter name='p' type='double' min='0' max='10' step='") + c.step + "'/>");
        ASSERT_EQ(layout.Define(), "no error");
        EXPECT_EQ(layout.Param(0)->Precision(), c.precision) << c.step;
        EXPECT_EQ(layout.Param(0)->Max(), c.max) << c.step;  // at least min + step
    }
}

// Out-of-range defaults clamp to the nearer bound: -40 against min -24 gives -24, 99 against max
// 10 gives 10, and -1 on an enum gives 0 because enums start at 0. The in-range 5 is kept.
TEST(ParameterDefinitions, ADefaultOutsideTheRangeStartsAtTheNearerEnd) {
    Definitions layout(R"(
        <parameter id="0" name="low" type="double" def="-40" min="-24" max="12" step="0.1"/>
        <parameter id="1" name="high" type="int" def="99" min="0" max="10"/>
        <parameter id="2" name="enum" type="enum" def="-1" max="3"/>
        <parameter id="3" name="inside" type="double" def="5" min="0" max="10" step="1"/>)");
    ASSERT_EQ(layout.Define(), "no error");
    const double expected[] = {-24, 10, 0, 5};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(layout.Param(i)->Default(), expected[i]) << i;
        EXPECT_EQ(layout.Param(i)->Value(), expected[i]) << i;
    }
}

// Five display elements name four values, because the second text for 5 overwrites the first.
// show_units hides units unless it reads true in any case, so "yes" hides them and a missing
// attribute shows them.
TEST(ParameterDefinitions, DisplayTextsAndShortTexts) {
    Definitions layout(R"(
        <parameter name="Filter" type="double" min="0" max="10" step="0.1" units="Hz">
            <display value="0" name="Off" show_units="yes"/>
            <display value="2.7" name="Gentle" name_short="Gtl"/>
            <display value="5" name="Steep" show_units="TRUE"/>
            <display value="5" name="Steeper"/>
            <display value="10" name="A display text longer than thirty-two characters"
                     name_short="A short text too long"/>
        </parameter>)");
    ASSERT_EQ(layout.Define(), "no error");
    const IFxParameter* param = layout.Param(0);
    EXPECT_STREQ(param->ValueTextFor(0), "Off");
    EXPECT_FALSE(param->ShowsUnitsFor(0));          // yes is not true: hidden
    EXPECT_TRUE(param->ShowsUnitsFor(2.7));         // missing: shown
    EXPECT_STREQ(param->ValueTextFor(5), "Steeper");  // a later text for the same value replaces it
    EXPECT_EQ(param->NumValueTexts(), 4);
    // Short texts are keyed by the truncated value: 2.7 becomes 2, so lookups at 2 find "Gtl" and
    // lookups at 2.7 find nothing.
    EXPECT_STREQ(param->ShortValueTextFor(2), "Gtl");  // stored under the value truncated
    EXPECT_STREQ(param->ShortValueTextFor(2.7), "");
    // Display texts keep 32 characters and short texts 15.
    EXPECT_STREQ(param->ValueTextFor(10), "A display text longer than thirt");
    EXPECT_STREQ(param->ShortValueTextFor(10), "A short text to");
}

// Points given in the order x = 1, 0, 0.5 are sorted to (0,0), (0.5,10), (1,100). Between points
// the value is linear: at 0.75 it is 10 + 0.5 * 90 = 55, and CurvePositionOf inverts that back to
// 0.75. The second values element, with its point at 0.25, is ignored.
TEST(ParameterDefinitions, CurvePointsAreKeptInPositionOrder) {
    Definitions layout(R"(
        <parameter name="Curve" type="double" min="0" max="100" step="1">
            <values><point x="1" y="100"/><point x="0" y="0"/><point x="0.5" y="10"/></values>
            <values><point x="0.25" y="99"/></values>
        </parameter>)");
    ASSERT_EQ(layout.Define(), "no error");
    const IFxParameter* param = layout.Param(0);
    EXPECT_TRUE(param->UsesCurve());
    EXPECT_EQ(param->NumCurvePoints(), 3);  // the second values element is not read
    EXPECT_DOUBLE_EQ(param->CurveValueAt(0.5), 10.0);
    EXPECT_DOUBLE_EQ(param->CurveValueAt(0.75), 55.0);
    EXPECT_DOUBLE_EQ(param->CurvePositionOf(55.0), 0.75);
}

// Missing or unreadable attributes give the element's bare text. Rule faults found during
// definition add the parameter's name in quotes. These cover an id outside the plug-in's one slot,
// log laws with min at or below zero, bounds whose exponentials leave double range (exp(800),
// 2^1100, 10^400, exp(-800)), a curve with fewer than two points, and an infinite or overflowing
// bound.
TEST(ParameterDefinitions, FaultsStopTheDefinitionWithTheirText) {
    struct Case {
        const char* parameters;
        std::string error;
    };
    const Case cases[] = {
        {"<parameter name='x' type='float'/>", "attribute float  invalid for element parameter"},
        {"<parameter type='double'/>", "attribute name  not found for element parameter"},
        {"<parameter name='x'/>", "attribute type  not found for element parameter"},
        {"<parameter name='x' type='double' max='1'><display name='one'/></parameter>",
         "attribute value  not found for element display"},
        {"<parameter name='x' type='double' max='1'><display value='1'/></parameter>",
         "attribute name  invalid for parameter display"},
        {"<parameter name='x' type='double' max='1'><values><point y='1'/></values></parameter>",
         "attribute x  not found for element point"},
        {"<parameter name='x' type='double' max='1'><values><point x='1'/></values></parameter>",
         "attribute y  not found for element point"},
        // A point's x is a position, which hosts and controls speak only within 0..1.
        {"<parameter name='x' type='double' max='1'><values><point x='-0.708' y='0'/></values></parameter>",
         "attribute -0.708  invalid for element point"},
        {"<parameter name='x' type='double' max='1'><values><point x='0' y='0'/><point x='1.5' y='1'/>"
         "</values></parameter>",
         "attribute 1.5  invalid for element point"},
        {"<parameter name='x' type='double' max='1'><values><point x='1e999' y='0'/></values></parameter>",
         "attribute 1e999  invalid for element point"},
        // Faults of our own: each names the parameter.
        {"<parameter id='1' name='Gain' type='double'/>", "attribute 1  invalid for element parameter \"Gain\""},
        {"<parameter id='-1' name='Gain' type='double'/>", "attribute -1  invalid for element parameter \"Gain\""},
        {"<parameter name='Freq' type='double' min='0' max='100' law='log'/>",
         "attribute log  invalid for element parameter \"Freq\""},
        {"<parameter name='Freq' type='double' min='-10' max='100' law='LOG10'/>",
         "attribute LOG10  invalid for element parameter \"Freq\""},
        {"<parameter name='Huge' type='double' min='0' max='800' law='exp'/>",
         "attribute exp  invalid for element parameter \"Huge\""},
        {"<parameter name='Huge' type='double' min='0' max='1100' law='power2'/>",
         "attribute power2  invalid for element parameter \"Huge\""},
        {"<parameter name='Huge' type='double' min='0' max='400' law='power10'/>",
         "attribute power10  invalid for element parameter \"Huge\""},
        {"<parameter name='Tiny' type='double' min='-800' max='1' law='exp'/>",
         "attribute exp  invalid for element parameter \"Tiny\""},
        {"<parameter name='Curve' type='double' max='1'><values/></parameter>",
         "element values  invalid for element parameter \"Curve\""},
        {"<parameter name='Curve' type='double' max='1'><values><point x='0' y='0'/></values></parameter>",
         "element values  invalid for element parameter \"Curve\""},
        {"<parameter name='Huge' type='double' max='1e999'/>",
         "attribute 1e999  invalid for element parameter \"Huge\""},
        {"<parameter name='Huge' type='double' min='-1e308' max='1' step='-1e308'/>",
         "attribute -1e308  invalid for element parameter \"Huge\""},
    };
    // Each case builds its own folder and plug-in, so one fault cannot affect the next case.
    for (const Case& c : cases) {
        Definitions layout(c.parameters);
        EXPECT_EQ(layout.Define(), c.error) << c.parameters;
    }
}

// The plug-in has two slots because the layout has two elements. The repeated id 0 faults before
// slot 1 is ever filled, so its name stays empty.
TEST(ParameterDefinitions, ASecondElementForOneIndexIsAFault) {
    Definitions layout(R"(
        <parameter id="0" name="First" type="double" max="1"/>
        <parameter id="0" name="Again" type="double" max="5"/>)");
    EXPECT_EQ(layout.Define(), "attribute 0  invalid for element parameter \"Again\"");
    EXPECT_STREQ(layout.Param(0)->Name(), "First");  // the elements before the fault stay defined
    EXPECT_STREQ(layout.Param(1)->Name(), "");
}

// Definition stops at the first fault: Good is defined, Bad is rejected for its type keyword, and
// Never is left as kTypeNone.
TEST(ParameterDefinitions, AFaultLeavesTheEarlierParametersDefined) {
    Definitions layout(R"(
        <parameter id="0" name="Good" type="double" max="1"/>
        <parameter id="1" name="Bad" type="single"/>
        <parameter id="2" name="Never" type="double" max="1"/>)");
    EXPECT_EQ(layout.Define(), "attribute single  invalid for element parameter");
    EXPECT_EQ(layout.Param(0)->GetType(), IFxParameter::kTypeDouble);
    EXPECT_EQ(layout.Param(2)->GetType(), IFxParameter::kTypeNone);
}

}  // namespace
