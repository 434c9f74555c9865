#pragma once
// Host controls of the plug-in library. A process adds one control per value
// the host may show, automate and save; the library numbers them from 1 in
// the order they are added. A continuous control carries a signed 32-bit raw
// value spread evenly over its real range; a discrete one carries a value
// 0..count-1.
//
// A process may give a control a text supplier: the host then shows what a
// raw value means to the plug-in (a frequency on a logarithmic law, a
// switch's name for its state) instead of the library's own text.
//
// Threads: values are stored from host threads and read on the audio thread
// (the master bypass); the raw value is atomic so a read never tears. Texts
// are asked for on the host's user-interface thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Texts of a control's raw values, supplied by the process that made it.
class CPluginControlText {
public:
    virtual ~CPluginControlText() = default;
    // Writes the text of raw, at most outSize (> 0) bytes with the
    // terminator, and returns true; false leaves the text to the library.
    virtual bool FormatRaw(int32_t raw, char* out, int32_t outSize) const = 0;
};

class CPluginControl {
public:
    CPluginControl(uint32_t id, const char* nameList, bool automatable);
    virtual ~CPluginControl();
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    virtual bool IsContinuous() const = 0;
    virtual int32_t DefaultRaw() const = 0;
    // A raw value as the control can hold it (discrete values are limited to
    // their range).
    virtual int32_t LimitRaw(int32_t raw) const = 0;
    // The library's text for a raw value, at most outSize bytes with the
    // terminator.
    virtual void FormatRaw(int32_t raw, char* out, int32_t outSize) const = 0;

    // The text the host shows for a raw value: the supplier's when there is
    // one and it answers, else the library's (FormatRaw).
    void HostText(int32_t raw, char* out, int32_t outSize) const;
    // Replaces the supplier; null returns the control to the library's texts.
    void SetTextSupplier(std::unique_ptr<CPluginControlText> supplier) { textSupplier_ = std::move(supplier); }

    uint32_t Id() const { return id_; }
    // The full name, then shorter forms, separated by line feeds.
    const char* NameList() const { return nameList_.c_str(); }
    bool IsAutomatable() const { return automatable_; }
    int32_t Raw() const { return raw_.load(std::memory_order_relaxed); }
    void StoreRaw(int32_t raw) { raw_.store(LimitRaw(raw), std::memory_order_relaxed); }

private:
    uint32_t id_;
    std::string nameList_;
    bool automatable_;
    std::atomic<int32_t> raw_{0};
    std::unique_ptr<CPluginControlText> textSupplier_;
};

// A control whose raw value spans a real range: raw -2147483648 is the
// minimum, 2147483647 the maximum.
class CPluginControl_Continuous : public CPluginControl {
public:
    CPluginControl_Continuous(uint32_t id, const char* nameList, double minimum, double maximum, bool automatable);

    bool IsContinuous() const override { return true; }
    int32_t LimitRaw(int32_t raw) const override { return raw; }
    void FormatRaw(int32_t raw, char* out, int32_t outSize) const override;
    // The library's text for a real value.
    virtual void FormatReal(double value, char* out, int32_t outSize) const;

    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    // min + (max - min) * (raw + 2147483648) / 4294967295.
    double RealFromRaw(int32_t raw) const;
    // The inverse, rounded to the nearest raw value; the value is first
    // limited to the range (between min and max, whichever is larger). A
    // range of zero width and NaN give the lowest raw value.
    int32_t RawFromReal(double value) const;

private:
    double minimum_;
    double maximum_;
};

// A continuous control with an even (linear) law, shown with the library's
// unit-prefix display ("2.50 k", "-6.00 m"), or with plain decimals.
class CPluginControl_Linear : public CPluginControl_Continuous {
public:
    enum Display { kPrefixDisplay, kPlainDisplay };

    CPluginControl_Linear(uint32_t id, const char* nameList, double minimum, double maximum, double step,
                          double defaultValue, bool automatable, Display display = kPrefixDisplay);

    int32_t DefaultRaw() const override { return defaultRaw_; }
    void FormatReal(double value, char* out, int32_t outSize) const override;
    double Step() const { return step_; }

private:
    double step_;
    int32_t defaultRaw_;
    Display display_;
};

// A control with valueCount values 0..valueCount-1.
class CPluginControl_Discrete : public CPluginControl {
public:
    CPluginControl_Discrete(uint32_t id, const char* nameList, int32_t valueCount, int32_t defaultValue,
                            bool automatable);

    bool IsContinuous() const override { return false; }
    int32_t DefaultRaw() const override { return defaultValue_; }
    int32_t LimitRaw(int32_t raw) const override;
    void FormatRaw(int32_t raw, char* out, int32_t outSize) const override;
    int32_t ValueCount() const { return valueCount_; }

private:
    int32_t valueCount_;
    int32_t defaultValue_;
};

// An on/off control (0 off, 1 on) with the library's texts "off" and "on".
class CPluginControl_OnOff : public CPluginControl_Discrete {
public:
    CPluginControl_OnOff(uint32_t id, const char* nameList, bool defaultOn, bool automatable);

    void FormatRaw(int32_t raw, char* out, int32_t outSize) const override;
};
