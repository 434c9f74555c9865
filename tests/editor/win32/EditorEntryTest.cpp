// Typing a value into the box over a control, picking one from the value
// menu, and the dialogs, browser and message boxes, all driven as a person
// would drive them but through messages and the replaceable modal calls:
// nothing here waits on a person or starts a browser.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/IFxParameter.h"
#include "core/ITextBuffer.h"
#include "editor/IFileSelectorControl.h"
#include "editor/IGraphicsWin.h"
#include "editor/ITextControl.h"
#include "pixa/pixa.h"
#include "platform/Modal.h"
#include "platform/Platform.h"
#include "tests/editor/win32/EditorWindowFixture.h"
#include "tests/editor/win32/WindowTestSupport.h"

namespace {

// The buffer starts zeroed, so a failed GetClassNameA gives an empty string; longer class names
// are cut to 63 characters.
std::string WindowClass(HWND window) {
    char name[64] = {0};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// --- Value box ---

TEST_F(EditorWindowTest, ValueBoxLiesCentredOverTheControl) {
    // blue is bound to parameter 3 for this request.
    HWND window = Attach();
    graphics->RequestValueEntry(blue, plug->ParamAt(3));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(_stricmp(WindowClass(box).c_str(), "EDIT"), 0);
    EXPECT_EQ(GetParent(box), window);
    EXPECT_EQ(GetDlgCtrlID(box), IGraphicsWin::kTextEntryId);
    EXPECT_EQ(GetFocus(), box);
    RECT r{0, 0, 0, 0};
    GetWindowRect(box, &r);
    // MapWindowPoints with a count of 2 converts both corners of the screen rectangle into the
    // editor window's client coordinates.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    // An empty binding text gives the narrow box, 36 by 16, centred on (150, 70).
    EXPECT_EQ(r.left, 132);
    EXPECT_EQ(r.top, 62);
    EXPECT_EQ(r.right - r.left, 36);
    EXPECT_EQ(r.bottom - r.top, 16);
}

TEST_F(EditorWindowTest, ABindingTextWidensTheBoxAndFillsIt) {
    HWND window = Attach();
    // The text blue shows for its first binding is what widens the box below.
    const ITextBuffer shown("0.75");
    blue->TakeTextFromPlug(&shown, 0);
    graphics->RequestValueEntry(blue, plug->ParamAt(3));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    RECT r{0, 0, 0, 0};
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    // 100 + 36 wide, centred on (150, 70).
    EXPECT_EQ(r.left, 82);
    EXPECT_EQ(r.top, 62);
    EXPECT_EQ(r.right - r.left, 136);
    EXPECT_EQ(r.bottom - r.top, 16);
    char text[32] = {0};
    GetWindowTextA(box, text, sizeof text);
    EXPECT_STREQ(text, "0.75");
    // Both start at values EM_GETSEL must overwrite, so a call that writes nothing fails the
    // checks.
    DWORD from = 1;
    DWORD to = 0;
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);  // all of it selected: typing replaces it
    EXPECT_EQ(to, 4u);
}

TEST_F(EditorWindowTest, ALeftPressOutsideTheBoxClosesItWhenTheControlShowsAText) {
    HWND window = Attach();
    // Runs once with a shown text and once without; the outcomes are opposite.
    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "binding text" : "no binding text");
        const ITextBuffer shown(withText ? "0.75" : "");
        blue->TakeTextFromPlug(&shown, 0);
        red->events.clear();
        graphics->RequestValueEntry(blue, plug->ParamAt(3));
        HWND box = graphics->TextEntryHandle();
        ASSERT_NE(box, nullptr);
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kRedArea.left + 1, kRedArea.top + 1));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(kRedArea.left + 1, kRedArea.top + 1));
        // With a text the press closes the box and does not reach red. Without a text the box
        // stays open and red receives the press.
        EXPECT_EQ(IsWindow(box) != FALSE, !withText);
        EXPECT_EQ(MouseEvents(red).empty(), withText);
        // Closes any box still open so the next round can open a fresh one.
        graphics->CloseTextEntry();
    }
}

