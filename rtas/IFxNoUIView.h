#pragma once
// The library view that carries the editor in the host's plug-in window: the
// host's draw requests become a redraw of the whole editor. Made by the
// "NoUIView" view creator (MakeNoUIView) that the group registers.
//
// Threads: the host's user-interface thread only.

#include "rtas/library/CCustomView.h"

class ITemplateCustomUI;

class IFxNoUIView : public CCustomView {
public:
    IFxNoUIView() = default;

    void DrawContents(const RTASRect& area) override { DrawArea(area.top, area.left, area.bottom, area.right); }
    void DrawUpdate(const RTASRect& area) override { DrawArea(area.top, area.left, area.bottom, area.right); }
    void DrawArea(int16_t top, int16_t left, int16_t bottom, int16_t right);

    // The custom UI the view forwards to; not owned (its process owns it).
    void SetCustomUI(ITemplateCustomUI* customUI) { customUI_ = customUI; }
    ITemplateCustomUI* CustomUI() const { return customUI_; }

private:
    ITemplateCustomUI* customUI_ = nullptr;
};

// The view creator registered under "NoUIView".
CCustomView* MakeNoUIView();
