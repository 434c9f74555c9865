/*
 * Builds the host-independent plug-in object from its product description and supplies the default
 * bodies of its virtual interface. The constructor copies the product's codes and names, creates
 * blank parameters, parses the channel configurations and only then creates the channel lines from
 * them. The destructor releases the editor before the parameters, presets, lines and
 * configurations. A parameter change from the editor takes the instance lock, stores the value and
 * text, then fans out to the host, the editor and the product. The other defaults here do nothing,
 * pass audio through, or forward to another member.
 */
#include "core/IFxBase.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/IBounded.h"
#include "core/IFxHost.h"
#include "core/IFxResources.h"
#include "core/MappingClient.h"

namespace {

// Walks both strings while both still have characters, comparing lowercase forms. The final test
// makes a mere prefix differ, so "EQ" matches "eq" but "eqx" does not.
bool EqualsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    }
    return *a == *b;
}

}  // namespace

IFxBase::IFxBase(IFxResources* resources, int32_t paramCount, uint32_t id0, uint32_t id1, uint32_t id2,
                 uint32_t id3)
    : resources_(resources) {
    const IFxProductInfo& product = ThisProduct();
    // kind_ comes from the product's category word through KindForCategoryWord, so an unknown word
    // makes the plug-in an effect.
    kind_ = KindFromCategory();
    mappingId_.words[0] = id0;
    mappingId_.words[1] = id1;
    mappingId_.words[2] = id2;
    mappingId_.words[3] = id3;
    productCode_ = product.productCode;
    makerCode_ = product.makerCode;
    version_ = product.version;
    mappingEnabled_ = MappingSwitchedOn();

    // The blank parameters are adopted into params_, which deletes them in the destructor.
    for (int32_t i = 0; i < paramCount; ++i) params_.Adopt(new IFxParameter());

    CopyField(effectName_, sizeof effectName_, product.effectName);
    CopyField(productName_, sizeof productName_, "");
    CopyField(makerName_, sizeof makerName_, product.makerName);
    CopyField(makerWebAddress_, sizeof makerWebAddress_, product.makerWebAddress);
    CopyField(makerEmailAddress_, sizeof makerEmailAddress_, product.makerEmailAddress);

    IFX_TRACE("%s:%s", effectName_, CurrentTimeStamp());
    // The configurations must be parsed before CreateLines, which sizes the line lists from their
    // largest counts.
    ParseChannelConfigs(product.channelConfig);
    CreateLines();
    // Switched off in every build (core/MappingSwitch.cpp): no library is looked for.
    if (mappingEnabled_) OpenMappingConnection();
}

// The members own what they hold, so a constructor that fails frees it too;
// here it goes in the documented order.
IFxBase::~IFxBase() {
    graphics_.reset();
    resources_.reset();
    params_.DeleteAll();
    presets_.DeleteAll();
    inputLines_.DeleteAll();
    outputLines_.DeleteAll();
    sideChainLines_.DeleteAll();
    configs_.DeleteAll();
    // The connection is released only under the same flag that opened it in the constructor.
    if (mappingEnabled_) ReleaseMappingConnection(mappingConnection_);
    mappingConnection_ = nullptr;
}

// --- Defaults of the plug-in's virtual interface ---

void IFxBase::ParamChanged(int32_t index) {
    ILockGuard guard(lock_);
    if (mappingEnabled_) TellMappingParamChanged(mappingConnection_, index);
}

void IFxBase::ProcessWithSideChain(double** in, double** out, double**, int32_t frames) {
    ProcessAudio(in, out, frames);
}

void IFxBase::ProcessAudio(double** in, double** out, int32_t frames) {
    if (out == nullptr || frames <= 0) return;
    const int32_t outputs = NumOutputLines();
    // Only as many lines as both sides have are copied. With one input and two outputs, out[0]
    // gets in[0] and out[1] is zeroed; with no input array, every output is zeroed.
    const int32_t copied = in ? std::min(NumInputLines(), outputs) : 0;
    for (int32_t i = 0; i < outputs; ++i) {
        if (out[i] == nullptr) continue;
        if (i < copied && in[i] != nullptr) {
            // memmove tolerates overlapping buffers. Identical pointers skip the copy, since
            // in-place processing already leaves the input there.
            if (out[i] != in[i]) std::memmove(out[i], in[i], size_t(frames) * sizeof(double));
        } else {
            std::memset(out[i], 0, size_t(frames) * sizeof(double));
        }
    }
}

