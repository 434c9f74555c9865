/*
 * Snippets parses text into documents it owns, so the elements it returns stay valid, and
 * LayoutFolder writes files into its temporary folder before it loads them or fills PNGs.
 */
#include "tests/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

const TiXmlElement* Snippets::Parse(const std::string& text) {
    documents_.push_back(std::make_unique<TiXmlDocument>());
    documents_.back()->Parse(text.c_str());
    EXPECT_FALSE(documents_.back()->Error()) << text;
    return documents_.back()->RootElement();
}

std::unique_ptr<IFxXML> LayoutFolder::Load(const std::string& text, const std::string& name) {
    EXPECT_TRUE(WriteBytes(name, text));
    return std::make_unique<IFxXML>(FilePath(name).c_str());
}

bool LayoutFolder::WriteSolidPng(const std::string& name, int32_t width, int32_t height, uint32_t pixel) {
    // Widening to size_t before multiplying keeps int32_t from overflowing: 3 by 2 gives six
    // copies of pixel.
    return WritePng(name, width, height, std::vector<uint32_t>(size_t(width) * size_t(height), pixel));
}
