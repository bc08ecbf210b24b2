#include "app/program_main.h"

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "app/classes_report.h"
#include "app/commands_report.h"
#include "app/loaded_module.h"
#include "app/module_path.h"
#include "app/out_of_memory_exit.h"
#include "app/printable_text.h"
#include "app/program_services.h"
#include "app/script_program.h"
#include "app/script_session.h"
#include "app/terminal_progress.h"
#include "host/document/script_catalog.h"
#include "host_api/inax_progress.h"

namespace {

const char kUsage[] =
    "Usage: cloudops [--module PATH] COMMAND [OPTIONS]\n"
    "       cloudops --help | --version\n"
    "\n"
    "Commands:\n"
    "  run SCRIPT         run a script of host verbs and module commands on scan\n"
    "                     files (see `cloudops run --help`)\n"
    "  commands           list the module's commands with their parameters or\n"
    "                     dialog keys\n"
    "  classes            load the module and list the classes it registers\n"
    "\n"
    "Options:\n"
    "  --module PATH      the module library to load (default: libcloudops.so\n"
    "                     next to this program, else the one of the build tree)\n"
    "  --help             show this text (COMMAND --help: the command's own)\n"
    "  --version          show the program's version\n";

const char kClassesUsage[] =
    "Usage: cloudops [--module PATH] classes [--unbound]\n"
    "\n"
    "Loads the module and lists the classes it registers.\n"
    "  --unbound  list the classes of the manifest the module does not register yet\n";

const char kCommandsUsage[] =
    "Usage: cloudops [--module PATH] commands\n"
    "\n"
    "Lists every script command the module's commands declare, with each\n"
    "parameter's type, whether it is required, and its default; then every\n"
    "command without a script form by its display name, with the keys its\n"
    "dialog takes (for `dialog \"NAME\" KEY=VALUE...` lines), their kinds and\n"
    "ranges.\n";

const char kRunUsage[] =
    "Usage: cloudops [--module PATH] run [OPTIONS] SCRIPT\n"
    "       cloudops [--module PATH] run [OPTIONS] -\n"
    "       cloudops [--module PATH] run [OPTIONS] -e LINE [-e LINE]...\n"
    "\n"
    "Runs a script (a file, '-' for standard input, or the -e lines) step by\n"
    "step on a document of point objects and ordered scans. The whole script\n"
    "is checked first: unknown commands or parameters, missing required\n"
    "parameters, values of the wrong type, values outside a parameter's range\n"
    "and values a command refuses whatever the data (sample max_spacing=0, a\n"
    "min_distance above max_distance) are refused with the line number before\n"
    "anything runs.\n"
    "\n"
    "Options:\n"
    "  -e LINE            a script line (repeatable; instead of SCRIPT)\n"
    "  --settings FILE    host settings from a file of KEY=VALUE lines\n"
    "  --set KEY=VALUE    one host setting (repeatable; after --settings)\n"
    "  --quiet, -q        no progress display\n"
    "  --help             show this text\n"
    "\n"
    "While a command runs, its progress shows on standard error. Ctrl+C cancels\n"
    "the running step (a command restores its objects; a save leaves no file),\n"
    "no later step runs, and the program ends by the signal, so that a shell\n"
    "loop running it stops too (the shell shows status 130). SIGTERM and SIGHUP\n"
    "end it the same way (143, 129). A second signal ends it at once, removing\n"
    "a save's temporary file.\n"
    "\n"
    "A step that runs out of memory ends the program after the out-of-memory\n"
    "message: no later step runs and no file is written. The memory report\n"
    "(memory.log) goes to the setting \"Directories/Logs Directory\", by\n"
    "default the system's temporary directory ($TMPDIR, else /tmp).\n"
    "\n"
    "Exit status: 0 success, 1 a step failed or ran out of memory, 2 usage error\n"
    "or script refused; interrupted: ended by the signal (130 after Ctrl+C).\n"
    "\n";

// A signal that came once the last step had ended, as the run returned or
// as the program exits.
const char kInterruptedAtTheEnd[] = "cloudops: interrupted once every step had finished\n";

// Messages quote what the user gave: printed on one line, cut and escaped
// where it is long or no text.
int fail(const std::string& message, int code = 1) {
    std::cerr << "cloudops: " << printableText(message) << '\n';
    return code;
}

int usageError(const std::string& message, const char* usage) {
    std::cerr << "cloudops: " << printableText(message) << '\n' << usage;
    return 2;
}

bool loadModule(LoadedModule& module, const std::string& requested, std::string& error,
                const std::function<void(StandInHost&)>& prepare = nullptr) {
    const std::string path = findModulePath(requested);
    if (path.empty()) {
        error = std::string("cannot find ") + kModuleFileName +
                " next to the program or in the build tree; use --module PATH";
        return false;
    }
    if (!module.load(path, prepare)) {
        error = module.error();
        return false;
    }
    return true;
}

int runClasses(const std::string& requestedModule, const std::vector<std::string>& args) {
    bool unboundOnly = false;
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kClassesUsage;
            return 0;
        }
        if (arg == "--unbound")
            unboundOnly = true;
        else
            return usageError("unknown argument '" + arg + "'", kClassesUsage);
    }
    LoadedModule module;
    std::string error;
    if (!loadModule(module, requestedModule, error)) return fail(error);
    printClassesReport(std::cout, module.host().componentInternal(), module.version(), unboundOnly);
    std::cout.flush();
    return std::cout ? 0 : fail("cannot write the report");
}

