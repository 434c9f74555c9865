#pragma once
// An invisible area that opens a web address when pressed, and a backup
// address when the first cannot be opened. Bound to no parameter. The error
// message is handed to the editor only as the caption of message boxes the
// opening never raises (it asks no question and reports no failure).
//
// Threads: GUI thread.

#include "editor/IControl.h"

class IURLControl : public IControl {
public:
    static constexpr int32_t kUrlSize = 256;       // 255 characters and the terminator
    static constexpr int32_t kMessageSize = 1024;  // 1023 characters and the terminator

    // Null or empty texts leave their field empty; longer ones are cut.
    IURLControl(IFxBase* plug, const IArea& area, const char* url, const char* backupUrl, const char* errorMessage);

    // Draws nothing.
    bool Render(IGraphics* graphics) override;
    // Any button: the url, then the backup url if the url did not open.
    void PressAction(int32_t x, int32_t y, const IMouseKeys* keys) override;

    const char* Url() const { return url_; }
    const char* BackupUrl() const { return backupUrl_; }
    const char* ErrorMessage() const { return errorMessage_; }

private:
    char url_[kUrlSize] = {0};
    char backupUrl_[kUrlSize] = {0};
    char errorMessage_[kMessageSize] = {0};
};
