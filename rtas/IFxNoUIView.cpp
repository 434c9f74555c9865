/*
 * Makes the editor's host view without throwing and turns each draw area, reordered to left, top,
 * right, bottom, into a redraw of its custom UI.
 */
#include "rtas/IFxNoUIView.h"

#include <new>

#include "rtas/ITemplateCustomUI.h"

CCustomView* MakeNoUIView() { return new (std::nothrow) IFxNoUIView(); }

void IFxNoUIView::DrawArea(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    if (customUI_ != nullptr) customUI_->Redraw(left, top, right, bottom);
}
