// tolvenar-eqreference: the equaliser's own render of a sine with band 1
// boosted, made by calling the product's operations directly (no effect
// record, no host, no module boundary). The VST 2 test host loads the state
// this writes into the equaliser module, renders the same sine through the
// record, and compares the two.
//
//   tolvenar-eqreference <installation folder> <state.bin> <render.bin>
//
// state.bin: the parameter state (one little-endian double per parameter),
// which the module's set-chunk request reads as a chunk without header.
// render.bin: the left output of 8 blocks of 512 frames of a 1 kHz sine at
// 0.5 and 44100 Hz, as doubles.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/IFxFactory.h"
#include "core/IStateChunk.h"
#include "eq/EqProduct.h"
#include "eq/rovaneEQ.h"
#include "platform/Platform.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kBlock = 512;
constexpr int32_t kBlocks = 8;

bool PointRegistryAt(const char* folder) {
#ifdef _WIN32
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, maker::kRegistryKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG status = RegSetValueExA(key, maker::kRegistryValueName, 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(folder), DWORD(std::strlen(folder) + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
#else
    platform::SetNativeRegistryString(platform::RegistryRoot::LocalMachine, maker::kRegistryKey,
                                      maker::kRegistryValueName, folder);
    return true;
#endif
}

bool WriteFile(const char* path, const void* data, size_t bytes) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool ok = std::fwrite(data, 1, bytes, file) == bytes;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tolvenar-eqreference <installation folder> <state.bin> <render.bin>\n");
        return 2;
    }
    if (!PointRegistryAt(argv[1])) {
        std::fprintf(stderr, "cannot point the registry at %s\n", argv[1]);
        return 1;
    }
    IFxFactory* factory = FindPlugFactory(eq_product::kProductCode);
    std::unique_ptr<IFxBase> base(factory ? factory->CreatePlug(0) : nullptr);
    rovaneEQ* eq = dynamic_cast<rovaneEQ*>(base.get());
    if (eq == nullptr) {
        std::fprintf(stderr, "the equaliser could not be made from %s\n", argv[1]);
        return 1;
    }

    // What a host does before it loads a state: open (every parameter
    // announced), the block size, activation.
    eq->AnnounceAllParams();
    eq->ChangeBlockSize(kBlock);
    eq->ActiveChanged(true);

    // Band 1 at 1 kHz, +12 dB; every other parameter as it is.
    eq->ParamAt(rovaneEQ::kBand1Frequency)->SetValue(1000.0);
    eq->ParamAt(rovaneEQ::kBand1Gain)->SetValue(12.0);
    IStateChunk state;
    if (!eq->SaveParams(&state) || eq->UnserializeParams(&state, 0) != state.Used()) {
        std::fprintf(stderr, "the state could not be saved and loaded\n");
        return 1;
    }

    std::vector<double> in(kBlock), left(kBlock), right(kBlock), render;
    double peakIn = 0.0, peakOut = 0.0;
    for (int32_t block = 0; block < kBlocks; ++block) {
        for (int32_t i = 0; i < kBlock; ++i) {
            in[size_t(i)] = 0.5 * std::sin(2.0 * kPi * 1000.0 * double(block * kBlock + i) / 44100.0);
            peakIn = std::max(peakIn, std::fabs(in[size_t(i)]));
        }
        double* ins[2] = {in.data(), in.data()};
        double* outs[2] = {left.data(), right.data()};
        eq->ProcessAudio(ins, outs, kBlock);
        for (double v : left) peakOut = std::max(peakOut, std::fabs(v));
        render.insert(render.end(), left.begin(), left.end());
    }
    // +12 dB at the band's centre is four times the level: a render that
    // shows no boost compares nothing.
    if (!(peakOut > 2.0 * peakIn)) {
        std::fprintf(stderr, "band 1 does not boost the sine (peak %g in, %g out)\n", peakIn, peakOut);
        return 1;
    }
    if (!WriteFile(argv[2], state.Data(), size_t(state.Used())) ||
        !WriteFile(argv[3], render.data(), render.size() * sizeof(double))) {
        std::fprintf(stderr, "cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    std::printf("equaliser reference: peak %.6f in, %.6f out\n", peakIn, peakOut);
    return 0;
}
