#pragma once
// Views of the plug-in library: what the host shows in its plug-in window.
// A process builds a view tree for its editor (CEffectProcess::MakeHostView);
// the library owns the tree from then on, forwards the host's draw requests
// into it and deletes it when the host closes the view.
//
// CCustomView is the base of every view and of views a plug-in defines; its
// two drawing operations do nothing. CNoResourceView is a container that
// needs no resource-file layout: its sub-views are made by name through the
// view creators the group registered.
//
// Threads: the host's user-interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "rtas/library/PlugInInterface.h"

class CCustomView {
public:
    CCustomView() = default;
    virtual ~CCustomView();
    CCustomView(const CCustomView&) = delete;
    CCustomView& operator=(const CCustomView&) = delete;

    // The host asks the view to draw an area, and to redraw an area that
    // changed. Both do nothing here.
    virtual void DrawContents(const RTASRect& area);
    virtual void DrawUpdate(const RTASRect& area);

    void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t X() const { return x_; }
    int32_t Y() const { return y_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Whether the view is shown in a host window.
    void SetAttached(bool attached) { attached_ = attached; }
    bool Attached() const { return attached_; }

private:
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool attached_ = false;
};

class CNoResourceView : public CCustomView {
public:
    CNoResourceView() = default;
    ~CNoResourceView() override;

    void SetSize(int32_t width, int32_t height) { SetBounds(X(), Y(), width, height); }
    // Makes a sub-view from a descriptor "!Name[('ID')]" with the creator the
    // group registered under Name, places it and keeps it. Null when the
    // descriptor is malformed or names no creator.
    CCustomView* AddSubView(const char* descriptor, int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t NumSubViews() const { return int32_t(subViews_.size()); }
    CCustomView* SubViewAt(int32_t index) const;

    // Forwarded to every sub-view.
    void DrawContents(const RTASRect& area) override;
    void DrawUpdate(const RTASRect& area) override;

    // The creator name of a descriptor "!Name[...]" into out (outSize bytes);
    // false when the descriptor is not of that form.
    static bool CreatorName(const char* descriptor, char* out, int32_t outSize);

private:
    std::vector<std::unique_ptr<CCustomView>> subViews_;
};

// A view creator registered with the group (CEffectGroup::RegisterViewCreator).
using ViewCreator = CCustomView* (*)();
