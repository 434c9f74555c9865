// Curve points: a table of (position, value) pairs that replaces the law.

#include <limits>

#include <gtest/gtest.h>

#include "core/IFxParameter.h"
#include "tests/params/ParamTestSupport.h"

namespace {

using P = IFxParameter;

class ParameterCurve : public ::testing::Test {
protected:
    void SetUp() override {
        DefineParam(param, P::kTypeDouble, P::kShapeByType, 0, 100, 0.1);
        param.SetUseCurve(true);
        // Listed out of order on purpose: the curve keeps itself sorted by x.
        param.AddCurvePoint(1.0, 100.0);
        param.AddCurvePoint(0.0, 0.0);
        param.AddCurvePoint(0.5, 10.0);
    }
    P param;
};

TEST_F(ParameterCurve, InterpolatesBetweenPointsInBothDirections) {
    const struct {
        double position, value;
    } cases[] = {{0.0, 0.0}, {0.25, 5.0}, {0.5, 10.0}, {0.75, 55.0}, {1.0, 100.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(c.value, param.CurveValueAt(c.position)) << c.position;
        EXPECT_DOUBLE_EQ(c.position, param.CurvePositionOf(c.value)) << c.value;
    }
    EXPECT_EQ(10.0, param.CurveValueAt(0.5));  // exactly the point, not an interpolation
    EXPECT_EQ(3, param.NumCurvePoints());
}

TEST_F(ParameterCurve, OutsideThePointsGivesTheNearestEnd) {
    EXPECT_EQ(0.0, param.CurveValueAt(-0.5));
    EXPECT_EQ(100.0, param.CurveValueAt(1.5));
    EXPECT_EQ(0.0, param.CurvePositionOf(-20.0));
    EXPECT_EQ(1.0, param.CurvePositionOf(500.0));
}

TEST_F(ParameterCurve, ReplacesTheLawOfADoubleParameter) {
    param.SetFromNormalized(0.75);
    EXPECT_DOUBLE_EQ(55.0, param.Value());
    EXPECT_DOUBLE_EQ(0.75, param.AsNormalized(55.0));
    // Positions and values from outside are limited first.
    param.SetFromNormalized(3.0);
    EXPECT_EQ(100.0, param.Value());
    param.SetFromNormalized(-3.0);
    EXPECT_EQ(0.0, param.Value());
    EXPECT_EQ(1.0, param.AsNormalized(1000.0));
}

// A damaged or hand-edited layout's curve may run past the range: the values
// it gives are limited to the range when they are stored, and the text a host
// gets for a position is the text of the value stored there.
TEST(ParameterCurveBeyondTheRange, GivesValuesInsideTheRange) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeByType, 100, 22000, 1, 22000);
    param.SetUseCurve(true);
    param.AddCurvePoint(0.0, 1.0);
    param.AddCurvePoint(0.5, 1000.0);
    param.AddCurvePoint(1.0, 30000.0);
    const struct {
        double position, value;
        const char* text;
    } cases[] = {{0.0, 100, "100"},    {0.01, 100, "100"},   {0.5, 1000, "1000"},
                 {0.99, 22000, "22000"}, {1.0, 22000, "22000"}, {-1.0, 100, "100"}};
    for (const auto& c : cases) {
        param.SetFromNormalized(c.position);
        EXPECT_EQ(c.value, param.Value()) << c.position;
        EXPECT_EQ(c.value, param.ValueFromNormalized(c.position)) << c.position;
        char text[32];
        param.FormatValue(c.position, text, sizeof text, true);
        EXPECT_STREQ(c.text, text) << c.position;
    }
}

TEST_F(ParameterCurve, AnIntParameterUsesTheCurveForItsPosition) {
    P steps;
    DefineParam(steps, P::kTypeInt, P::kShapeByType, 0, 100);
    steps.SetUseCurve(true);
    steps.AddCurvePoint(0.0, 0.0);
    steps.AddCurvePoint(0.5, 10.0);
    steps.AddCurvePoint(1.0, 100.0);
    EXPECT_DOUBLE_EQ(0.75, steps.AsNormalized(55.0));
    steps.SetFromNormalized(0.75);  // the forward rule of ints stays linear
    EXPECT_EQ(75.0, steps.Value());
}