int runCommands(const std::string& requestedModule, const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::cout << kCommandsUsage;
            return 0;
        }
        return usageError("unknown argument '" + arg + "'", kCommandsUsage);
    }
    LoadedModule module;
    std::string error;
    if (!loadModule(module, requestedModule, error, addProgramServices)) return fail(error);
    ScriptCatalog catalog;
    catalog.build(module.host());
    printCommandsReport(std::cout, catalog);
    std::cout.flush();
    return std::cout ? 0 : fail("cannot write the report");
}

bool readAll(std::istream& in, std::string& text) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

int runScriptCommand(const std::string& requestedModule, const std::vector<std::string>& args) {
    std::vector<std::string> lines;
    std::vector<std::string> settings;
    std::string settingsFile;
    std::string scriptPath;
    bool haveScript = false;
    bool quiet = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            std::cout << kRunUsage << kScriptVerbsHelp;
            return 0;
        } else if (arg == "-e") {
            if (!hasValue) return usageError("-e needs a script line", kRunUsage);
            lines.push_back(args[++i]);
        } else if (arg == "--set") {
            if (!hasValue) return usageError("--set needs KEY=VALUE", kRunUsage);
            settings.push_back(args[++i]);
        } else if (arg.rfind("--set=", 0) == 0) {
            settings.push_back(arg.substr(6));
        } else if (arg == "--settings") {
            if (!hasValue) return usageError("--settings needs a file", kRunUsage);
            settingsFile = args[++i];
        } else if (arg.rfind("--settings=", 0) == 0) {
            settingsFile = arg.substr(11);
        } else if (arg == "--quiet" || arg == "-q") {
            quiet = true;
        } else if (arg == "-" || arg.empty() || arg[0] != '-') {
            if (haveScript) return usageError("more than one script given", kRunUsage);
            scriptPath = arg;
            haveScript = true;
        } else {
            return usageError("unknown option '" + arg + "'", kRunUsage);
        }
    }
    if (haveScript == !lines.empty())
        return usageError(haveScript ? "give a script or -e lines, not both"
                                     : "no script given (a file, '-' or -e LINE)",
                          kRunUsage);

    ScriptSource source;
    if (!haveScript) {
        source.name = "-e";
        source.lines = lines;
    } else if (scriptPath == "-") {
        std::string text;
        if (!readAll(std::cin, text)) return fail("cannot read the script from standard input");
        source = ScriptSource::fromText("<stdin>", text);
    } else {
        // A script that cannot be read (missing, a folder) is refused as a
        // usage error: nothing runs.
        std::error_code failed;
        if (std::filesystem::is_directory(scriptPath, failed))
            return fail(scriptPath + ": cannot read the script: it is a folder", 2);
        errno = 0;
        std::ifstream in(scriptPath, std::ios::binary);
        std::string text;
        if (!in || !readAll(in, text))
            return fail(scriptPath + ": cannot read the script" +
                            (errno != 0 ? std::string(": ") + std::strerror(errno) : std::string()),
                        2);
        source = ScriptSource::fromText(scriptPath, text);
    }

    LoadedModule module;
    std::string error;
    if (!loadModule(module, requestedModule, error, addProgramServices)) return fail(error);
    ScriptCatalog catalog;
    catalog.build(module.host());
    std::vector<ScriptStep> steps;
    if (!parseScript(source, catalog, steps, error)) return fail(error, 2);

    StandInHost& host = module.host();
    IPtr<TerminalProgress> progress(
        new TerminalProgress(stderr, isatty(STDERR_FILENO) != 0, quiet));
    host.addService(INaxProgress::kInterfaceName, static_cast<LumProgress*>(progress.get()));
    TerminalProgress::installInterruptHandler();

    installAllocationRetry();

    int status = 0;
    {
        ScriptSession session(host, catalog, *progress, std::cout, std::cerr);
        // A value the file gives is refused as one given by --set is (2); a
        // file that cannot be read is a failure (1).
        bool refused = false;
        if (!settingsFile.empty() && !session.applySettingsFile(settingsFile, error, &refused))
            return fail(error, refused ? 2 : 1);
        for (const std::string& setting : settings)
            if (!session.applySetting(setting, error)) return fail("--set: " + error, 2);
        const LumWString saveFolder =
            session.services().settings().getString(kSaveFolderSetting, nullptr);
        if (!checkSaveFolderWriters(steps, source.name, saveFolder.utf8(), error))
            return fail(error, 2);
        // Values no data could make good, as the commands check them.
        if (!session.checkValues(steps, source.name, error)) return fail(error, 2);
        status = session.run(steps, source.name);
        // Ended here, before what the step left half done is taken apart.
        if (session.ranOutOfMemory()) exitAfterOutOfMemory();
    }
    host.removeService(INaxProgress::kInterfaceName);
    std::cout.flush();
    // A signal that came as the run returned ends it as interrupted too.
    if (status == 0 && TerminalProgress::interruptRequested()) {
        std::cerr << kInterruptedAtTheEnd;
        status = ScriptSession::kInterrupted;
    }
    if (status == 0 && !std::cout) return fail("cannot write the output");
    return status;
}

}  // namespace

