#pragma once
// The resource folder with the product's layout document, loaded from it at
// creation. When the document cannot be read (no installation folder, a
// layout name that is not a plain file name, a missing or damaged file) it
// is one that reports why, and the product's construction shows that text.
//
// Threads: created on the thread that creates the plug-in.

#include <memory>
#include <string>

#include "core/IFxResources.h"

class IFxXML;

class IFxLayoutResources : public IFxResources {
public:
    IFxLayoutResources(const char* registryKey, const char* registryValueName, const char* layoutFileName);
    ~IFxLayoutResources() override;

    // The layout document; never null.
    IFxXML* LayoutDocument() override;
    // Where the layout document was read from; empty when it was not.
    const std::string& LayoutPath() const { return layoutPath_; }

private:
    std::string layoutPath_;
    std::unique_ptr<IFxXML> layout_;
};
