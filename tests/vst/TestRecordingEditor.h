#pragma once
// The unit tests' editor for the test product: a windowless raster editor
// that records the window requests the wrapper makes. The log outlives the
// editor, so a test still reads it after the host closed the instance.

#include <string>
#include <vector>

#include "tests/support/TestGraphics.h"

class TestRecordingEditor : public TestGraphics {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 120;

    explicit TestRecordingEditor(IFxBase* plug) : TestGraphics(plug, kWidth, kHeight) {}

    // "attach", "detach", "timer window destroyed", "deleted".
    static std::vector<std::string>& Log();
    // What AttachToParent answers: the parent (the default) or null.
    static bool& AttachSucceeds();

    HWND AttachToParent(HWND parent) override;
    void DetachFromParent() override;
    void DestroyTimerWindow() override;
    ~TestRecordingEditor() override;
};