int programMain(int argc, char** argv) {
    std::string modulePath;
    int i = 1;
    for (; i < argc; ++i) {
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
        } else {
            break;
        }
    }
    if (i >= argc) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[i];
    const std::vector<std::string> rest(argv + i + 1, argv + argc);
    if (command == "classes") return runClasses(modulePath, rest);
    if (command == "commands") return runCommands(modulePath, rest);
    if (command == "run") {
        int status = 0;
        try {
            status = runScriptCommand(modulePath, rest);
        } catch (const std::bad_alloc& failure) {
            // Out of memory outside a step (reading the script, loading the
            // module): the same report and the same end.
            reportOutOfMemory(failure);
            std::cerr << "cloudops: out of memory\n";
            exitAfterOutOfMemory();
        }
        // The session and the module are gone: the objects were restored
        // and the temporary files removed. A run a signal interrupted ends
        // by that signal, so that a shell running the program in a loop
        // stops as well; so does one whose signal comes from here on, as
        // the program exits. After a run that ended well, the program says
        // that the signal came once every step had finished.
        TerminalProgress::endByReceivedSignal(status == 0 ? kInterruptedAtTheEnd : nullptr);
#if defined(__GLIBC__)
        // The memory the run freed goes back to the system now, while a
        // signal still ends the program: the kernel drops the signals that
        // come while it takes an exiting process apart, which takes the
        // longer the more memory the process holds (after a save of 300,000
        // points, 6 ms without this and 2 ms with it on an 8-core machine).
        ::malloc_trim(0);
#endif
        return status;
    }
    return usageError("unknown argument '" + command + "'", kUsage);
}
