// The editor of the test module that the test host loads: a real child window
// in the host's window. It draws the gain as a bar and works as a fader: a
// press begins a gesture, every move sets the gain from the pointer's x, the
// release ends the gesture. Enough to take the wrapper's editor requests,
// automation and screenshots through real windows.
#include <windows.h>

#include <algorithm>

#include "editor/IGraphicsWin.h"
#include "tests/support/TestGraphics.h"
#include "tests/vst/TestVSTProduct.h"

namespace {

constexpr const char* kClassName = "TolvenarTestEditor";

// The window class is the module's: registered on first use and removed when
// the module unloads, so a reloaded module never meets a stale procedure.
struct WindowClass {
    ATOM atom = 0;
    ~WindowClass() {
        if (atom) UnregisterClassA(kClassName, EditorModuleInstance());
    }
} gWindowClass;

class TestWindowEditor : public TestGraphics {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 120;

    explicit TestWindowEditor(IFxBase* plug) : TestGraphics(plug, kWidth, kHeight) {}
    ~TestWindowEditor() override { DetachFromParent(); }

    HWND AttachToParent(HWND parent) override {
        if (parent == nullptr || !RegisterClassOnce()) return nullptr;
        DetachFromParent();
        window_ = CreateWindowExA(0, kClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, kWidth, kHeight, parent, nullptr,
                                  EditorModuleInstance(), this);
        return window_;
    }

    void DetachFromParent() override {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
    }

    HWND WindowHandle() override { return window_; }

private:
    static bool RegisterClassOnce() {
        if (gWindowClass.atom) return true;
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &TestWindowEditor::Procedure;
        windowClass.hInstance = EditorModuleInstance();
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        gWindowClass.atom = RegisterClassA(&windowClass);
        return gWindowClass.atom != 0;
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const CREATESTRUCTA* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<TestWindowEditor*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
        const int x = short(LOWORD(lParam));
        switch (message) {
            case WM_PAINT: {
                PAINTSTRUCT paint;
                HDC device = BeginPaint(window, &paint);
                self->Paint(device);
                EndPaint(window, &paint);
                return 0;
            }
            case WM_LBUTTONDOWN:
                SetCapture(window);
                self->dragging_ = true;
                self->Plug()->BeginHostGesture(TestVSTProduct::kGain);
                self->SetGainFrom(x);
                return 0;
            case WM_MOUSEMOVE:
                if (self->dragging_) self->SetGainFrom(x);
                return 0;
            case WM_LBUTTONUP:
                if (self->dragging_) {
                    self->SetGainFrom(x);
                    self->dragging_ = false;
                    self->Plug()->EndHostGesture(TestVSTProduct::kGain);
                    ReleaseCapture();
                }
                return 0;
            case WM_DESTROY:
                SetWindowLongPtrA(window, GWLP_USERDATA, 0);
                return 0;
            default:
                return DefWindowProcA(window, message, wParam, lParam);
        }
    }

    void SetGainFrom(int x) {
        const double position = std::clamp(double(x) / double(kWidth - 1), 0.0, 1.0);
        Plug()->SetParameterFromGUI(TestVSTProduct::kGain, position, nullptr);
        InvalidateRect(window_, nullptr, FALSE);
    }

    // A dark background and a bar as long as the gain's position.
    void Paint(HDC device) {
        const IBlend copy{IBlend::kCopy, 1.0f};
        const IARGB background{255, 32, 36, 44};
        const IARGB bar{255, 230, 150, 40};
        const IArea whole{0, 0, kWidth, kHeight};
        FillArea(&background, &whole, &copy);
        const double position = Plug()->ParamAt(TestVSTProduct::kGain)->CurrentAsNormalized();
        const IArea filled{10, 40, 10 + int32_t(position * (kWidth - 20)), 80};
        if (filled.right > filled.left) FillArea(&bar, &filled, &copy);

        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;  // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(device, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, SurfaceBits(), &info, DIB_RGB_COLORS);
    }

    HWND window_ = nullptr;
    bool dragging_ = false;
};

}  // namespace

IGraphics* CreateTestEditor(IFxBase* plug) { return new TestWindowEditor(plug); }
