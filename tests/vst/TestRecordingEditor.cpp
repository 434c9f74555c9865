/*
 * Each hook appends a word to a function-static log that outlives every editor instance.
 * AttachToParent answers the parent or null as the static switch says. The timer-window hook logs
 * before handing on to TestGraphics.
 */
#include "tests/vst/TestRecordingEditor.h"

#include "tests/vst/TestVSTProduct.h"

std::vector<std::string>& TestRecordingEditor::Log() {
    static std::vector<std::string> log;
    return log;
}

bool& TestRecordingEditor::AttachSucceeds() {
    static bool succeeds = true;
    return succeeds;
}

HWND TestRecordingEditor::AttachToParent(HWND parent) {
    Log().push_back("attach");
    return AttachSucceeds() ? parent : nullptr;
}

void TestRecordingEditor::DetachFromParent() { Log().push_back("detach"); }

void TestRecordingEditor::DestroyTimerWindow() {
    Log().push_back("timer window destroyed");
    TestGraphics::DestroyTimerWindow();
}

TestRecordingEditor::~TestRecordingEditor() { Log().push_back("deleted"); }

IGraphics* CreateTestEditor(IFxBase* plug) { return new TestRecordingEditor(plug); }
