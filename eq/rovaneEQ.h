#pragma once
// Tolvenar EQ: a six-band stereo equaliser with an output gain and a peak
// meter. The audio passes the high-pass, band 1 and band 2 (peaking), the
// high shelf, the low shelf and the low-pass, then the output gain, which
// glides at 180 dB per second; the meter reads the result. Each band is a
// pair of filters (left, right) that always get the same settings.
//
// The product derives from its build's wrapper (IFxWrapper) and never names
// a host format; each deliverable compiles it with its own wrapper.
//
// Threads: ProcessAudio runs on the host's audio thread under the instance
// lock (the wrappers' render paths hold it) and allocates nothing; ParamChanged takes the lock itself; construction runs on the
// thread that creates the instance.

#include <cstdint>

#include "IFxWrapper.h"
#include "editor/IFxLayoutResources.h"
#include "eq/CHighShelf.h"
#include "eq/CHighpass.h"
#include "eq/CLowShelf.h"
#include "eq/CLowpass.h"
#include "eq/CParametric.h"

class IGraphics;

class rovaneEQ : public IFxWrapper {
public:
    // Made from the resource folder with its layout document.
    using ResourcesClass = IFxLayoutResources;

    // Parameter indices, as the layout file defines them.
    enum Param : int32_t {
        kHighpassFrequency = 0,  // Hz; the high-pass is bypassed at 20 Hz or less
        kLowShelfFrequency,      // Hz
        kLowShelfGain,           // dB
        kBand1Frequency,         // Hz
        kBand1Gain,              // dB
        kBand1Q,
        kBand2Frequency,  // Hz
        kBand2Gain,       // dB
        kBand2Q,
        kLowpassFrequency,   // Hz; the low-pass is bypassed at 22000 Hz or more
        kHighShelfFrequency,  // Hz
        kHighShelfGain,       // dB
        kOutputGain,          // dB
        kParamCount
    };
    static constexpr double kHighpassOffAt = 20.0;
    static constexpr double kLowpassOffAt = 22000.0;
    // The output gain moves this far per second toward a new value, and
    // snaps to it once closer than kGainSnap.
    static constexpr double kGainSlewPerSecond = 180.0;
    static constexpr double kGainSnap = 0.1;
    // Metered samples between meter updates: 512 stereo frames.
    static constexpr int32_t kMeterInterval = 1024;
    static constexpr double kMeterFloor = 0.0001;  // -80 dB
    static constexpr double kMeterFall = 0.075;    // of the distance to the peak, per update

    // Builds the editor from the resources' layout document; shows a layout
    // or bitmap error in a message box and throws it on (the factory then
    // yields no instance). Takes ownership of resources in every case.
    explicit rovaneEQ(IFxResources* resources);
    ~rovaneEQ() override;

    // A change glides, but before the first block (see IFxBase.h).
    void ParamChanged(int32_t index) override;
    void ProcessAudio(double** inputs, double** outputs, int32_t frames) override;
    void SampleRateChanged() override;
    // The filters' and the output gain's glides end at their targets.
    void SettleGlides() override;
    // Filter memories and the meter start from silence.
    void ForgetSignal() override;

    // --- Read access (tests, tools) ---
    // The filter of a band (kHighpassFrequency, kBand1Frequency, ... name the
    // band by one of its parameters) for channel 0 or 1; null otherwise.
    const CFilter* BandFilter(int32_t param, int32_t channel) const;
    double OutputGain() const { return outputGain_; }
    double OutputGainTarget() const { return outputGainTarget_; }
    double MeterPeak() const { return meterPeak_; }
    double MeterLevel() const { return meterLevel_; }
    int32_t MeterCounter() const { return meterCounter_; }
    // The value the meter shows for a level: 1 at 0 dB, 0 at -60 dB.
    static double MeterValueForLevel(double level);

private:
    // Calls f on each of the twelve filters.
    template <typename F>
    void ForEachFilter(F f);
    // Runs the output gain over the lines, each from gain; returns the gain
    // reached.
    double ApplyOutputGain(double* const* lines, int32_t count, int32_t frames, double gain);
    // Every sample of a line after the output gain goes to the meter, in
    // order, a run at a time; the meter updates every kMeterInterval samples.
    void FeedMeterBlock(const double* samples, int32_t count);
    // Moves the level toward the peak, shows it, and starts a new peak.
    void UpdateMeter();

    IGraphics* graphics_ = nullptr;  // owned by the plug-in base once bound
    double meterPeak_ = 0.0;
    double meterLevel_ = 0.0;
    CParametric band1_[2];
    CParametric band2_[2];
    CLowpass lowpass_[2];
    CHighpass highpass_[2];
    CHighShelf highShelf_[2];
    CLowShelf lowShelf_[2];
    double outputGainTarget_ = 0.0;
    double outputGain_ = 0.0;
    int32_t meterCounter_ = 0;
};
