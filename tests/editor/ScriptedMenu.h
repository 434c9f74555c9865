#pragma once
// The editor of every build with value menus that pick what the test says:
// each menu shown is logged with its items, and its Track answers the pick
// the log holds (0: dismissed). Nothing waits on a person.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ITextBuffer.h"
#include "editor/IGraphicsWin.h"
#include "editor/PopupMenu.h"

struct MenuLog {
    std::vector<std::vector<std::string>> menus;  // the items of every menu shown
    int32_t deleted = 0;
    int32_t pick = 0;  // 0: dismissed
};

class ScriptedMenu : public PopupMenu {
public:
    explicit ScriptedMenu(MenuLog* log) : log_(log) { log_->menus.emplace_back(); }
    ~ScriptedMenu() override { ++log_->deleted; }
    bool AddItem(const ITextBuffer* text, bool checked) override {
        EXPECT_FALSE(checked);
        log_->menus.back().push_back(text ? text->Get() : "(null)");
        return true;
    }
    int32_t Track(HWND) override { return log_->pick; }
    void Clear() override { log_->menus.back().clear(); }

private:
    MenuLog* log_;
};

class ScriptedEditor : public IGraphicsWin {
public:
    ScriptedEditor(IFxBase* plug, MenuLog* log, int32_t width = 100, int32_t height = 100)
        : IGraphicsWin(plug, width, height), log_(log) {}
    PopupMenu* NewPopupMenu() override { return new ScriptedMenu(log_); }

private:
    MenuLog* log_;
};
