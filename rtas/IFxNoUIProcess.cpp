// The RTAS process: host controls, control changes, side chain and the
// editor's view. Creation, rendering and chunks are in
// IFxNoUIProcessRTAS.cpp.
#include "rtas/IFxNoUIProcess.h"

#include <algorithm>
#include <cmath>

#include "editor/IGraphics.h"
#include "rtas/IFxCustomUI.h"
#include "rtas/IFxNoUIView.h"
#include "rtas/IFxParamControlText.h"
#include "rtas/library/CCustomView.h"
#include "rtas/library/CEffectGroup.h"

IFxNoUIProcess::IFxNoUIProcess() : moduleInstance_(CEffectProcess::ModuleInstance()) {}

// The custom UI holds pointers into the plug-in and its editor, so it goes first.
IFxNoUIProcess::~IFxNoUIProcess() {
    customUI_.reset();
    plug_.reset();
}

// --- ITemplateProcess ---

int32_t IFxNoUIProcess::SetControlRaw(int32_t controlIndex, int32_t raw) {
    CPluginControl* control = ControlAt(controlIndex);
    if (control == nullptr) return RTAS_ERR_UNKNOWN_CONTROL;
    // Only continuous controls keep the raw value themselves; an unknown index returns the error
    // without changing anything.
    if (control->IsContinuous()) control->StoreRaw(raw);
    return SetControlValue(controlIndex, raw);
}

int32_t IFxNoUIProcess::GetControlRaw(int32_t controlIndex, int32_t* out) { return GetControlValue(controlIndex, out); }

int32_t IFxNoUIProcess::GetControlDefaultRaw(int32_t controlIndex, int32_t* out) {
    return GetControlDefault(controlIndex, out);
}

void IFxNoUIProcess::SetEditorHost(ITemplateCustomUI* customUI) {
    // Passing the UI already held changes nothing; any other pointer, null included, deletes the
    // old UI and takes ownership of the new one.
    if (customUI != customUI_.get()) customUI_.reset(customUI);
}

int32_t IFxNoUIProcess::BeginControlEdit(int32_t controlIndex) { return TouchControl(controlIndex); }
int32_t IFxNoUIProcess::EndControlEdit(int32_t controlIndex) { return ReleaseControl(controlIndex); }

void IFxNoUIProcess::IdleEverything() {
    Idle();
    if (CEffectGroup* group = CurrentGroup()) group->Idle();
}

void* IFxNoUIProcess::ModuleInstance() { return moduleInstance_; }
// Returns the resource file that was current, which PopResources makes current again.
void* IFxNoUIProcess::PushResources() { return UseResourceFile(moduleInstance_); }
void IFxNoUIProcess::PopResources(void* previous) { UseResourceFile(previous); }
IFxBase* IFxNoUIProcess::Plug() { return plug_.get(); }
IGraphics* IFxNoUIProcess::PlugGraphics() { return plug_ ? EditorGraphics(plug_.get()) : nullptr; }

// --- Controls ---

double IFxNoUIProcess::LinearDefault(const IFxParameter& param) {
    // A NaN normalised default counts as 0, and other values are clamped: a range of 20 to 20000
    // with a normalised default of 0.5 gives 20 + 19980 x 0.5 = 10010.
    double x = param.AsNormalized(param.Default());
    x = std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0);
    return param.Min() + (param.Max() - param.Min()) * x;
}

void IFxNoUIProcess::BuildControls() {
    if (!plug_) return;
    // The bypass is added before any parameter, so parameter i lands at control index
    // kFirstParamControl + i.
    const int32_t bypass = AddControl(new CPluginControl_OnOff(kMasterBypassId, kMasterBypassNames, false, true));
    DeclareMasterBypass(bypass);
    for (int32_t i = 0; i < plug_->NumParams(); ++i) {
        const IFxParameter* param = plug_->ParamAt(i);
        // The control is held by unique_ptr until AddControl takes it, so a throw while setting
        // the text supplier deletes it.
        std::unique_ptr<CPluginControl> control(new CPluginControl_Linear(
            IFxRTAS::kFirstParamControlId + uint32_t(i), param->Name(), param->Min(), param->Max(), param->Step(),
            LinearDefault(*param), param->IsAutomatable()));
        // The control is linear; its values are not: the host shows them as the parameter does.
        control->SetTextSupplier(std::unique_ptr<CPluginControlText>(new IFxParamControlText(*this, i)));
        AddControl(control.release());
    }
    ConnectChannels();
    // Once all controls exist, the plug-in gets the library's channel counts and sample rate.
    plug_->ApplyHostSampleRate(SampleRate());
}

void IFxNoUIProcess::ConnectChannels() {
    if (plug_) plug_->SetChannelCounts(NumInputs(), NumOutputs());
}

// The host's change reaches the editor's controls before the product.
void IFxNoUIProcess::ControlChangedByHost(int32_t controlIndex) {
    const CPluginControl* control = ControlAt(controlIndex);
    if (control == nullptr || !plug_) return;
    if (controlIndex == MasterBypassIndex()) {
        plug_->SetHostBypass(IsBypassed());
        return;
    }
    // Non-continuous controls set their parameter to 0; continuous ones convert their raw value to
    // a normalised one.
    const double x = control->IsContinuous() ? IFxRTAS::NormalisedFromRaw(control->Raw()) : 0.0;
    // With parameters starting at control 2, control 5 is parameter 3.
    const int32_t p = controlIndex - IFxRTAS::kFirstParamControl;
    IFxParameter* param = plug_->ParamAt(p);
    if (param == nullptr) return;
    param->SetFromNormalized(x);
    if (IFxEditor* graphics = plug_->Graphics()) graphics->DeliverParamValue(p, true, x);
    plug_->AnnounceParam(p);
}