TEST_F(EditorWindowTest, ATextEntryControlShowsTheTypedValue) {
    Attach();
    // This control takes parameter 0 and starts with an empty text.
    auto* entry = new ITextEntryControl(plug.get(), kTextArea, 0, ITextStyle(nullptr, "Arial", 13, 0, 0, 0), "");
    graphics->AddControl(entry);
    graphics->RequestValueEntry(entry, plug->ParamAt(0));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    Type(box, "3.5");
    Press(box, VK_RETURN);
    // The typed text is stored in the control's binding text as well as being sent as the
    // parameter's value.
    EXPECT_STREQ(entry->Bindings().Text(0)->Get(), "3.5");
    EXPECT_NEAR(plug->ParamAt(0)->Value(), 3.5, 1e-9);
    EXPECT_TRUE(entry->RedrawPending());
}

TEST_F(EditorWindowTest, TypedValueWithEnterIsSentInTheParametersUnits) {
    Attach();
    graphics->RequestValueEntry(gain, plug->ParamAt(0));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    Type(box, "3.5");
    Press(box, VK_RETURN);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_FALSE(graphics->TextEntryOpen());
    EXPECT_NEAR(plug->ParamAt(0)->Value(), 3.5, 1e-9);
    ASSERT_EQ(gain->userValues.size(), 1u);
    // The control receives the normalized form of the typed 3.5, while the parameter holds the
    // value in its own units.
    EXPECT_DOUBLE_EQ(gain->userValues[0], plug->ParamAt(0)->AsNormalized(3.5));
    ASSERT_GE(plug->events.size(), 2u);
    // The first plug event starts with "report 0 " and the last is "changed 0"; other events may
    // come between them.
    EXPECT_EQ(plug->events[0].rfind("report 0 ", 0), 0u);
    EXPECT_EQ(plug->events.back(), "changed 0");
}

TEST_F(EditorWindowTest, EscapeClosesTheBoxAndSendsNothing) {
    Attach();
    graphics->RequestValueEntry(gain, plug->ParamAt(0));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    Type(box, "7");
    Press(box, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(gain->userValues.empty());
    // Typed text ("7") is dropped on Escape: no user value, no plug event, and the parameter stays
    // at 0.
    EXPECT_TRUE(plug->events.empty());
    EXPECT_EQ(plug->ParamAt(0)->Value(), 0.0);
}

TEST_F(EditorWindowTest, TypedTextsAndTheValuesTheyGive) {
    struct Case {
        const char* typed;
        bool sends;
        double value;
    };
    // The table shows a leading space and a unit after the number are accepted, and out-of-range
    // numbers land on the ends: 40 gives 12 and -99.5 gives -12. Text with no number, an empty box
    // and "inf" send nothing.
    const Case cases[] = {
        {"3.5", true, 3.5},   {"-4", true, -4.0},   {" 7 dB", true, 7.0}, {"40", true, 12.0},
        {"-99.5", true, -12.0}, {"abc", false, 0.0}, {"", false, 0.0},     {"inf", false, 0.0},
    };
    Attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // Resets the parameter, the control's value and text, and both records, so every case
        // starts from 0 with an empty box.
        plug->ParamAt(0)->SetValue(0.0);
        gain->TakeValueFromPlug(plug->ParamAt(0)->AsNormalized(0.0), 0);
        const ITextBuffer none;
        gain->TakeTextFromPlug(&none, 0);  // the box starts empty
        gain->userValues.clear();
        plug->events.clear();
        graphics->RequestValueEntry(gain, plug->ParamAt(0));
        HWND box = graphics->TextEntryHandle();
        ASSERT_NE(box, nullptr);
        Type(box, c.typed);
        Press(box, VK_RETURN);
        EXPECT_FALSE(graphics->TextEntryOpen());
        if (c.sends) {
            EXPECT_NEAR(plug->ParamAt(0)->Value(), c.value, 1e-9);
            EXPECT_FALSE(plug->events.empty());
        } else {
            EXPECT_TRUE(gain->userValues.empty());
            EXPECT_TRUE(plug->events.empty());
        }
    }
}

