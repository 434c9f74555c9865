/*
 * Implements the base view's bounds and do-nothing drawing, and the container that makes sub-views
 * by creator name, owns them and passes each draw request to them in the order they were added.
 */
#include "rtas/library/CCustomView.h"

#include <cstdio>
#include <cstring>

#include "rtas/library/CEffectGroup.h"

CCustomView::~CCustomView() = default;

void CCustomView::DrawContents(const RTASRect&) {}
void CCustomView::DrawUpdate(const RTASRect&) {}

void CCustomView::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

CNoResourceView::~CNoResourceView() = default;

bool CNoResourceView::CreatorName(const char* descriptor, char* out, int32_t outSize) {
    // Only descriptors starting with '!' are accepted; for "!NoUIView[('ID')]" the name is
    // "NoUIView".
    if (descriptor == nullptr || out == nullptr || outSize <= 0 || descriptor[0] != '!') return false;
    const char* name = descriptor + 1;
    const char* end = std::strchr(name, '[');
    // Without '[' the whole rest of the string is the name.
    const size_t length = end != nullptr ? size_t(end - name) : std::strlen(name);
    // An empty name ("!" or "![x]") is refused, as is one that leaves no room for the terminator:
    // with 64 bytes at most 63 characters fit.
    if (length == 0 || length >= size_t(outSize)) return false;
    // An opening '[' needs a ']' somewhere after it.
    if (end != nullptr && std::strchr(end, ']') == nullptr) return false;
    std::memcpy(out, name, length);
    out[length] = '\0';
    return true;
}

CCustomView* CNoResourceView::AddSubView(const char* descriptor, int32_t x, int32_t y, int32_t width, int32_t height) {
    char name[64];
    const CEffectGroup* group = CurrentGroup();
    if (group == nullptr || !CreatorName(descriptor, name, sizeof name)) return nullptr;
    // Held in a unique_ptr at once, so the view is deleted if it never reaches subViews_.
    std::unique_ptr<CCustomView> view(group->CreateView(name));
    if (!view) return nullptr;
    view->SetBounds(x, y, width, height);
    subViews_.push_back(std::move(view));
    // The returned pointer stays valid while the container lives, because moving unique_ptrs in
    // the vector does not move the views.
    return subViews_.back().get();
}

CCustomView* CNoResourceView::SubViewAt(int32_t index) const {
    if (index < 0 || index >= int32_t(subViews_.size())) return nullptr;
    return subViews_[size_t(index)].get();
}

void CNoResourceView::DrawContents(const RTASRect& area) {
    for (auto& view : subViews_) view->DrawContents(area);
}

void CNoResourceView::DrawUpdate(const RTASRect& area) {
    for (auto& view : subViews_) view->DrawUpdate(area);
}
