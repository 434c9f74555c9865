#pragma once
// Small helpers for the layout loader tests: XML snippets parsed into
// elements, layout files and PNGs in a temporary folder, and the text of the
// runtime error an action raises.

#include <memory>
#include <stdexcept>
#include <string>

#include <tinyxml.h>

#include "editor/IFxXML.h"
#include "tests/editor/PngFolder.h"

// The text of the std::runtime_error that action raises, or "no error".
template <typename Action>
std::string ErrorOf(Action action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// Parses XML snippets and keeps them alive for the test's lifetime.
class Snippets {
public:
    // The root element of text; null (and a test failure) when it does not parse.
    const TiXmlElement* Parse(const std::string& text);

private:
    std::vector<std::unique_ptr<TiXmlDocument>> documents_;
};

// A temporary folder with a layout file and the PNGs it names.
class LayoutFolder : public PngFolder {
public:
    // Writes name with text and loads it as a layout document.
    std::unique_ptr<IFxXML> Load(const std::string& text, const std::string& name = "layout.xml");
    std::string FilePath(const std::string& name) const { return Path() + "/" + name; }
    // A PNG of width x height in one colour.
    bool WriteSolidPng(const std::string& name, int32_t width, int32_t height, uint32_t pixel = 0xFF336699);
};