TEST_F(EditorWindowTest, TextForAControlWithoutParameterIsCutTo31Characters) {
    Attach();
    // loose has no parameter, so the typed text goes to the control instead of setting a value.
    graphics->RequestValueEntry(loose, nullptr);
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    Type(box, forty);
    Press(box, VK_RETURN);
    // Of the 40 typed characters only the first 31 arrive.
    EXPECT_EQ(loose->typed, std::vector<std::string>{forty.substr(0, 31)});
    EXPECT_TRUE(loose->RedrawPending());
}

TEST_F(EditorWindowTest, RightPressOnlyClosesTheBox) {
    HWND window = Attach();
    graphics->RequestValueEntry(gain, plug->ParamAt(0));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    Type(box, "5");
    // Only a down message is sent; the box closes on it alone.
    SendMessageA(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(kRedArea.left + 1, kRedArea.top + 1));
    EXPECT_FALSE(IsWindow(box));
    // The press neither reaches red nor sends the typed "5", and the window does not keep the
    // mouse capture.
    EXPECT_TRUE(MouseEvents(red).empty());
    EXPECT_TRUE(gain->userValues.empty());
    EXPECT_NE(GetCapture(), window);
}

TEST_F(EditorWindowTest, ABoxIsOpenedOnceAndClosesWithTheWindow) {
    Attach();
    graphics->RequestValueEntry(gain, plug->ParamAt(0));
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    // While a box is open, a second box request and a menu request are both ignored, and the box
    // and edited control stay as they were.
    graphics->RequestValueEntry(blue, plug->ParamAt(3));  // ignored while one is open
    graphics->RequestValueEntry(mode, plug->ParamAt(1));  // the menu too
    EXPECT_EQ(graphics->TextEntryHandle(), box);
    EXPECT_EQ(graphics->EditedControl(), gain);
    // Detaching destroys the open box without sending its contents.
    graphics->DetachFromParent();
    EXPECT_FALSE(IsWindow(box));
    EXPECT_FALSE(graphics->TextEntryOpen());
    EXPECT_TRUE(gain->userValues.empty());
    // A null control opens nothing.
    graphics->RequestValueEntry(nullptr, plug->ParamAt(0));
    EXPECT_FALSE(graphics->TextEntryOpen());
}

TEST_F(EditorWindowTest, EveryBoxOfAnEditorSharesOneFontFreedWithTheEditor) {
    Attach();
    HGDIOBJ fonts[2] = {nullptr, nullptr};
    // Opens and closes the box twice and keeps the font each time, so the two handles can be
    // compared.
    for (HGDIOBJ& font : fonts) {
        graphics->RequestValueEntry(gain, plug->ParamAt(0));
        ASSERT_TRUE(graphics->TextEntryOpen());
        font = reinterpret_cast<HGDIOBJ>(SendMessageA(graphics->TextEntryHandle(), WM_GETFONT, 0, 0));
        Press(graphics->TextEntryHandle(), VK_ESCAPE);
    }
    ASSERT_NE(fonts[0], nullptr);
    EXPECT_EQ(fonts[0], fonts[1]);
    LOGFONTA description;
    // GetObjectA returns the number of bytes it wrote, so a full LOGFONTA means fonts[0] is a live
    // font.
    ASSERT_EQ(GetObjectA(fonts[0], sizeof description, &description), int(sizeof description));
    EXPECT_EQ(description.lfHeight, 14);
    EXPECT_STREQ(description.lfFaceName, "Arial");
    graphics->DestroyTimerWindow();
    DestroyEditor();
    // Once the editor is destroyed the handle no longer names any GDI object, so GetObjectType
    // returns 0.
    EXPECT_EQ(GetObjectType(fonts[0]), 0u);
}

