#include "editor/IGraphics.h"

#include <cmath>
#include <utility>

#include "core/IFxBase.h"
#include "core/ITextBuffer.h"
#include "editor/IBitmapControl.h"

IGraphics::IGraphics(IFxBase* plug, int32_t width, int32_t height)
    : plug_(plug), controls_(IGrowBuffer::kListGranularity), width_(width), height_(height) {}

IGraphics::~IGraphics() { controls_.DeleteAll(); }

// --- Defaults of the virtual interface ---

void IGraphics::ResizeEditor(int32_t width, int32_t height) {
    SetSize(width, height);
    ResetMouseCapture();
    if (plug_) plug_->EditorResized(width, height);
}

bool IGraphics::HasWindow() { return WindowHandle() != nullptr; }
int32_t IGraphics::ReservedQuery(void*, void*) { return 0; }
void IGraphics::ReservedHook(void*) {}
void IGraphics::ReservedHook2() {}
void IGraphics::CreateTimerWindow() {}
void IGraphics::DestroyTimerWindow() { valueQueue_.clear(); }

bool IGraphics::VerticalLine(const IARGB* colour, int32_t x, int32_t y1, int32_t y2) {
    const IBlend copy{IBlend::kCopy, 1.0f};
    return StrokeLine(colour, float(x), float(y1), float(x), float(y2), &copy, false);
}

bool IGraphics::HorizontalLine(const IARGB* colour, int32_t y, int32_t x1, int32_t x2) {
    const IBlend copy{IBlend::kCopy, 1.0f};
    return StrokeLine(colour, float(x1), float(y), float(x2), float(y), &copy, false);
}

// --- Control list ---

int32_t IGraphics::AddControl(IControl* control) {
    if (control == nullptr) return -1;
    if (!controls_.Append(control)) {
        delete control;
        return -1;
    }
    return controls_.Count() - 1;
}

void IGraphics::SetBackground(int32_t id, const char* name, int32_t paramIndex, int32_t frames,
                              bool wheelToBackground) {
    // A load failure raises here, before anything changes.
    const IBitmapStrip strip = LoadStrip(id, name, frames, false, true);
    wheelToBackground_ = wheelToBackground;
    wheelTarget_ = 0;
    IControl* background = new IBitmapControl(plug_, strip, paramIndex);
    if (!controls_.Insert(0, background)) delete background;
}

void IGraphics::MarkAllControlsDirty() {
    for (int32_t i = 0; i < controls_.Count(); ++i) controls_.Get(i)->MarkDirty(false);
}

void IGraphics::GreyControlsOfParam(int32_t paramIndex, bool greyed) {
    for (int32_t i = 0; i < controls_.Count(); ++i) {
        IControl* control = controls_.Get(i);
        if (control->Bindings().ResolveParamIndex(0) == paramIndex) control->SetGreyed(greyed);
    }
}

void IGraphics::HideControlsOfParam(bool hidden) {
    for (int32_t i = 0; i < controls_.Count(); ++i) {
        IControl* control = controls_.Get(i);
        const IControlBindingSet& bindings = control->Bindings();
        for (int32_t b = 0; b < bindings.Count(); ++b) {
            if (bindings.ResolveParamIndex(b) != kHiddenByParam) continue;
            control->SetHidden(hidden);
            break;
        }
    }
}

// --- Values ---

void IGraphics::DeliverParamValue(int32_t index, bool normalised, double value) {
    if (std::isnan(value)) return;
    if (!normalised) {
        const IFxParameter* param = plug_ ? plug_->ParamAt(index) : nullptr;
        if (param == nullptr) return;
        value = param->AsNormalized(value);
    }
    DeliverToBindings(index, value);
}

void IGraphics::DeliverRawParamValue(int32_t index, double value) { DeliverToBindings(index, value); }