int32_t IFxNoUIProcess::ForwardControlToEditor(int32_t controlIndex, int32_t value) {
    if (customUI_) customUI_->ControlValueChanged(controlIndex, value);
    return 0;
}

int32_t IFxNoUIProcess::ControlIndexAtPoint(int32_t point, int32_t* out) {
    IGraphics* graphics = PlugGraphics();
    if (graphics == nullptr || out == nullptr) return 0;
    // The point carries the vertical coordinate in its low 16 bits and the horizontal one in its
    // high 16 bits, each signed: 0x00640032 gives horizontal 100 and vertical 50.
    const int32_t vertical = int16_t(uint32_t(point) & 0xFFFF);
    const int32_t horizontal = int16_t(uint32_t(point) >> 16);
    const int32_t index = graphics->ControlIndexAt(horizontal, vertical);
    if (index <= 0) return 0;  // never the background
    const IControl* control = graphics->ControlAt(index);
    // The control's first binding names its parameter; *out is left untouched when there is none,
    // and the result is 0 in every case.
    const int32_t param = control != nullptr ? control->Bindings().ResolveParamIndex(0) : -1;
    if (param >= 0) *out = param + IFxRTAS::kFirstParamControl;
    return 0;
}

int32_t IFxNoUIProcess::NoHighlight(int32_t, bool, int32_t) { return 0; }

void IFxNoUIProcess::SideChainConnected() {
    // The flag changes even when there is no plug-in.
    SetSideChainFlag(true);
    if (!plug_) return;
    plug_->SetSideChainCount(1);
    plug_->MarkSideChainConnected(1, 0, true);
    plug_->MarkSideChainConnected(plug_->NumSideChainLines() - 1, 1, false);
}

void IFxNoUIProcess::SideChainDisconnected() {
    SetSideChainFlag(false);
    if (!plug_) return;
    plug_->SetSideChainCount(0);
    plug_->MarkSideChainConnected(plug_->NumSideChainLines(), 0, false);
}

void IFxNoUIProcess::HostIdle() {
    CEffectProcess::HostIdle();
    // The library's idle runs first, then the editor's controls.
    if (customUI_) customUI_->IdleControls();
}

// --- The editor's view ---

void IFxNoUIProcess::EnsureCustomUI() {
    if (!customUI_) customUI_.reset(NewCustomUI(this));
    // Reached only when NewCustomUI returned null.
    if (!customUI_) throw std::bad_alloc();
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;
    customUI_->EditorRect(&left, &top, &right, &bottom);
    // RTASRect lists top, left, bottom, right, unlike EditorRect's left, top, right, bottom.
    viewRect_ = RTASRect{top, left, bottom, right};
}

void IFxNoUIProcess::ReportViewSize(RTASRect* out) {
    if (!plug_ || out == nullptr) return;
    // Only the size is reported, at origin 0, 0: an editor 400 wide and 300 high gives {0, 0, 300,
    // 400}.
    EnsureCustomUI();
    *out = RTASRect{0, 0, int16_t(viewRect_.bottom - viewRect_.top), int16_t(viewRect_.right - viewRect_.left)};
}

// On any failure the custom UI and the views go, and every pointer to them
// with them, so nothing is deleted twice or reached later.
CCustomView* IFxNoUIProcess::MakeHostView() {
    if (!plug_) return nullptr;
    std::unique_ptr<CNoResourceView> view;
    try {
        EnsureCustomUI();
        const int32_t width = viewRect_.right - viewRect_.left;
        const int32_t height = viewRect_.bottom - viewRect_.top;
        view.reset(new CNoResourceView());
        view->SetSize(width, height);
        // childView_ stays null when the added subview is not an IFxNoUIView, and that view then
        // gets no custom UI.
        childView_ = dynamic_cast<IFxNoUIView*>(view->AddSubView(kSubViewDescriptor, 0, 0, width, height));
        if (childView_ != nullptr) childView_->SetCustomUI(customUI_.get());
    } catch (...) {
        childView_ = nullptr;
        view.reset();
        customUI_.reset();
        return nullptr;
    }
    return view.release();
}

void IFxNoUIProcess::SetHostWindow(void* port) {
    CEffectProcess::SetHostWindow(port);
    if (port != nullptr) {
        // Without a custom UI yet, the host window is only recorded by the library.
        if (!customUI_) return;
        customUI_->AttachToHostWindow(WindowFromPort(port));
        if (childView_ != nullptr) childView_->SetAttached(true);
        // A full redraw follows each attach.
        customUI_->Redraw(viewRect_.left, viewRect_.top, viewRect_.right, viewRect_.bottom);
    } else {
        if (customUI_) customUI_->DetachFromHostWindow();
        // A null port detaches the editor and its child window, and tells the view.
        if (childView_ != nullptr) childView_->SetAttached(false);
    }
}

// The view tree owns the view, so only the pointer is dropped.
void IFxNoUIProcess::HostViewDeleted() { childView_ = nullptr; }
