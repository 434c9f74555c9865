// A fixed number of mutated layout files through the layout loader, for the
// builds without libFuzzer (the sanitizer build runs it under address and
// undefined-behaviour checks). Seeds are the shipped layout files; each
// input is a seed with a few mutations from a seeded generator: byte
// changes, deletions, repeats of a piece, and words of the layout language
// dropped in. The run is the same every time.
//
//   layout_mutation_run <resource folder> <inputs per seed>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/LayoutFuzz.h"

namespace {

const char* const kWords[] = {
    "<control class=\"IKnobMultiControl\" x=\"1\" y=\"2\" direction=\"Vertical\" gearing=\"0\">",
    "<group_control class=\"IGroupControlSwitch\" x=\"0\" y=\"0\" w=\"9\" h=\"9\">", "<group>", "</group>",
    "<param_binding id=\"-1\" offset_id=\"0\" offset_stride=\"-1\"><index id=\"99\"/></param_binding>",
    "<resource fn=\"vu.png\" stacks=\"61\" stack_direction=\"Horizontal\"/>", "<target_area x=\"0\" y=\"0\" w=\"1\" h=\"1\"/>",
    "<display value=\"nan\" name=\"x\"/>", "<values><point x=\"0\" y=\"1e308\"/></values>",
    "<values><point x=\"-0.708\" y=\"0\"/><point x=\"2\" y=\"5\"/></values>", "law=\"exp\"", "law=\"discrete\"",
    "type=\"enum\"", "type=\"int\"", "min=\"-2147483648\"", "max=\"2147483647\"", "step=\"1e-300\"", "num_buttons=\"255\"",
    "stacks=\"-1\"", "hue=\"1e9\" hue_saturation=\"-7\" hue_value=\"3\"", "read_only=\"\"", "w=\"99999999\"",
    "length=\"0\"", "outer_radius=\"-5\"", "min_angle=\"1e300\"", "IRadioButtonsControl", "IFaderControl",
    "IKnobRotatingMaskControl", "IBitmapOverlayControl", "IKnobLineControl", "IKnobRotaterControl", "IMeterControl",
    "IGroupControl", "\"", "<", ">", "/>", "&amp;", "<!--", "-->", "<![CDATA[", "]]>"};

struct Random {
    uint32_t state;
    uint32_t Next(uint32_t bound) {
        state = state * 1664525u + 1013904223u;
        return bound ? (state >> 8) % bound : 0;
    }
};

std::string Mutate(std::string text, Random* random) {
    const uint32_t steps = 1 + random->Next(4);
    for (uint32_t s = 0; s < steps; ++s) {
        const size_t at = text.empty() ? 0 : random->Next(uint32_t(text.size()));
        switch (random->Next(5)) {
            case 0:  // change a byte
                if (!text.empty()) text[at] = char(random->Next(256));
                break;
            case 1:  // delete a piece
                text.erase(at, random->Next(64));
                break;
            case 2: {  // repeat a piece
                const std::string piece = text.substr(at, random->Next(200));
                text.insert(random->Next(uint32_t(text.size() + 1)), piece);
                break;
            }
            case 3:  // a word of the layout language
                text.insert(at, kWords[random->Next(sizeof kWords / sizeof kWords[0])]);
                break;
            default: {  // a digit string where a number stood
                const size_t digit = text.find_first_of("0123456789", at);
                if (digit != std::string::npos) text.insert(digit, std::to_string(int32_t(random->Next(0xFFFFFFFFu))));
                break;
            }
        }
    }
    return text;
}

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return bool(in) && !text->empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <resource folder> <inputs per seed>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int inputs = std::atoi(argv[2]);
    SetLayoutFuzzImageFolder(folder.c_str());
    int run = 0;
    for (const char* seedName : {"rovaneEQ.xml", "rovane.xml"}) {
        std::string seed;
        if (!ReadFile(folder + "/" + seedName, &seed)) {
            std::fprintf(stderr, "cannot read the seed %s/%s\n", folder.c_str(), seedName);
            return 1;
        }
        RunLayoutInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size(), true);
        Random random{uint32_t(seed.size())};
        for (int i = 0; i < inputs; ++i, ++run) {
            const std::string input = Mutate(seed, &random);
            RunLayoutInput(reinterpret_cast<const uint8_t*>(input.data()), input.size(), i % 8 == 0);
        }
    }
    std::printf("%d passed, 0 failed\n", run + 2);
    return 0;
}
