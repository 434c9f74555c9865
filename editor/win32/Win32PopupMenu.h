#pragma once
// The Windows popup menu: a menu handle from CreatePopupMenu, destroyed with
// the object, shown with TrackPopupMenu at the cursor.

#include <cstdint>

#include "editor/PopupMenu.h"

class Win32PopupMenu : public PopupMenu {
public:
    Win32PopupMenu();
    ~Win32PopupMenu() override;
    Win32PopupMenu(const Win32PopupMenu&) = delete;
    Win32PopupMenu& operator=(const Win32PopupMenu&) = delete;

    bool AddItem(const ITextBuffer* text, bool checked) override;
    int32_t Track(HWND owner) override;
    void Clear() override;

    HMENU Handle() const { return menu_; }

private:
    HMENU menu_;
};
