// A session saved and restored by a VST host, on this program's product (each
// product test program compiles this file): the values come back to the bit,
// and the editor shows what a chunk loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/products/ProductTestSupport.h"

namespace {

// Little-endian doubles, as a chunk holds them.
void AppendDouble(std::vector<uint8_t>& bytes, double value) {
    const uint64_t bits = Bits(value);
    for (int b = 0; b < 8; ++b) bytes.push_back(uint8_t(bits >> (8 * b)));
}

// Every parameter set from the host at the ends of its travel, between them
// and beyond them; the session saved, then restored into a new instance: the
// restored values and what the host reads have the saved bits, and the ends
// of the travel store exactly the ends of the range.
TEST(SessionRestore, EveryValueComesBackBitForBit) {
    const float positions[] = {0.0f, 1.0f, 0.5f, 0.25f, 1.0f / 3.0f, 0.7f, 0.001f, 0.999f, -0.5f, 1.5f};
    for (float position : positions) {
        SCOPED_TRACE("position " + std::to_string(position));
        HostedProduct saved;
        ASSERT_TRUE(saved.Made());
        for (int32_t i = 0; i < saved.NumParams(); ++i) saved.SetParameter(i, position);
        const std::vector<uint8_t> chunk = saved.GetChunk();
        ASSERT_EQ(chunk.size(), size_t(8 + 8 * saved.NumParams()));

        HostedProduct restored;
        ASSERT_TRUE(restored.Made());
        EXPECT_EQ(restored.SetChunk(chunk), 1);
        for (int32_t i = 0; i < saved.NumParams(); ++i) {
            const IFxParameter* param = saved.Plug()->ParamAt(i);
            SCOPED_TRACE(param->Name());
            EXPECT_EQ(Bits(restored.Value(i)), Bits(saved.Value(i)))
                << restored.Value(i) << " restored, " << saved.Value(i) << " saved";
            EXPECT_EQ(Bits(restored.GetParameter(i)), Bits(saved.GetParameter(i)));
            EXPECT_GE(saved.Value(i), param->Min());
            EXPECT_LE(saved.Value(i), param->Max());
            if (position <= 0.0f) {
                EXPECT_EQ(saved.Value(i), param->Min());
            }
            if (position >= 1.0f) {
                EXPECT_EQ(saved.Value(i), param->Max());
            }
        }
        EXPECT_EQ(restored.GetChunk(), chunk);
    }
}

// A chunk with the header and only the first half of the values loads those
// values and reports failure; the editor's controls show every parameter's
// value afterwards, the loaded ones included.
TEST(SessionRestore, AShortChunkShowsWhatItLoadedInTheEditor) {
    HostedProduct host;
    ASSERT_TRUE(host.Made());
    const IGraphics* graphics = EditorGraphics(host.Plug());
    ASSERT_NE(graphics, nullptr);
    const int32_t loaded = host.NumParams() / 2;
    ASSERT_GT(loaded, 0);

    std::vector<uint8_t> chunk = {0x74, 0x66, 0x66, 0x70, 0x00, 0x00, 0x01, 0x00};
    std::vector<double> values;
    for (int32_t i = 0; i < loaded; ++i) {
        const IFxParameter* param = host.Plug()->ParamAt(i);
        // Away from the default, so that a control left as it was shows it.
        const double value = param->ValueFromNormalized(param->CurrentAsNormalized() < 0.5 ? 0.8 : 0.2);
        values.push_back(value);
        AppendDouble(chunk, value);
    }
    EXPECT_EQ(host.SetChunk(chunk), 0);

    for (int32_t i = 0; i < host.NumParams(); ++i) {
        const IFxParameter* param = host.Plug()->ParamAt(i);
        SCOPED_TRACE(param->Name());
        if (i < loaded) {
            EXPECT_EQ(host.Value(i), values[size_t(i)]);
        }
        const std::vector<IControl*> controls = ControlsBoundTo(graphics, i);
        EXPECT_FALSE(controls.empty());
        for (IControl* control : controls) EXPECT_EQ(control->Bindings().Value(0), param->CurrentAsNormalized());
    }
}

}  // namespace