TEST_F(EditorWindowTest, EnterAndEscapeBelongToTheBoxUnderADialogManager) {
    Attach();
    // Checked both for a box with a parameter and for one without.
    for (IControl* control : {static_cast<IControl*>(gain), static_cast<IControl*>(loose)}) {
        graphics->RequestValueEntry(control, control == gain ? plug->ParamAt(0) : nullptr);
        HWND box = graphics->TextEntryHandle();
        ASSERT_NE(box, nullptr);
        for (WPARAM key : {WPARAM(VK_RETURN), WPARAM(VK_ESCAPE)}) {
            MSG pending{box, WM_KEYDOWN, key, 0, 0, {0, 0}};
            // Under a dialog manager, Enter and Escape would normally go to the default and cancel
            // buttons. DLGC_WANTALLKEYS in the reply keeps them in the box.
            const LRESULT code = SendMessageA(box, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&pending));
            EXPECT_NE(code & DLGC_WANTALLKEYS, 0);
        }
        Press(box, VK_ESCAPE);
    }
}

// --- Value menu ---

TEST_F(EditorWindowTest, ValueMenuSendsThePickedItemsValue) {
    HWND window = Attach();
    MenuWatch watch(window);
    // The menu runs its own loop inside RequestValueEntry, so its keys must already be queued. The
    // first Down highlights the first item, so two Downs and Return pick the second item, "Mid",
    // whose value is 1.0.
    QueueKeys(window, {VK_DOWN, VK_DOWN, VK_RETURN});
    graphics->RequestValueEntry(mode, plug->ParamAt(1));
    EXPECT_EQ(watch.items, (std::vector<std::string>{"Low", "Mid", "High"}));
    ASSERT_EQ(mode->userValues.size(), 1u);
    EXPECT_DOUBLE_EQ(mode->userValues[0], plug->ParamAt(1)->AsNormalized(1.0));
    EXPECT_EQ(plug->ParamAt(1)->Value(), 1.0);
    EXPECT_FALSE(graphics->TextEntryOpen());
    EXPECT_NE(watch.menu, nullptr);
    // MenuWatch still holds the handle, but IsMenu shows the menu was destroyed after the pick.
    EXPECT_FALSE(IsMenu(watch.menu));  // destroyed after use
}

TEST_F(EditorWindowTest, DismissedValueMenuSendsNothing) {
    HWND window = Attach();
    MenuWatch watch(window);
    // Down then Escape dismisses the menu without a pick.
    QueueKeys(window, {VK_DOWN, VK_ESCAPE});
    graphics->RequestValueEntry(mode, plug->ParamAt(1));
    EXPECT_EQ(watch.items.size(), 3u);
    EXPECT_TRUE(mode->userValues.empty());
    EXPECT_TRUE(plug->events.empty());
    EXPECT_FALSE(IsMenu(watch.menu));
}

TEST_F(EditorWindowTest, SparseValueTextsOpenTheBoxWhereATextGivesItsValue) {
    HWND window = Attach();
    MenuWatch watch(window);
    // If a menu did open, the queued Escape would dismiss it; DropQueuedKeys then removes the
    // unused Escape so it never reaches the box.
    QueueKeys(window, {VK_ESCAPE});  // dismisses a menu opened by mistake
    graphics->RequestValueEntry(shape, plug->ParamAt(2));
    DropQueuedKeys(window);
    // Texts at 0 and 5 leave 1 to 4 unnamed: no menu could offer them.
    EXPECT_EQ(watch.menu, nullptr);
    HWND box = graphics->TextEntryHandle();
    ASSERT_NE(box, nullptr);
    Type(box, "Hard");
    Press(box, VK_RETURN);
    // The text "Hard" gives the value 5 that it names.
    EXPECT_EQ(plug->ParamAt(2)->Value(), 5.0);
}