void IGraphics::DeliverToBindings(int32_t index, double normalised) {
    // A NaN would stick in the controls and reach the host with the next push.
    if (std::isnan(normalised)) return;
    for (int32_t c = 0; c < controls_.Count(); ++c) {
        IControl* control = controls_.Get(c);
        // The count is read again after each call: a control may report a
        // different number once it has taken a value.
        for (int32_t i = 0; i < control->Bindings().Count(); ++i) {
            if (control->Bindings().ResolveParamIndex(i) == index) control->TakeValueFromPlug(normalised, i);
        }
    }
}

void IGraphics::QueueValueFromEditor(int32_t paramIndex, double normalised) {
    IFxParameter* param = plug_ ? plug_->ParamAt(paramIndex) : nullptr;
    // A NaN would become the parameter's value and reach the host at the flush.
    if (param == nullptr || std::isnan(normalised)) return;
    if (normalised == param->AsNormalized(param->Value())) return;
    param->SetFromNormalized(normalised);
    valueQueue_.push_back(paramIndex);
}

void IGraphics::FlushQueuedValues() {
    // Taken out first: the plug-in may queue again while it handles a value.
    std::vector<int32_t> queued;
    queued.swap(valueQueue_);
    const ITextBuffer noText;
    for (int32_t index : queued) {
        const IFxParameter* param = (plug_ && index >= 0) ? plug_->ParamAt(index) : nullptr;
        if (param == nullptr) continue;
        plug_->SetParameterFromGUI(index, param->AsNormalized(param->Value()), &noText);
    }
}

// --- Redraw ---

bool IGraphics::CollectDirtyArea(IArea* area) {
    bool found = false;
    for (int32_t i = 0; i < controls_.Count(); ++i) {
        IControl* control = controls_.Get(i);
        if (!control->NeedsRedraw()) continue;
        if (area) *area = IArea::Union(*area, control->Area());
        found = true;
    }
    if (found) {
        idleCount_ = 0;
        return true;
    }
    if (++idleCount_ > kIdleTicksBeforeIdle) {
        for (int32_t i = 0; i < controls_.Count(); ++i) controls_.Get(i)->IdleTick();
        idleCount_ = 0;
    }
    return false;
}

bool IGraphics::RedrawArea(const IArea* area) {
    drawArea_ = area ? *area : IArea{};
    const int32_t count = controls_.Count();
    if (count == 0) return true;
    // Pass of each control: 0 not drawn, 1 normal, 2 overlay. Decided before
    // any render, as another thread may hide a control meanwhile.
    passes_.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        IControl* control = controls_.Get(i);
        uint8_t pass = 0;
        if (!control->IsHidden() && IArea::Intersects(drawArea_, control->Area())) pass = control->IsOverlay() ? 2 : 1;
        passes_[size_t(i)] = pass;
        control->MarkClean();
    }
    for (uint8_t pass = 1; pass <= 2; ++pass) {
        for (int32_t i = 0; i < count; ++i)
            if (passes_[size_t(i)] == pass) controls_.Get(i)->Render(this);
    }
    return PresentArea(&drawArea_);
}

// --- Mouse ---

void IGraphics::ResetMouseCapture() {
    capturedControl_ = -1;
    lastMouseX_ = -1;
    lastMouseY_ = -1;
}

int32_t IGraphics::ControlIndexAt(int32_t x, int32_t y) {
    if (capturedControl_ >= 0) return capturedControl_;
    for (int32_t i = controls_.Count() - 1; i >= 0; --i) {
        IControl* control = controls_.Get(i);
        if (control->IsHidden() || control->IsGreyed()) continue;
        if (control->ContainsPoint(x, y)) return i;
    }
    return -1;
}

void IGraphics::DispatchPress(int32_t x, int32_t y, const IMouseKeys* keys) {
    ResetMouseCapture();
    const int32_t c = ControlIndexAt(x, y);
    IControl* control = controls_.Get(c);
    if (control == nullptr) return;
    capturedControl_ = c;
    lastMouseX_ = x;
    lastMouseY_ = y;
    // With left, right, Ctrl and Alt all held the control is captured but
    // does not see the press.
    const bool withheld = keys && keys->left && keys->right && keys->ctrl && keys->alt;
    if (withheld) return;
    control->HandleMouseDown(x, y, keys);
}