void IFxBase::EditorOpened() {}
void IFxBase::EditorClosing() {}
void IFxBase::IdleTick() {}

void IFxBase::ActiveChanged(bool) {
    // Waits for a block running on another thread to finish.
    ILockGuard guard(lock_);
}

void IFxBase::HandleMidiMessage(const ITimedMidiMessage* message) { EmitMidiMessage(message); }

bool IFxBase::NoteNameFor(int32_t, char* out) {
    // Clears the text so that a caller reading out finds an empty name along with false.
    if (out) out[0] = 0;
    return false;
}

void IFxBase::SetParameterFromGUI(int32_t index, double normalised, const ITextBuffer* displayText) {
    IFX_TRACE("%d:%f", index, normalised);
    ILockGuard guard(lock_);
    IFxParameter* param = ParamAt(index);
    if (param == nullptr) return;
    param->SetFromNormalized(normalised);
    // Without display text the parameter's text is emptied rather than left over from an earlier
    // change.
    if (displayText) {
        param->Text().CopyFrom(*displayText);
    } else {
        param->Text().Set("", 0);
    }
    // The host hears first, then the editor's controls, then the product.
    ReportParamToHost(index, normalised);
    if (graphics_) graphics_->DeliverRawParamValue(index, normalised);
    AnnounceParam(index);
}

void IFxBase::SampleRateChanged() {}
void IFxBase::BlockSizeChanged() {}
// hostId_ stays -1 until SetHostFields stores a host.
int32_t IFxBase::HostKind() { return hostId_; }
void IFxBase::Reserved48(void*) {}
void IFxBase::EditorDrawn(const IArea*) {}
bool IFxBase::EditorKeyDown(int32_t, int32_t) { return false; }

void IFxBase::BindGraphics(IFxEditor* graphics) {
    if (graphics == nullptr) return;
    // The editor is replaced, and the old one deleted, only when the pointer differs, so binding
    // the same editor twice keeps it alive.
    if (graphics_.get() != graphics) graphics_.reset(graphics);
    ILockGuard guard(lock_);
    // Sends each normalised value flagged true, whereas PushParamsToEditor sends Value() flagged
    // false.
    for (int32_t i = 0; i < NumParams(); ++i)
        graphics_->DeliverParamValue(i, true, ParamAt(i)->CurrentAsNormalized());
    graphics_->CreateSurfaces();
}

void IFxBase::ReportLatency(int32_t samples) { latency_ = samples; }

// --- Non-virtual ---

int32_t IFxBase::KindForCategoryWord(const char* word) {
    static const struct {
        const char* word;
        int32_t kind;
    } kCategories[] = {{"effect", kKindEffect}, {"instrument", kKindInstrument}, {"eq", kKindEq},
                       {"reverb", kKindReverb}, {"dynamics", kKindDynamics},     {"compressor", kKindDynamics}};
    // A null or unknown word gives kKindEffect. Matching ignores case, so "Compressor" gives
    // kKindDynamics.
    if (word == nullptr) return kKindEffect;
    for (const auto& category : kCategories)
        if (EqualsIgnoringCase(word, category.word)) return category.kind;
    return kKindEffect;
}

int32_t IFxBase::KindFromCategory() const { return KindForCategoryWord(ThisProduct().categoryWord); }

void IFxBase::PushParamsToEditor() {
    if (graphics_ == nullptr) return;
    for (int32_t i = 0; i < NumParams(); ++i) graphics_->DeliverParamValue(i, false, ParamAt(i)->Value());
}

int32_t IFxBase::DecimalVersion() const {
    // Bits 8 to 15 are the major number and the low byte the minor. For example, version_ 0x0102
    // gives 1*1000 + 2*100 = 1200.
    const int32_t major = (version_ >> 8) & 0xFF;
    const int32_t minor = version_ & 0xFF;
    return major * 1000 + minor * 100;
}
