#pragma once
// One plug-in with four parameters and its Windows editor, as a product
// builds it (CreatePlugGraphics, controls, BindGraphics), beside a host's
// top-level window to attach it to. The fixture fails, and says why, when no
// window can be opened.
//
// Parameters: 0 "Gain" -12..12 dB, 1 "Mode" with the display texts Low, Mid,
// High at 0, 1, 2; 2 "Shape" 0..5 with texts only at 0 and 5; 3 "Mix" 0..1.
// Controls, in drawing order, none overlapping but the background: a grey
// background over the whole editor, a red one on parameter 0, a blue one (100
// pixels wide) on parameter 3, and undrawn ones on parameters 1 and 2, on no
// parameter and on parameter 0.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/IFxParameter.h"
#include "core/ITextBuffer.h"
#include "editor/IGraphicsWin.h"
#include "platform/Modal.h"
#include "platform/Platform.h"
#include "tests/editor/win32/WindowTestSupport.h"
#include "tests/support/TestGraphics.h"
#include "tests/support/TestPlug.h"

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 200;
constexpr IArea kRedArea{10, 10, 60, 40};
constexpr IArea kBlueArea{100, 50, 200, 90};
constexpr IArea kModeArea{220, 50, 260, 90};
constexpr IArea kShapeArea{270, 50, 300, 90};
constexpr IArea kTextArea{10, 120, 110, 150};
constexpr IArea kGainArea{200, 110, 300, 140};
constexpr uint32_t kGreyPixel = 0xFF808080;
constexpr uint32_t kRedPixel = 0xFFFF0000;
constexpr uint32_t kBluePixel = 0xFF0000FF;

inline std::ostream& operator<<(std::ostream& out, const IArea& a) {
    return out << "{" << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom << "}";
}

// Records what the editor window tells the plug-in.
class WindowPlug : public TestPlug {
public:
    explicit WindowPlug(int32_t paramCount) : TestPlug(paramCount) {}

    std::vector<int32_t> keys;
    std::vector<IArea> drawn;
    std::vector<std::pair<int32_t, int32_t>> resized;
    bool throwFromEditorCalls = false;  // a product whose own code fails

    bool EditorKeyDown(int32_t key, int32_t) override {
        keys.push_back(key);
        if (throwFromEditorCalls) throw std::runtime_error("key");
        return false;
    }
    void EditorDrawn(const IArea* area) override {
        if (area) drawn.push_back(*area);
        if (throwFromEditorCalls) throw std::runtime_error("drawn");
    }
    void EditorResized(int32_t width, int32_t height) override { resized.emplace_back(width, height); }
};

// A recording control that also keeps the texts typed into the value box.
class EntryControl : public RecordingControl {
public:
    EntryControl(IFxBase* plug, const IArea& area, int32_t paramIndex) : RecordingControl(plug, area, paramIndex) {}

    std::vector<std::string> typed;
    std::vector<double> userValues;

    void TakeTextFromUser(const ITextBuffer* text, int32_t bindingIndex) override {
        typed.push_back(text ? text->Get() : "");
        RecordingControl::TakeTextFromUser(text, bindingIndex);
    }
    void TakeValueFromUser(double normalised, int32_t bindingIndex) override {
        userValues.push_back(normalised);
        RecordingControl::TakeValueFromUser(normalised, bindingIndex);
    }
};

// The mouse calls a control saw, without its renders and idle ticks.
inline std::vector<std::string> MouseEvents(const RecordingControl* control) {
    std::vector<std::string> events;
    for (const std::string& event : control->events)
        if (event != "render" && event != "idle") events.push_back(event);
    return events;
}

class EditorWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = HostWindow::Shared(0);
        ASSERT_NE(host->Handle(), nullptr) << host->Failure();
        previousCalls = platform::CurrentModalCalls();
        // As the VST entry point does: the editors use this module's handle.
        SetEditorModuleInstance(GetModuleHandleA(nullptr));
        plug = std::make_unique<WindowPlug>(4);
        DefineParameters(plug.get());
        graphics = static_cast<IGraphicsWin*>(CreatePlugGraphics(plug.get(), kWidth, kHeight));
        background = AddRecording(IArea{0, 0, kWidth, kHeight}, -1, kGreyPixel);
        red = AddRecording(kRedArea, 0, kRedPixel);
        blue = AddRecording(kBlueArea, 3, kBluePixel);
        mode = AddEntry(kModeArea, 1);
        shape = AddEntry(kShapeArea, 2);
        loose = AddEntry(kTextArea, -1);
        gain = AddEntry(kGainArea, 0);
        plug->BindGraphics(graphics);
        plug->events.clear();
    }

    void TearDown() override {
        platform::SetModalCalls(previousCalls);
        platform::SetMessageBoxHook(nullptr);
        if (graphics) graphics->DestroyTimerWindow();
        DestroyEditor();
        unbound.clear();
        SetEditorModuleInstance(nullptr);
    }

    static void DefineParameters(TestPlug* target) {
        target->ParamAt(0)->Define("Gain", "dB", "Gain", 0.0, -12.0, 12.0, 0.1, true);
        IFxParameter* modeParam = target->ParamAt(1);
        modeParam->SetTypeIfNone(IFxParameter::kTypeEnum);
        modeParam->Define("Mode", "", "Mode", 0.0, 0.0, 2.0, 1.0, true);
        modeParam->SetValueText(0, "Low", true);
        modeParam->SetValueText(1, "Mid", true);
        modeParam->SetValueText(2, "High", true);
        IFxParameter* shapeParam = target->ParamAt(2);
        shapeParam->SetTypeIfNone(IFxParameter::kTypeEnum);
        shapeParam->Define("Shape", "", "Shape", 0.0, 0.0, 5.0, 1.0, true);
        shapeParam->SetValueText(0, "Soft", true);
        shapeParam->SetValueText(5, "Hard", true);
        target->ParamAt(3)->Define("Mix", "%", "Mix", 0.0, 0.0, 1.0, 0.01, true);
    }

    RecordingControl* AddRecording(const IArea& area, int32_t param, uint32_t pixel) {
        RecordingControl* control = new RecordingControl(plug.get(), area, param, IBlend::kCopy);
        control->fill = IARGB::Unpack(pixel);
        graphics->AddControl(control);
        return control;
    }

    EntryControl* AddEntry(const IArea& area, int32_t param) {
        EntryControl* control = new EntryControl(plug.get(), area, param);
        graphics->AddControl(control);
        return control;
    }

    HWND Attach() {
        HWND window = graphics->AttachToParent(host->Handle());
        EXPECT_NE(window, nullptr);
        return window;
    }

    // Another editor, owned by its plug-in once bound; unbound ones (no
    // surface) are kept here.
    IGraphicsWin* MakeEditor(TestPlug* owner, bool bind = true) {
        IGraphicsWin* editor = static_cast<IGraphicsWin*>(CreatePlugGraphics(owner, kWidth, kHeight));
        if (bind) {
            owner->BindGraphics(editor);
        } else {
            unbound.emplace_back(editor);
        }
        return editor;
    }

    void DestroyEditor() {
        plug.reset();
        graphics = nullptr;
        background = red = blue = nullptr;
        mode = shape = loose = gain = nullptr;
    }

    HostWindow* host = nullptr;
    std::unique_ptr<WindowPlug> plug;
    IGraphicsWin* graphics = nullptr;
    RecordingControl* background = nullptr;
    RecordingControl* red = nullptr;
    RecordingControl* blue = nullptr;
    EntryControl* mode = nullptr;
    EntryControl* shape = nullptr;
    EntryControl* loose = nullptr;
    EntryControl* gain = nullptr;
    std::vector<std::unique_ptr<IGraphics>> unbound;
    platform::ModalCalls previousCalls{};
};