// --- Dialogs, browser, message boxes ---

struct ModalRecord {
    // Counts every open or save dialog shown, so a test can check that none opened.
    int32_t fileDialogs = 0;
    bool save = false;
    HWND owner = nullptr;
    DWORD flags = 0;
    DWORD maxFile = 0;
    std::string initialFolder;
    // The filter is a list ended by two NULs; it is kept whole so its exact bytes can be compared.
    std::string filter;  // with its NULs
    std::string defaultExtension;
    std::string proposed;
    // Copied into the dialog's file buffer when set; when empty, the dialog reports a cancel.
    std::string answer;  // the file the person picks; empty: cancels
    int32_t colourDialogs = 0;
    std::string dialogTitle;
    COLORREF firstCustom = 0;
    bool online = true;
    // Returned as the browser call's result. The URL cases treat 42 as success and 2 as failure.
    INT_PTR browserResult = 42;
    std::vector<std::string> opened;
    // Each shown message box is stored as one string: caption, text, type as a number, and "owned"
    // or "none" for the owner.
    std::vector<std::string> boxes;  // "caption|text|type|owner"
    int boxAnswer = IDYES;
    // Lets a test act while the dialog is still open, for example by pumping messages.
    std::function<void()> duringDialog;  // runs while a file dialog is open
};
// A single global because the recording lambdas capture nothing. EditorDialogTest::SetUp resets it
// before each test.
ModalRecord record;
// A plain popup window handed to the colour dialog's hook in place of a real dialog window, so the
// title the hook sets can be read back.
HWND dialogStandIn = nullptr;

// Scans to the first pair of adjacent NULs and keeps both of them. For "a\0b\0\0" the scan stops
// at index 3, giving length 3 + 2 = 5.
std::string FilterBytes(const char* filter) {
    if (filter == nullptr) return std::string();
    const char* end = filter;
    while (end[0] != 0 || end[1] != 0) ++end;
    return std::string(filter, size_t(end - filter) + 2);
}

// Records the request's fields and runs duringDialog. An empty answer returns FALSE, as a
// cancelled dialog does; otherwise the answer is copied into the request's file buffer.
BOOL FileDialog(OPENFILENAMEA* request, bool save) {
    ++record.fileDialogs;
    record.save = save;
    record.owner = request->hwndOwner;
    record.flags = request->Flags;
    record.maxFile = request->nMaxFile;
    record.initialFolder = request->lpstrInitialDir ? request->lpstrInitialDir : "";
    record.filter = FilterBytes(request->lpstrFilter);
    record.defaultExtension = request->lpstrDefExt ? request->lpstrDefExt : "";
    record.proposed = request->lpstrFile;
    if (record.duringDialog) record.duringDialog();
    if (record.answer.empty()) return FALSE;
    std::strncpy(request->lpstrFile, record.answer.c_str(), request->nMaxFile);
    return TRUE;
}

// Builds a full set of modal calls in which each call records its arguments in record and returns
// the answer the test set there.
platform::ModalCalls RecordingCalls() {
    platform::ModalCalls calls{};
    calls.messageBox = [](HWND owner, const char* text, const char* caption, UINT type) -> int {
        record.boxes.push_back(std::string(caption) + "|" + text + "|" + std::to_string(type) + "|" +
                               (owner ? "owned" : "none"));
        return record.boxAnswer;
    };
    calls.openFileDialog = [](OPENFILENAMEA* request) -> BOOL { return FileDialog(request, false); };
    calls.saveFileDialog = [](OPENFILENAMEA* request) -> BOOL { return FileDialog(request, true); };
    calls.colourDialog = [](CHOOSECOLORA* request) -> BOOL {
        ++record.colourDialogs;
        // The dialog's own start: its hook sees WM_INITDIALOG.
        if (request->lpfnHook) request->lpfnHook(dialogStandIn, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(request));
        char title[64] = {0};
        GetWindowTextA(dialogStandIn, title, sizeof title);
        record.dialogTitle = title;
        // Records the custom colours the editor passes in, then changes the first one. A second
        // dialog can then show whether the editor kept the change.
        record.firstCustom = request->lpCustColors[0];
        request->lpCustColors[0] = RGB(1, 2, 3);  // the person adds a custom colour
        request->rgbResult = RGB(10, 20, 30);
        return TRUE;
    };
    calls.isOnline = []() { return record.online; };
    calls.openInBrowser = [](HWND, const char* url) -> INT_PTR {
        record.opened.push_back(url);
        return record.browserResult;
    };
    return calls;
}

class EditorDialogTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        // Clears counts and answers left by any earlier test before the new calls are installed.
        record = ModalRecord();
        platform::SetModalCalls(RecordingCalls());
        dialogStandIn = CreateWindowExA(0, "STATIC", "dialog", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override {
        if (dialogStandIn) DestroyWindow(dialogStandIn);
        dialogStandIn = nullptr;
        EditorWindowTest::TearDown();
    }
    std::string HostFolder() {
        ITextBuffer folder;
        graphics->HostExecutableFolder(&folder);
        return folder.Get();
    }
};

TEST_F(EditorDialogTest, OpenDialogWithFilterFolderAndOwner) {
    HWND window = Attach();
    record.answer = "C:\\sounds\\kick.wav";
    ITextBuffer out("old");
    // Action 0 opens a file; the text "old" is not proposed, as record.proposed shows below.
    EXPECT_TRUE(graphics->ChooseFile(&out, nullptr, 0, "C:\\sounds", "wav aif"));
    EXPECT_STREQ(out.Get(), "C:\\sounds\\kick.wav");
    EXPECT_FALSE(record.save);
    EXPECT_EQ(record.owner, window);
    EXPECT_EQ(record.flags, DWORD(OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    EXPECT_EQ(record.maxFile, 255u);
    EXPECT_EQ(record.initialFolder, "C:\\sounds");
    // "wav aif" becomes one pattern used as both the name and the spec: 11 + 1 + 11 + 1 + 1 = 25
    // bytes. Its first extension becomes the default.
    EXPECT_EQ(record.filter, std::string("*.wav;*.aif\0*.wav;*.aif\0\0", 25));
    EXPECT_EQ(record.defaultExtension, "wav");
    EXPECT_EQ(record.proposed, "");
}

TEST_F(EditorDialogTest, SaveActionEmptyListAndHostFolder) {
    Attach();
    record.answer = "C:\\out.txt";
    ITextBuffer out;
    // Action 1 saves. A null folder falls back to the host executable's folder, and an empty
    // extension list gives no filter and no default extension.
    EXPECT_TRUE(graphics->ChooseFile(&out, nullptr, 1, nullptr, ""));
    EXPECT_TRUE(record.save);
    EXPECT_EQ(record.flags, DWORD(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST));
    EXPECT_EQ(record.initialFolder, HostFolder());
    EXPECT_EQ(record.filter, "");
    EXPECT_EQ(record.defaultExtension, "");
}

TEST_F(EditorDialogTest, CancelledOrDetachedChoiceGivesNothing) {
    ITextBuffer out("old");
    // Before Attach no dialog opens, and the output is still emptied.
    EXPECT_FALSE(graphics->ChooseFile(&out, nullptr, 0, nullptr, "wav"));  // detached
    EXPECT_EQ(record.fileDialogs, 0);
    EXPECT_STREQ(out.Get(), "");
    Attach();
    out.Set("old");
    EXPECT_FALSE(graphics->ChooseFile(&out, nullptr, 0, nullptr, "wav"));  // cancelled
    EXPECT_EQ(record.fileDialogs, 1);
    EXPECT_STREQ(out.Get(), "");
}

TEST_F(EditorDialogTest, SaveDialogProposesTheCurrentName) {
    Attach();
    ITextBuffer file("take 1.wav");
    record.answer = "C:\\take 2.wav";
    // ChooseSaveFile proposes the current name and uses only the overwrite prompt flag; a cancel
    // empties the name.
    graphics->ChooseSaveFile(&file, nullptr, 0, "C:\\", "wav");
    EXPECT_EQ(record.proposed, "take 1.wav");
    EXPECT_EQ(record.flags, DWORD(OFN_OVERWRITEPROMPT));
    EXPECT_STREQ(file.Get(), "C:\\take 2.wav");
    record.answer.clear();
    graphics->ChooseSaveFile(&file, nullptr, 0, "C:\\", "wav");
    EXPECT_STREQ(file.Get(), "");
}

TEST_F(EditorDialogTest, TheEditorKeepsDrawingWhileAFileDialogIsOpen) {
    // A two-frame button: frame 1 black, frame 2 (pressed) green.
    static PIXA_MemBitmap image(4, 8);
    // The image is 8 rows high and holds two 4-row frames: the top one black, the bottom one
    // green.
    PIXA_FillRect(&image, 0, 0, 4, 4, 0xFF000000, 1.0f, PIXA_kCopy);
    PIXA_FillRect(&image, 0, 4, 4, 4, 0xFF00FF00, 1.0f, PIXA_kCopy);
    const IBitmapStrip strip{&image, 4, 8, 2, 0};
    const IArea area{150, 120, 154, 124};
    auto* selector = new IFileSelectorControl(plug.get(), area, 3, strip, 0, nullptr, "wav");
    graphics->AddControl(selector);
    HWND window = Attach();
    ASSERT_TRUE(PumpUntil([&] { return !plug->drawn.empty(); }, 2000));
    // SurfaceBits is read row by row: pixel (area.left + 1, area.top + 1) sits at index (top + 1)
    // * kWidth + left + 1.
    auto pixel = [&] { return graphics->SurfaceBits()[(area.top + 1) * kWidth + area.left + 1]; };
    uint32_t during = 0;
    record.duringDialog = [&] {
        // Pumping from inside the dialog call stands in for the dialog's own loop. If the editor's
        // timer runs there, the pressed green frame is drawn while the dialog is open.
        PumpFor(150);  // the dialog's own message loop runs the editor's timer
        during = pixel();
    };
    record.answer = "C:\\kick.wav";
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(area.left + 1, area.top + 1));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(area.left + 1, area.top + 1));
    EXPECT_EQ(during, 0xFF00FF00u);
    EXPECT_STREQ(selector->ChosenFile(), "C:\\kick.wav");
    // Choosing a file also sets the control's parameter 3 to 1.0.
    EXPECT_EQ(plug->ParamAt(3)->Value(), 1.0);
    ASSERT_TRUE(PumpUntil([&] { return pixel() == kGreyPixel; }, 2000));  // the pressed look goes
}

