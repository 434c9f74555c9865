#pragma once
// The compressor's signal processing: a stereo-linked feed-forward compressor
// whose detector, attack and release model an analogue resistor-capacitor
// side chain. Input gain, output (make-up) gain and dry/wet mix glide per
// sample; threshold, ratio, attack, release and the release model take effect
// at once. Two channels of doubles are processed in place, and the output
// level and the smallest gain factor are handed to the editor every 512
// frames.
//
// Threads: everything is called under the owning plug-in's instance lock;
// Process and the meters run on the host's audio thread and neither allocate
// nor block. No lock of its own.

#include <cstdint>

class IFxEditor;
namespace comppass {
struct Channels;
struct Gains;
}  // namespace comppass

class CComp final {
public:
    static constexpr int32_t kCoefficientCount = 9;
    static constexpr int32_t kMeterInterval = 512;  // frames between meter deliveries
    static constexpr int32_t kLevelMeterIndex = 10;
    static constexpr int32_t kGainMeterIndex = 11;

    CComp();
    virtual ~CComp() = default;

    // Processes channels[0] and channels[1] in place. key, when not null, is
    // the detector signal in place of the channels. A null graphics skips the
    // meter delivery only. Audio thread.
    virtual void Process(double** channels, const double* key, int32_t frames, bool meterAfterGain,
                         IFxEditor* graphics);
    // A rate that is not a positive finite number is ignored.
    virtual void SetSampleRate(double hz);
    // The smallest gain factor applied since the last call (1: no reduction);
    // restarts the tracking and clears the processed flag.
    virtual double TakeMinGain();
    virtual bool HasProcessed() const;

    // Values are limited to the ranges reported below (not-a-number is
    // ignored); a changed value recomputes the coefficients.
    virtual void SetThreshold(double db);
    virtual void SetRatio(double ratio);
    virtual void SetAttack(double position);
    virtual void SetRelease(double value);
    virtual void SetOutputGain(double db);
    virtual void SetTwoStageRelease(bool on);
    virtual void SetBypass(bool on);
    virtual void SetAuxFlag(bool on);
    // Glide targets: input gain in dB (a non-finite value is ignored), mix
    // 0 dry to 1 processed (limited to that range).
    virtual void SetInputGain(double db);
    virtual void SetMix(double mix);
    // Ends the input gain, output gain and mix glides at their targets.
    void SettleGlides();
    // Forgets the signal: the side-chain stages, the meters and the smallest
    // gain start again as after construction.
    void ClearHistory();

    virtual double GetThreshold() const;
    virtual double GetRatio() const;
    virtual double GetAttack() const;
    virtual double GetRelease() const;
    virtual double GetOutputGain() const;  // the target
    virtual bool GetTwoStageRelease() const;
    virtual bool GetAuxFlag() const;
    virtual bool GetBypass() const;

    // Compared and stored after the same limiting as the single setters.
    virtual bool SettingsDiffer(double threshold, double ratio, double attack, double release, double outputGain,
                                bool twoStage) const;
    virtual void SetSettings(double threshold, double ratio, double attack, double release, double outputGain,
                             bool twoStage, bool force);

    // Gain in dB that the static curve gives a steady input of magnitude x.
    virtual double StaticGainDb(double x) const;
    virtual void Recalculate();
    // k, 1 - a, -a, release factor, slow charge, fast release, ratio scale,
    // threshold scale; the ninth slot is unused and reads 0.
    virtual void GetCoefficients(double out[kCoefficientCount]) const;

    virtual double MinThreshold() const;
    virtual double MaxThreshold() const;
    virtual double MinRatio() const;
    virtual double MaxRatio() const;
    virtual double MinAttack() const;
    virtual double MaxAttack() const;
    virtual double MinRelease() const;
    virtual double MaxRelease() const;
    virtual double MinOutputGain() const;
    virtual double MaxOutputGain() const;

    // Once per frame: limits the peak, and every kMeterInterval frames moves
    // the level meter and delivers both meters. Audio thread.
    virtual void UpdateMeters(IFxEditor* graphics);

    bool GetMeterAfterGain() const { return meterAfterGain_; }

    // Processing runs four frames at a time in AVX2 registers where the
    // processor has them (the default), else two at a time in SSE2 ones; the
    // same bits either way. false keeps it to SSE2 (tests compare the two).
    void UseAvx2(bool allowed);
    bool UsesAvx2() const;
    // Frames per group of the loops the last pass ran: 4 (AVX2) or 2 (SSE2);
    // 0 before the first pass. Lets tests see which loops really ran.
    int32_t LastPassLanes() const;

private:
    // Side-chain states that persist across blocks.
    struct SideChainState {
        double fast = 0;      // two-stage release: fast stage
        double slow = 0;      // two-stage release: slow stage
        double held = 0;      // one-stage release: held level
        double smoothed = 0;  // output of the attack smoothing
    };

    double AttackPole() const;
    // Limits value to range (not-a-number keeps the field) and recomputes the
    // coefficients when the field changes.
    void StoreLimited(double& field, double value, double low, double high);
    void DeliverMeters(IFxEditor* graphics);
    void CountMeterFrames(int32_t frames, IFxEditor* graphics);
    double GlideStep(double perSecond) const;
    void ProcessPass(double* left, double* right, const double* key, int32_t frames);
    template <bool kFour>
    void RunLoops(const comppass::Channels& channels, const comppass::Gains& gains);
    void RunLoopsAvx2(const comppass::Channels& channels, const comppass::Gains& gains);
    static bool FillGlide(double& current, double target, double step, double snap, int32_t frames,
                          double* values);
    static void ToFactors(double* values, int32_t frames);

    // Frames per processing pass (its scratch arrays live on the stack).
    static constexpr int32_t kPassFrames = 256;

    bool bypass_ = false;
    double sampleRate_ = 0;
    double threshold_ = -10;
    double ratio_ = 1.5;
    double attack_ = 0;
    double release_ = 0.1;
    double outputGainTarget_ = 0;
    bool twoStageRelease_ = false;
    bool auxFlag_ = false;
    bool meterAfterGain_ = true;
    double minGain_ = 1;
    bool processed_ = true;
    double inputGainTarget_ = 0;
    double inputGain_ = 0;
    double mixTarget_ = 0.5;
    double mix_ = 0.5;
    double outputGain_ = 0;
    double meterPeak_ = 0;
    double meterLevel_ = 0;
    int32_t meterCounter_ = 0;
    SideChainState state_;
    double coefficients_[kCoefficientCount] = {};
    bool useAvx2_ = false;
    int32_t lastPassLanes_ = 0;
};
