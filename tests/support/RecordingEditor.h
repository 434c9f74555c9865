#pragma once
// An editor for tests that only need the plug-in's side of value delivery:
// it records every call the core makes into an editor, in order, without
// any drawing code, so core and DSP tests link without the editor library.
//
//   std::vector<std::string> log;
//   TestPlug plug(2);
//   plug.BindGraphics(new RecordingEditor(&log));   // the plug-in owns it
//   // log: "value 0 normalised 0.000000", "value 1 normalised 0.000000", "surfaces"
//
// Recording allocates: use it on one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "core/IFxEditor.h"

class RecordingEditor : public IFxEditor {
public:
    struct Delivery {
        int32_t index;
        bool normalised;
        bool raw;
        double value;
    };

    // log, when given, receives one line per call (it may be shared with a
    // TestPlug's events to see the order of everything); deleted, when
    // given, becomes true when the editor is deleted.
    explicit RecordingEditor(std::vector<std::string>* log = nullptr, bool* deleted = nullptr)
        : log_(log), deleted_(deleted) {}
    ~RecordingEditor() override {
        if (deleted_) *deleted_ = true;
    }

    std::vector<Delivery> deliveries;
    int32_t surfaceCreations = 0;

    void DeliverParamValue(int32_t index, bool normalised, double value) override {
        deliveries.push_back(Delivery{index, normalised, false, value});
        Log("value " + std::to_string(index) + (normalised ? " normalised " : " real ") + std::to_string(value));
    }
    void DeliverRawParamValue(int32_t index, double value) override {
        deliveries.push_back(Delivery{index, true, true, value});
        Log("raw " + std::to_string(index) + " " + std::to_string(value));
    }
    void CreateSurfaces() override {
        ++surfaceCreations;
        Log("surfaces");
    }

private:
    void Log(const std::string& line) {
        if (log_) log_->push_back(line);
    }

    std::vector<std::string>* log_;
    bool* deleted_;
};