TEST_F(EditorDialogTest, ColourDialogTitleChoiceAndKeptCustomColours) {
    IARGB colour{128, 200, 100, 50};
    // Before Attach no dialog opens and the call returns false.
    EXPECT_FALSE(graphics->ChooseColour(&colour, "Meter colour"));  // detached
    EXPECT_EQ(record.colourDialogs, 0);
    Attach();
    EXPECT_TRUE(graphics->ChooseColour(&colour, "Meter colour"));
    EXPECT_EQ(record.dialogTitle, "Meter colour");
    // Alpha stays at 128, while red, green and blue come from the dialog's result.
    EXPECT_EQ(colour.A, 128);
    EXPECT_EQ(colour.R, 10);
    EXPECT_EQ(colour.G, 20);
    EXPECT_EQ(colour.B, 30);
    // Custom colours start as black on the first dialog. The second dialog receives RGB(1, 2, 3),
    // so the editor kept what the first dialog wrote.
    EXPECT_EQ(record.firstCustom, RGB(0, 0, 0));
    EXPECT_TRUE(graphics->ChooseColour(&colour, nullptr));
    EXPECT_EQ(record.firstCustom, RGB(1, 2, 3));  // the custom colour of the first dialog
}

TEST_F(EditorDialogTest, OnlyWebAddressesOpen) {
    Attach();
    struct Case {
        const char* url;
        const char* confirm;
        int answer;
        bool online;
        INT_PTR browser;
        bool result;
        size_t opened;
        size_t boxes;
    };
    // The cases show that only http and https open, in either case of letters, and only with
    // something after "//". A confirm answered No shows one box and opens nothing. Offline, the
    // "No connection" box is shown instead. A browser result of 2 counts as failure and also shows
    // one box.
    const Case cases[] = {
        {"https://brenvolta.example/help", nullptr, IDYES, true, 42, true, 1, 0},
        {"HTTP://brenvolta.example", nullptr, IDYES, true, 42, true, 1, 0},
        {"file:///C:/windows/system32/calc.exe", nullptr, IDYES, true, 42, false, 0, 0},
        {"C:\\windows\\system32\\calc.exe", nullptr, IDYES, true, 42, false, 0, 0},
        {"https://", nullptr, IDYES, true, 42, false, 0, 0},
        {nullptr, nullptr, IDYES, true, 42, false, 0, 0},
        {"https://brenvolta.example", "Open the manual?", IDNO, true, 42, false, 0, 1},
        {"https://brenvolta.example", "Open the manual?", IDYES, true, 42, true, 1, 1},
        {"https://brenvolta.example", nullptr, IDYES, false, 42, false, 0, 1},
        {"https://brenvolta.example", nullptr, IDYES, true, 2, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url ? c.url : "(null)");
        record.opened.clear();
        record.boxes.clear();
        record.boxAnswer = c.answer;
        record.online = c.online;
        record.browserResult = c.browser;
        EXPECT_EQ(graphics->LaunchURL(c.url, "Brenvolta", c.confirm, "No connection"), c.result);
        EXPECT_EQ(record.opened.size(), c.opened);
        EXPECT_EQ(record.boxes.size(), c.boxes);
    }
}

