#include "editor/IEditorBuilder.h"

#include "core/IFxBase.h"
#include "core/IFxMaker.h"
#include "core/IFxResources.h"
#include "core/ITextBuffer.h"
#include "editor/IFxXML.h"
#include "editor/IGraphics.h"
#include "editor/IMeterControl.h"

namespace {

IFxXML* LayoutOf(const IFxBase* plug) {
    IFxResources* resources = plug ? plug->Resources() : nullptr;
    return resources ? resources->LayoutDocument() : nullptr;
}

}  // namespace

int32_t IEditorBuilder::LayoutParameterCount(const IFxResources* resources) {
    // LayoutDocument is not const; asking for it changes nothing.
    IFxXML* layout = resources ? const_cast<IFxResources*>(resources)->LayoutDocument() : nullptr;
    return layout ? layout->ParameterCount() : 0;
}

void IEditorBuilder::Destroyer::operator()(IGraphics* graphics) const {
    if (graphics == nullptr) return;
    graphics->DestroyTimerWindow();
    delete graphics;
}

IEditorBuilder::IEditorBuilder(IFxBase* plug) : plug_(plug) {
    const IFxXML* layout = LayoutOf(plug);
    graphics_.reset(CreatePlugGraphics(plug, layout ? layout->Width() : 0, layout ? layout->Height() : 0));
}

IEditorBuilder::~IEditorBuilder() = default;

void IEditorBuilder::BuildFromLayout() {
    const IFxXML* layout = LayoutOf(plug_);
    if (layout == nullptr) IFxXML::Fail("layout document  not loaded");
    // A file that could not be read says so, rather than as a missing bitmap.
    layout->CheckLoaded();
    if (graphics_ == nullptr) return;
    graphics_->SetBackground(layout->BackgroundId(), layout->BackgroundName(), -1, 1, false);
    IFxXML::DefineParameters(layout, plug_);
    IFxXML::BuildControls(layout, plug_, graphics_.get());
}

void IEditorBuilder::AddMeter(int32_t bitmapId, int32_t index, int32_t x, int32_t y) {
    if (graphics_ == nullptr) return;
    // Read afresh: the strip's frame layout is the meter's, whatever a cached
    // copy of the same file was loaded as.
    const IBitmapStrip strip = graphics_->LoadStrip(bitmapId, maker::kMeterStrip, maker::kMeterFrames, false, false);
    IMeterControl* meter = new IMeterControl(plug_, x, y, index, strip);
    meter->SetTargetArea(IArea{});
    graphics_->AddControl(meter);
}

void IEditorBuilder::ShowErrorAndDiscard(const char* text) {
    if (graphics_) {
        ITextBuffer caption;
        // An allocation failure leaves a shorter caption; the message still shows.
        caption.Set(plug_ ? plug_->MakerName() : "");
        AppendText(&caption, " - ");
        AppendText(&caption, plug_ ? plug_->EffectName() : "");
        const ITextBuffer message(text ? text : "");
        graphics_->ShowMessage(&caption, &message, nullptr, 0);
    }
    graphics_.reset();
}
