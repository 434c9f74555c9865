#pragma once
// The windowless raster editor of the tests, reading its bitmaps from a
// folder, with text drawn by FreeType and the DejaVu fonts where the Windows
// editor draws with GDI: close enough to judge layout and legibility in a
// native screenshot.

#include "tests/support/TestGraphics.h"

class ScreenshotGraphics : public TestGraphics {
public:
    ScreenshotGraphics(IFxBase* plug, int32_t width, int32_t height);
    ~ScreenshotGraphics() override;

    bool RenderText(ITextStyle* style, const char* text, const IArea* area) override;
    int32_t TextWidth(ITextStyle* style, const char* text) override;

private:
    void* library_ = nullptr;
    void* regular_ = nullptr;
    void* bold_ = nullptr;
};
