// tolvenar-vsthost: a small VST 2 host for tests. It loads one plug-in module
// as a host does and runs every check on it (see HostSession.h); each failure
// is printed with the request that caused it. Exit code 0 when all passed.
//
//   tolvenar-vsthost32.exe <module.dll> [--name "Tolvenar EQ"] [--id tveq]
//       [--params N] [--screenshot editor.png] [--install-dir C:\Path]
//       [--instances 1000] [--drag x0 y0 x1 y1]
//       [--render-chunk state.bin --reference render.bin ...] [--render-out sine.bin] [--mapping-trap folder]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/vsthost/HostSession.h"
#include "tools/hostsupport/MappingTrap.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: tolvenar-vsthost <module.dll> [--name text] [--vendor text] [--id code] [--params n]\n"
                 "       [--screenshot file.png] [--install-dir folder] [--instances n]\n"
                 "       [--drag x0 y0 x1 y1] [--render-chunk file --reference file ...] [--render-out file]\n"
                 "       [--mapping-trap folder]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    HostOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* value = nullptr;
        if (arg == "--drag") {
            if (i + 4 >= argc) return Usage();
            options.drag = true;
            options.dragFrom[0] = std::atoi(argv[++i]);
            options.dragFrom[1] = std::atoi(argv[++i]);
            options.dragTo[0] = std::atoi(argv[++i]);
            options.dragTo[1] = std::atoi(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            if ((value = next()) == nullptr) return Usage();
            if (arg == "--name") options.expectName = value;
            else if (arg == "--vendor") options.expectVendor = value;
            else if (arg == "--id") options.expectId = value;
            else if (arg == "--params") options.expectParams = std::atoi(value);
            else if (arg == "--screenshot") options.screenshotPath = value;
            else if (arg == "--install-dir") options.installDir = value;
            else if (arg == "--instances") options.instances = std::atoi(value);
            else if (arg == "--render-out") options.renderOut = value;
            else if (arg == "--render-chunk") options.renderChunk = value;
            else if (arg == "--mapping-trap") options.mappingTrap = value;
            else if (arg == "--reference") options.references.push_back(value);
            else return Usage();
        } else if (options.modulePath.empty()) {
            options.modulePath = arg;
        } else {
            return Usage();
        }
    }
    if (options.modulePath.empty()) return Usage();

    HostReport report;
    HostSession session(options, report);
    return RunTrappedSession(report, options.mappingTrap, options.modulePath, [&] { return session.Run(); });
}
