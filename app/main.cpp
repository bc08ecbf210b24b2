// cloudops: the command-line program. Loads the module the way a host does
// and reports on it.

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "app/classes_report.h"
#include "app/loaded_module.h"
#include "app/module_path.h"

namespace {

const char kUsage[] =
    "Usage: cloudops [--module PATH] classes [--unbound]\n"
    "       cloudops --help | --version\n"
    "\n"
    "Commands:\n"
    "  classes            load the module and list the classes it registers\n"
    "  classes --unbound  list the classes of the manifest the module does not\n"
    "                     register yet\n"
    "\n"
    "Options:\n"
    "  --module PATH      the module library to load (default: libcloudops.so\n"
    "                     next to this program, else the one of the build tree)\n"
    "  --help             show this text\n"
    "  --version          show the program's version\n";

int fail(const std::string& message, int code = 1) {
    std::cerr << "cloudops: " << message << '\n';
    return code;
}

int runClasses(const std::string& requestedModule, bool unboundOnly) {
    const std::string path = findModulePath(requestedModule);
    if (path.empty())
        return fail(std::string("cannot find ") + kModuleFileName +
                    " next to the program or in the build tree; use --module PATH");
    LoadedModule module;
    if (!module.load(path)) return fail(module.error());
    printClassesReport(std::cout, module.host().componentInternal(), module.version(), unboundOnly);
    std::cout.flush();
    return std::cout ? 0 : fail("cannot write the report");
}

}  // namespace

int main(int argc, char** argv) {
    std::string modulePath;
    std::string command;
    bool unboundOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--version") {
            std::cout << "cloudops " << CLOUDOPS_VERSION << '\n';
            return 0;
        }
        if (arg == "--module") {
            if (i + 1 >= argc) return fail("--module needs a path", 2);
            modulePath = argv[++i];
        } else if (arg.rfind("--module=", 0) == 0) {
            modulePath = arg.substr(std::strlen("--module="));
            if (modulePath.empty()) return fail("--module needs a path", 2);
        } else if (arg == "--unbound" && command == "classes") {
            unboundOnly = true;
        } else if (command.empty() && arg == "classes") {
            command = arg;
        } else {
            std::cerr << "cloudops: unknown argument '" << arg << "'\n" << kUsage;
            return 2;
        }
    }
    if (command.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    return runClasses(modulePath, unboundOnly);
}
