/*
 * A Win32 popup menu handle: AddItem appends items whose command IDs count up from 1, Track shows
 * the menu at the cursor and returns the chosen ID, and Clear replaces the menu with an empty one.
 */
#include "editor/win32/Win32PopupMenu.h"

#include "core/ITextBuffer.h"

Win32PopupMenu::Win32PopupMenu() : menu_(CreatePopupMenu()) {}

Win32PopupMenu::~Win32PopupMenu() {
    if (menu_ != nullptr) DestroyMenu(menu_);
}

bool Win32PopupMenu::AddItem(const ITextBuffer* text, bool checked) {
    if (menu_ == nullptr) return false;
    const int count = GetMenuItemCount(menu_);
    if (count < 0) return false;
    const UINT flags = MF_BYPOSITION | MF_STRING | (checked ? MF_CHECKED : 0u);
    // IDs start at 1, so 0 stays free for Track's nothing-chosen result.
    return AppendMenuA(menu_, flags, UINT_PTR(count + 1), text ? text->Get() : "") != FALSE;
}

int32_t Win32PopupMenu::Track(HWND owner) {
    if (menu_ == nullptr) return 0;
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    // With TPM_RETURNCMD the call returns the chosen item's ID, or 0 when the menu is dismissed.
    return int32_t(TrackPopupMenu(menu_, TPM_RETURNCMD, cursor.x, cursor.y, 0, owner, nullptr));
}

void Win32PopupMenu::Clear() {
    if (menu_ != nullptr) DestroyMenu(menu_);
    menu_ = CreatePopupMenu();
}