void IGraphics::DispatchRelease(int32_t x, int32_t y) {
    // The captured control always gets its release, also after a withheld
    // press, so no fader or button is left mid-gesture; the control ends only
    // a host gesture that it began. A release without a captured control
    // (its press was on no control, or outside the editor) reaches nobody.
    IControl* control = controls_.Get(capturedControl_);
    ResetMouseCapture();
    if (control) control->HandleMouseUp(x, y);
}

void IGraphics::DispatchDrag(int32_t x, int32_t y, const IMouseKeys* keys) {
    IControl* control = controls_.Get(capturedControl_);
    if (control == nullptr) return;
    const int32_t dX = x - lastMouseX_;
    const int32_t dY = y - lastMouseY_;
    if (dX == 0 && dY == 0) return;
    lastMouseX_ = x;
    lastMouseY_ = y;
    control->HandleDrag(x, y, dX, dY, keys);
}

bool IGraphics::DispatchDoubleClick(int32_t x, int32_t y, const IMouseKeys* keys) {
    ResetMouseCapture();
    const int32_t c = ControlIndexAt(x, y);
    IControl* control = controls_.Get(c);
    if (control == nullptr) return false;
    if (!control->DoubleClickAsPress()) {
        control->HandleDoubleClick(x, y, keys);
        return false;
    }
    capturedControl_ = c;
    lastMouseX_ = x;
    lastMouseY_ = y;
    control->HandleMouseDown(x, y, keys);
    return true;
}

void IGraphics::DispatchWheel(int32_t x, int32_t y, const IMouseKeys* keys, int32_t notches) {
    IControl* control = controls_.Get(wheelToBackground_ ? wheelTarget_ : ControlIndexAt(x, y));
    if (control) control->HandleWheel(x, y, keys, notches);
}

bool IGraphics::DispatchHover(int32_t x, int32_t y, const IMouseKeys* keys) {
    if (!mouseOver_) return false;
    const int32_t c = ControlIndexAt(x, y);
    IControl* control = controls_.Get(c);
    if (control == nullptr) return true;
    lastMouseX_ = x;
    lastMouseY_ = y;
    control->HandleHover(x, y, keys);
    IControl* previous = controls_.Get(hoveredControl_);
    if (previous && hoveredControl_ != c) previous->HandleLeave();
    hoveredControl_ = c;
    return true;
}

void IGraphics::DispatchLeave() {
    for (int32_t i = 0; i < controls_.Count(); ++i) controls_.Get(i)->HandleLeave();
    hoveredControl_ = -1;
}

// --- Strip frames ---

namespace {

int32_t OffsetWithin(double offset, int32_t size) { return offset < double(size) ? int32_t(offset) : size; }

}  // namespace

bool IGraphics::DrawStripFrame(int32_t frame, IGraphics* graphics, const IBitmapStrip* strip,
                               const IArea* destination, const IBlend* blend) {
    if (graphics == nullptr || strip == nullptr) return false;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    const int32_t frames = strip->frames;
    if (frames > 1 && frame >= 1) {
        // A frame past the end gives an offset past the image, which the blit
        // clips away; the offset is limited first so the conversion cannot overflow.
        const double f = double(frame - 1);
        if (strip->horizontal) {
            sourceX = OffsetWithin(double(strip->width) * f / double(frames) + 0.5, strip->width);
        } else {
            sourceY = OffsetWithin(double(strip->height) * f / double(frames) + 0.5, strip->height);
        }
    }
    return graphics->DrawStrip(strip, destination, sourceX, sourceY, blend);
}

IGraphics* EditorGraphics(const IFxBase* plug) {
    return plug ? dynamic_cast<IGraphics*>(plug->Graphics()) : nullptr;
}
