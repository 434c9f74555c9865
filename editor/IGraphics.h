#pragma once
// PLACEHOLDER: the editor's drawing surface. Only what the plug-in base calls
// is declared here for now; the full class replaces this file.

#include <cstdint>

class IFxBase;

class IGraphics {
public:
    IGraphics(IFxBase* plug, int32_t width, int32_t height) : plug_(plug), width_(width), height_(height) {}
    virtual ~IGraphics() {}

    virtual void CreateSurfaces() = 0;

    void DeliverParamValue(int32_t index, bool normalised, double value);
    void DeliverRawParamValue(int32_t index, double value);

protected:
    IFxBase* plug_;
    int32_t width_;
    int32_t height_;
};