// Whatever curve a parameter ends with, a host and the controls read
// positions within 0..1: for the ends of the range, the default and every
// value between.
TEST(ParameterCurvePositions, EveryValueHasAPositionWithinTheTravel) {
    struct Point {
        double x, y;
    };
    const struct {
        const char* curve;
        P::Type type;
        Point points[3];
    } cases[] = {
        {"a point left of 0", P::kTypeDouble, {{-0.708, 0}, {0.5, 5}, {1, 10}}},
        {"a point right of 1", P::kTypeDouble, {{0, 0}, {0.5, 5}, {1.5, 10}}},
        {"both ends outside", P::kTypeDouble, {{-3, -20}, {0.5, 5}, {4, 30}}},
        {"falling values", P::kTypeDouble, {{0, 10}, {0.5, 5}, {1, 0}}},
        {"falling values outside", P::kTypeDouble, {{-1, 10}, {0.5, 5}, {2, 0}}},
        {"not reaching 0 or 1", P::kTypeDouble, {{0.2, 0}, {0.5, 5}, {0.8, 10}}},
        {"values beyond the range", P::kTypeDouble, {{0, -50}, {0.5, 5}, {1, 60}}},
        {"far outside", P::kTypeDouble, {{-1e308, -1e308}, {0.5, 5}, {1e308, 1e308}}},
        {"int, a point left of 0", P::kTypeInt, {{-0.5, 0}, {0.5, 5}, {1, 10}}},
        {"int, a point right of 1", P::kTypeInt, {{0, 0}, {0.5, 5}, {1.25, 10}}},
    };
    for (const auto& c : cases) {
        P param;
        DefineParam(param, c.type, P::kShapeByType, 0, 10, c.type == P::kTypeDouble ? 0.1 : 1.0, 3);
        param.SetUseCurve(true);
        for (const Point& p : c.points) param.AddCurvePoint(p.x, p.y);
        for (int i = -4; i <= 44; ++i) {
            const double v = i * 0.25;  // below min, the range in quarter steps, above max
            const double position = param.AsNormalized(v);
            EXPECT_TRUE(position >= 0.0 && position <= 1.0) << c.curve << ": value " << v << " at " << position;
        }
        for (double v : {param.Min(), param.Max(), param.Default()}) {
            const double position = param.AsNormalized(v);
            EXPECT_TRUE(position >= 0.0 && position <= 1.0) << c.curve << ": value " << v << " at " << position;
        }
        param.SetFromNormalized(0.5);
        const double current = param.CurrentAsNormalized();
        EXPECT_TRUE(current >= 0.0 && current <= 1.0) << c.curve << ": current value at " << current;
    }
}

// Inside 0..1 the curve keeps its own answers, both ways.
TEST(ParameterCurvePositions, ACurveThatLeavesTheTravelKeepsItsPointsInside) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeByType, 0, 10, 0.1);
    param.SetUseCurve(true);
    param.AddCurvePoint(-1.0, 0.0);
    param.AddCurvePoint(0.5, 5.0);
    param.AddCurvePoint(2.0, 10.0);
    EXPECT_EQ(0.0, param.AsNormalized(0.0));  // the curve says -1
    EXPECT_EQ(1.0, param.AsNormalized(10.0));  // the curve says 2
    EXPECT_EQ(0.5, param.AsNormalized(5.0));
    EXPECT_DOUBLE_EQ(0.8, param.AsNormalized(6.0));
    EXPECT_EQ(-1.0, param.CurvePositionOf(0.0));  // the lookups themselves are unchanged
    EXPECT_EQ(2.0, param.CurvePositionOf(10.0));
    param.SetFromNormalized(0.8);
    EXPECT_DOUBLE_EQ(6.0, param.Value());
}

TEST(ParameterCurveFewPoints, FewerThanTwoPointsGiveMinusOne) {
    P param;
    EXPECT_EQ(-1.0, param.CurveValueAt(0.5));
    param.AddCurvePoint(0.5, 3.0);
    for (double x : {0.0, 0.5, 1.0}) {
        EXPECT_EQ(-1.0, param.CurveValueAt(x));
        EXPECT_EQ(-1.0, param.CurvePositionOf(x));
    }
}

TEST(ParameterCurveFewPoints, AParameterWithoutAUsableCurveKeepsItsLinearLaw) {
    P param;
    DefineParam(param, P::kTypeDouble, P::kShapeByType, 0, 10, 0.1);
    param.SetUseCurve(true);  // a layout "values" element without points
    param.SetFromNormalized(0.5);
    EXPECT_EQ(5.0, param.Value());
    EXPECT_EQ(0.25, param.AsNormalized(2.5));
}

TEST(ParameterCurveOrder, EqualPositionsGoBeforeTheExistingPoint) {
    P param;
    param.AddCurvePoint(0.0, 0.0);
    param.AddCurvePoint(1.0, 10.0);
    param.AddCurvePoint(1.0, 20.0);  // goes before (1, 10)
    EXPECT_EQ(20.0, param.CurveValueAt(1.0));
    EXPECT_EQ(10.0, param.CurveValueAt(5.0));  // the last point is (1, 10)
}

TEST(ParameterCurveOrder, PointsThatAreNotNumbersAreIgnored) {
    P param;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    param.AddCurvePoint(0.0, 0.0);
    param.AddCurvePoint(nan, 5.0);
    param.AddCurvePoint(0.5, std::numeric_limits<double>::infinity());
    param.AddCurvePoint(1.0, 10.0);
    EXPECT_EQ(2, param.NumCurvePoints());
    EXPECT_DOUBLE_EQ(5.0, param.CurveValueAt(0.5));
    EXPECT_EQ(-1.0, param.CurveValueAt(nan));
}

}  // namespace
