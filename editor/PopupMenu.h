#pragma once
// A popup menu: items added in order and numbered from 1, shown at the mouse
// until the person picks one or dismisses it. IGraphics::NewPopupMenu makes
// the Windows one (Win32PopupMenu); the caller owns it.
//
// Threads: GUI thread. Track is modal: it runs a message loop of its own and
// returns only when the menu has closed.

#include "editor/IWindowTypes.h"

class ITextBuffer;

class PopupMenu {
public:
    virtual ~PopupMenu() = default;
    // Appends an item; an empty or null text gives a blank item. False when
    // the item could not be added.
    virtual bool AddItem(const ITextBuffer* text, bool checked) = 0;
    // The chosen item's number (from 1), 0 when the menu was dismissed.
    virtual int32_t Track(HWND owner) = 0;
    // Removes every item.
    virtual void Clear() = 0;
};
