#pragma once
// Tolvenar Compressor: the stereo-linked compressor (CComp) with its nine
// parameters, an output level meter and a gain-reduction meter. Parameter 7
// chooses what the level meter reads (the processed output, or the input
// after the input gain) and hides the editor's controls bound to index 9
// while it is above 0.
//
// The product derives from its build's wrapper (IFxWrapper) and never names
// a host format; each deliverable compiles it with its own wrapper.
//
// Threads: ProcessAudio runs on the host's audio thread under the instance
// lock (the wrappers' render paths hold it), and with it CComp's meter
// deliveries; ParamChanged takes the lock itself; construction runs on the
// thread that creates the instance.

#include <cstdint>

#include "IFxWrapper.h"
#include "editor/IFxLayoutResources.h"
#include "compressor/CComp.h"

class IGraphics;

class rovane : public IFxWrapper {
public:
    // Made from the resource folder with its layout document.
    using ResourcesClass = IFxLayoutResources;

    // Parameter indices, as the layout file defines them.
    enum Param : int32_t {
        kInputGain = 0,     // dB
        kThreshold,         // dB
        kRatio,
        kAttack,            // 0 to 1
        kRelease,           // 0.1 to 4
        kTwoStageRelease,   // switch
        kOutputGain,        // dB
        kMeterSource,       // switch: the level meter reads the output (on) or the input (off)
        kMix,               // 0 dry to 1 processed
        kParamCount
    };

    // Builds the editor from the resources' layout document; shows a layout
    // or bitmap error in a message box and throws it on (the factory then
    // yields no instance). Takes ownership of resources in every case.
    explicit rovane(IFxResources* resources);
    ~rovane() override;

    // A change of the input gain, output gain or mix glides, but before the
    // first block (see IFxBase.h).
    void ParamChanged(int32_t index) override;
    void ProcessAudio(double** inputs, double** outputs, int32_t frames) override;
    void SampleRateChanged() override;
    // The input gain, output gain and mix end their glides.
    void SettleGlides() override;
    // The side chain, release stages and meters start from silence.
    void ForgetSignal() override;

    // --- Read access (tests, tools) ---
    const CComp& Compressor() const { return compressor_; }
    bool MeterAfterGain() const { return meterAfterGain_; }

private:
    IGraphics* graphics_ = nullptr;  // owned by the plug-in base once bound
    CComp compressor_;
    bool meterAfterGain_ = true;
};
