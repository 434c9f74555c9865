// What the plug-in tells the controller-mapping service about itself and its
// parameters, with the connection switched off as it is in every build.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/IFxBase.h"
#include "tests/support/RecordingEditor.h"
#include "tests/support/TestPlug.h"

namespace {

// With the switch off there is neither mapping nor connection, so a change reaches only TestPlug's
// own record of it.
TEST(MappingAnswers, SwitchedOffInEveryBuild) {
    TestPlug plug(2);
    EXPECT_FALSE(plug.MappingEnabled());
    EXPECT_EQ(plug.ActiveConnection(), nullptr);
    plug.ParamChanged(0);  // no connection to tell
    EXPECT_EQ(plug.events, std::vector<std::string>{"changed 0"});
}

// Each bound and step is cut toward zero, not rounded down. So -24.5 gives -24 (not -25), a step
// of 0.1 gives 0, -0.9 gives 0, 99.99 gives 99 and 2.5 gives 2; the switch gives 0, 1 and 1.
TEST(MappingAnswers, DescribesParametersCutTowardZero) {
    TestPlug plug(3);
    plug.ParamAt(0)->Define("Gain", "dB", "Gain", 0.0, -24.5, 24.5, 0.1, true);
    // The expected name keeps the first 31 characters of this one.
    plug.ParamAt(1)->Define("A name of forty characters, much too long", "", "", 0.0, -0.9, 99.99, 2.5, true);
    plug.ParamAt(2)->DefineBool("Bypass", "", "", false, true);
    struct Case {
        int32_t index;
        const char* name;
        int32_t minimum, maximum, step;
    };
    const Case cases[] = {
        {0, "Gain", -24, 24, 0},
        {1, "A name of forty characters, muc", 0, 99, 2},  // as long as a parameter name gets
        {2, "Bypass", 0, 1, 1},
    };
    for (const Case& c : cases) {
        IMappingParamInfo info;
        // Filling the field with 'x' first makes a missing terminator show up as a longer strlen
        // below.
        std::memset(info.name, 'x', sizeof info.name);
        ASSERT_TRUE(plug.DescribeParam(c.index, &info)) << c.index;
        EXPECT_EQ(std::strlen(info.name), std::strlen(c.name)) << c.index;  // terminated inside the field
        EXPECT_STREQ(info.name, c.name);
        EXPECT_EQ(info.minimum, c.minimum) << c.index;
        EXPECT_EQ(info.maximum, c.maximum) << c.index;
        EXPECT_EQ(info.step, c.step) << c.index;
    }
    // Out-of-range indexes and a null info pointer answer false. The default-constructed info
    // keeps its defaults: empty name, maximum 100, step 1.
    IMappingParamInfo untouched;
    EXPECT_FALSE(plug.DescribeParam(-1, &untouched));
    EXPECT_FALSE(plug.DescribeParam(3, &untouched));
    EXPECT_FALSE(plug.DescribeParam(0, nullptr));
    EXPECT_STREQ(untouched.name, "");
    EXPECT_EQ(untouched.maximum, 100);
    EXPECT_EQ(untouched.step, 1);
}

// Kind 2 marks a two-valued parameter, 1 any other defined one, and 0 a blank parameter or an
// index outside the list. For doubles the range over the step is cut to a count: 1 / 0.5 = 2 gives
// 1; 1 / 0.7 = 1.43 cuts to 1, so 2; a step of 0 gives 1.
TEST(MappingAnswers, StepKindSaysWhetherAParameterIsASwitch) {
    struct Case {
        const char* what;
        IFxParameter::Type type;  // kTypeNone: left blank
        double min, max, step;
        int32_t expected;
    };
    const Case cases[] = {
        {"blank", IFxParameter::kTypeNone, 0, 0, 0, 0},
        {"bool", IFxParameter::kTypeBool, 0, 1, 1, 2},
        {"int 0 to 1", IFxParameter::kTypeInt, 0, 1, 1, 2},
        {"int 0 to 10", IFxParameter::kTypeInt, 0, 10, 1, 1},
        {"enum of two", IFxParameter::kTypeEnum, 0, 1, 1, 2},
        {"enum of five", IFxParameter::kTypeEnum, 0, 4, 1, 1},
        {"double in two steps", IFxParameter::kTypeDouble, 0, 1, 0.5, 1},
        {"double, 1.43 steps cut to 1", IFxParameter::kTypeDouble, 0, 1, 0.7, 2},
        {"double without a step", IFxParameter::kTypeDouble, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        TestPlug plug(1);
        IFxParameter* param = plug.ParamAt(0);
        // A switch is made with DefineBool. The other kinds get their type before Define gives
        // them a range, and the blank case is left undefined.
        if (c.type == IFxParameter::kTypeBool) {
            param->DefineBool("p", "", "", false, true);
        } else if (c.type != IFxParameter::kTypeNone) {
            param->SetTypeIfNone(c.type);
            param->Define("p", "", "", c.min, c.min, c.max, c.step, true);
        }
        EXPECT_EQ(plug.ParamStepKind(0), c.expected) << c.what;
        // Only index 0 exists, so index 1 and index -1 both answer 0 whatever the case.
        EXPECT_EQ(plug.ParamStepKind(1), 0) << c.what;
        EXPECT_EQ(plug.ParamStepKind(-1), 0) << c.what;
    }
}

// ReadParam answers the normalised value and writes the text FormatValue gives: 5 in -10..10 is (5
// + 10) / 20 = 0.75. An index outside the list answers 0.
TEST(MappingAnswers, ReadsAndWritesParameters) {
    TestPlug plug(2);
    plug.ParamAt(1)->Define("Pan", "", "Pan", 5.0, -10.0, 10.0, 1.0, true);
    plug.ParamAt(1)->SetValue(5.0);
    char text[IFxBase::kNameSize];
    EXPECT_FLOAT_EQ(plug.ReadParam(1, text), 0.75f);
    char expected[IFxBase::kNameSize];
    plug.ParamAt(1)->FormatValue(5.0, expected, sizeof expected);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(plug.ReadParam(2, text), 0.0f);

    std::vector<std::string> editorLog;
    plug.BindGraphics(new RecordingEditor(&editorLog));
    // Whatever binding the editor logged is dropped, so only the write below is compared.
    editorLog.clear();
    // The value, then the editor's controls, the host and the product, with
    // no lock of its own: the product's ParamChanged takes it.
    plug.WriteParam(1, 0.25f);
    // Normalised 0.25 maps back to -10 + 0.25 × 20 = -5.
    EXPECT_DOUBLE_EQ(plug.ParamAt(1)->Value(), -5.0);
    EXPECT_EQ(editorLog, std::vector<std::string>{"value 1 normalised 0.250000"});
    EXPECT_EQ(plug.events, (std::vector<std::string>{"report 1 0.250000", "changed 1"}));
    // Indexes 2 and -1 lie outside the two parameters, so the events stay at the two from the
    // valid write.
    plug.WriteParam(2, 0.5f);
    plug.WriteParam(-1, 0.5f);
    EXPECT_EQ(plug.events.size(), 2u);  // outside the list: nothing
}

// The full name joins maker and effect with " - ", so the buffer is sized for two names and the
// joining text.
TEST(MappingAnswers, NamesTheProduct) {
    TestPlug plug;
    char text[2 * IFxBase::kNameSize + 4];
    plug.WriteEffectName(text);
    EXPECT_STREQ(text, "Tolvenar Test");
    plug.WriteMakerName(text);
    EXPECT_STREQ(text, "Brenvolta");
    plug.WriteFullName(text);
    EXPECT_STREQ(text, "Brenvolta - Tolvenar Test");
    plug.WriteEffectKind(text);
    EXPECT_STREQ(text, "FX");  // the equaliser kind
    // The identifier's first two words are 1 and 2, and the last two are four-character codes.
    const IFxGuid guid = plug.PluginGuid();
    EXPECT_EQ(guid.words[0], 1u);
    EXPECT_EQ(guid.words[1], 2u);
    EXPECT_EQ(guid.words[2], FourCC("WYKO"));
    EXPECT_EQ(guid.words[3], FourCC("tvts"));
    // The reserved operations answer their fixed values.
    EXPECT_EQ(plug.Reserved12(), 0);
    EXPECT_EQ(plug.Reserved13(nullptr), -1);
    EXPECT_FALSE(plug.Reserved15(nullptr));
    EXPECT_EQ(plug.Reserved18(), 0);
    EXPECT_EQ(plug.Reserved19(), 5);
}

}  // namespace
