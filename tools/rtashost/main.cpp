// tolvenar-rtashost: a small RTAS host for tests, speaking our own host
// interface (rtas/library/PlugInInterface.h). It loads one module (.dpm) as
// a host does and runs every check on it (see RTASHostSession.h); each
// failure is printed with what went wrong. Exit code 0 when all passed.
//
//   tolvenar-rtashost.exe <module.dpm> [--name "Tolvenar EQ"] [--code tveq]
//       [--params N] [--category 1] [--install-dir C:\Path]
//       [--screenshot editor.png] [--gain-param P [--gain-db 6]]
//       [--mapping-trap folder] [--value-text "param:min|default|max:text" ...]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/rtashost/RTASHostSession.h"
#include "tools/hostsupport/MappingTrap.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: tolvenar-rtashost <module.dpm> [--name text] [--code tveq] [--params n] [--category n]\n"
                 "       [--install-dir folder] [--screenshot file.png] [--gain-param p [--gain-db db]]\n"
                 "       [--mapping-trap folder] [--value-text param:min|default|max:text ...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    SessionOptions options;
    std::string trapFolder;  // the mapping trap (tools/hostsupport/MappingTrap.h)
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            if (i + 1 >= argc) return Usage();
            const char* value = argv[++i];
            if (arg == "--name")
                options.expectName = value;
            else if (arg == "--code")
                options.expectCode = value;
            else if (arg == "--params")
                options.expectParams = std::atoi(value);
            else if (arg == "--category")
                options.expectCategory = int32_t(std::strtol(value, nullptr, 0));
            else if (arg == "--install-dir")
                options.installDir = value;
            else if (arg == "--screenshot")
                options.screenshotPath = value;
            else if (arg == "--gain-param")
                options.gainParam = std::atoi(value);
            else if (arg == "--gain-db")
                options.gainDb = std::atof(value);
            else if (arg == "--mapping-trap")
                trapFolder = value;
            else if (arg == "--value-text") {
                ValueTextCheck check;
                if (!ParseValueTextCheck(value, &check)) return Usage();
                options.valueTexts.push_back(check);
            } else
                return Usage();
        } else if (options.modulePath.empty()) {
            options.modulePath = arg;
        } else {
            return Usage();
        }
    }
    if (options.modulePath.empty()) return Usage();

    HostChecks checks;
    RTASHostSession session(options, checks);
    return RunTrappedSession(checks, trapFolder, options.modulePath, [&] { return session.Run(); });
}
