// The plug-in's side of the controller-mapping service. The connection is off
// in every build; these answers are what a client library would read.
#include <cstdio>

#include "core/IBounded.h"
#include "core/IFxBase.h"
#include "core/MappingClient.h"

// Last step of construction, only while mapping is switched on. The library
// may call back into the client while it connects and starts; see WriteParam.
void IFxBase::OpenMappingConnection() {
    mappingStarting_ = true;
    mappingConnection_ = ConnectMappingClient(this, nullptr);
    StartMappingConnection(mappingConnection_);
    mappingStarting_ = false;
}

// --- Surmelo::Client ---

void IFxBase::WriteEffectName(char* out) { CopyField(out, kNameSize, effectName_); }

void IFxBase::WriteMakerName(char* out) { CopyField(out, kNameSize, makerName_); }

void IFxBase::WriteEffectKind(char* out) { CopyField(out, kNameSize, kind_ == kKindInstrument ? "Inst" : "FX"); }

IFxGuid IFxBase::PluginGuid() { return mappingId_; }

void IFxBase::WriteFullName(char* out) {
    if (out) std::snprintf(out, 2 * kNameSize + 4, "%s - %s", makerName_, effectName_);
}

void IFxBase::WriteInstanceName(char* out) { WriteEffectName(out); }

void IFxBase::Reserved7(void*) {}

int32_t IFxBase::ParamCount() { return NumParams(); }

bool IFxBase::DescribeParam(int32_t index, IMappingParamInfo* out) {
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr || out == nullptr) return false;
    CopyField(out->name, sizeof out->name, param->Name());
    out->minimum = TruncateToInt32(param->Min());
    out->maximum = TruncateToInt32(param->Max());
    out->step = TruncateToInt32(param->Step());
    return true;
}

float IFxBase::ReadParam(int32_t index, char* text) {
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr) return 0.0f;
    if (text) param->FormatValue(param->Value(), text, kNameSize);
    return float(param->CurrentAsNormalized());
}

void IFxBase::WriteParam(int32_t index, float normalised) {
    // While the base constructor starts the connection, the host-facing
    // operations do not exist yet and the layout has not defined the
    // parameters: a value written then would reach nobody, so it is ignored.
    if (mappingStarting_) return;
    IFxParameter* param = ParamAt(index);
    if (param == nullptr) return;
    param->SetFromNormalized(normalised);
    if (graphics_) graphics_->DeliverParamValue(index, true, normalised);
    ReportParamToHost(index, normalised);
    AnnounceParam(index);
}

Surmelo::Connection* IFxBase::ActiveConnection() { return mappingEnabled_ ? mappingConnection_ : nullptr; }

int32_t IFxBase::ParamStepKind(int32_t index) {
    const IFxParameter* param = ParamAt(index);
    if (param == nullptr || param->GetType() == IFxParameter::kTypeNone) return 0;
    if (param->GetType() == IFxParameter::kTypeBool) return 2;
    if (param->Step() == 0.0) return 1;
    return TruncateToInt32((param->Max() - param->Min()) / param->Step()) == 1 ? 2 : 1;
}

