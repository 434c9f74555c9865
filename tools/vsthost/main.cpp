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
    MappingTrap trap(options.mappingTrap);
    const auto reportTrap = [&](const MappingTrap::Failures& failures, bool armed) {
        if (!trap.Wanted()) return;
        report.Begin("mapping trap");
        for (const std::string& failure : failures) report.FailPlain("%s", failure.c_str());
        if (armed) report.Note("SurmeloDir names %s", trap.Folder().c_str());
        report.End();
    };
    reportTrap(trap.Arm(), true);
    HostSession session(options, report);
    const bool ran = session.Run();
    reportTrap(trap.Check(), false);
    std::printf("%s: %d failure%s\n", options.modulePath.c_str(), int(report.Failures()),
                report.Failures() == 1 ? "" : "s");
    // The summary line the test runner reads: a session cut short counts as a failed check.
    const int32_t failed = report.ChecksFailed() + (ran || report.Failures() > 0 ? 0 : 1);
    std::printf("checks: %d passed, %d failed\n", int(report.ChecksPassed()), int(failed));
    std::fflush(stdout);
    return ran && report.Failures() == 0 ? 0 : 1;
}