TEST_F(EditorDialogTest, MessageBoxesBelongToTheHostsTopWindow) {
    const ITextBuffer caption("Brenvolta - Tolvenar EQ");
    const ITextBuffer text("There was an error loading a resource, please re-install this software");
    // Before Attach the box has no owner, and the recorded answer (IDYES) is returned.
    EXPECT_EQ(graphics->ShowMessage(&caption, &text, nullptr, MB_OK), IDYES);
    // frame is a child of the host window. Once the editor is attached to it, its boxes are owned,
    // and HostTopWindow climbs to the host window.
    HostWindow frame(host->Handle(), 5, 5, 300, 200);
    ASSERT_NE(graphics->AttachToParent(frame.Handle()), nullptr);
    graphics->ShowMessage(&caption, &text, nullptr, MB_OK);
    ASSERT_EQ(record.boxes.size(), 2u);
    EXPECT_EQ(record.boxes[0], std::string(caption.Get()) + "|" + text.Get() + "|0|none");
    EXPECT_EQ(record.boxes[1], std::string(caption.Get()) + "|" + text.Get() + "|0|owned");
    EXPECT_EQ(graphics->HostTopWindow(), host->Handle());
    // A hook of the message seam takes every box.
    platform::SetMessageBoxHook([](const char*, const char*, uint32_t) -> int32_t { return IDCANCEL; });
    // With the hook set, the hook's answer is returned and record.boxes gets no new entry.
    EXPECT_EQ(graphics->ShowMessage(&caption, &text, nullptr, MB_OK), IDCANCEL);
    EXPECT_EQ(record.boxes.size(), 2u);
    // Detaches before frame, the editor's parent, is destroyed at the end of the scope.
    graphics->DetachFromParent();
}

}  // namespace
