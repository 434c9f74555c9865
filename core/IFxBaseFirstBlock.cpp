// The first-block rule of the plug-in base (see IFxBase.h): every change is
// announced here, and here the glides settle while no block has run.
#include "core/IFxBase.h"

void IFxBase::AnnounceParam(int32_t index) {
    ILockGuard guard(lock_);
    ParamChanged(index);
    if (beforeFirstBlock_) SettleGlides();
}

void IFxBase::AnnounceSampleRate(double rate) {
    ILockGuard guard(lock_);
    sampleRate_ = rate;
    SampleRateChanged();
    if (beforeFirstBlock_) SettleGlides();
}

void IFxBase::AnnounceAllParams() {
    for (int32_t i = 0; i < NumParams(); ++i) AnnounceParam(i);
    ResetProcessing();
}

void IFxBase::ResetProcessing() {
    // Waits for a block running on another thread to finish.
    ILockGuard guard(lock_);
    if (loadingParams_) return;
    ForgetSignal();
    SettleGlides();
    beforeFirstBlock_ = true;
}

void IFxBase::SettleGlides() {}
void IFxBase::ForgetSignal() {}
