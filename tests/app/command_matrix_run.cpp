#include "command_matrix_run.h"

#include <cstring>
#include <regex>
#include <sstream>

#include "app/program_services.h"
#include "app/script_program.h"
#include "app/script_session.h"
#include "host/document/stand_in_host.h"
#include "host_api/inax_progress.h"

namespace command_matrix {

namespace {

// Parses the lines as the program checks a script; false with its message.
bool stepsOf(const std::vector<std::string>& lines, const ScriptCatalog& catalog,
             std::vector<ScriptStep>& steps, std::string& error) {
    ScriptSource source;
    source.name = "-e";
    source.lines = lines;
    return parseScript(source, catalog, steps, error);
}

int lineCount(const std::string& text) {
    int count = 0;
    for (char c : text)
        count += c == '\n';
    return count + (!text.empty() && text.back() != '\n');
}

// What a failure line says after "cloudops: -e:N: NAME: ", or why it names
// no condition ("" when it does): a failure names what failed, not only
// that the command failed.
std::string namesNoCondition(const MatrixCase& matrixCase, const std::string& err) {
    std::string text = err.substr(0, err.find('\n'));
    const std::string name = matrixCase.line.rfind("dialog ", 0) == 0
                                 ? "dialog \"" + matrixCase.command + "\": "
                                 : matrixCase.command + ": ";
    const size_t at = text.find(name);
    if (at == std::string::npos) return "";  // a refusal of the script names its line
    text = text.substr(at + name.size());
    if (text.find_first_not_of(' ') == std::string::npos) return "it says no more than the name";
    // Words that say a command failed without saying what failed.
    for (const char* vague :
         {"cannot run on the active objects (", "greyed out now;", "the control is disabled;",
          "did not start;", "refused its values;", "refused its values or did not finish"})
        if (text.find(vague) != std::string::npos)
            return "\"" + std::string(vague) + "\" names no condition";
    return "";
}

// The live points, now, of the objects active before.
int liveOfFormerActive(const DocumentFingerprint& before, const DocumentFingerprint& after) {
    int live = 0;
    for (const DocumentFingerprint::Object& was : before.objects) {
        if (!was.active) continue;
        for (const DocumentFingerprint::Object& now : after.objects)
            if (now.id == was.id) live += now.live;
    }
    return live;
}

}  // namespace

CaseRun runCase(StandInHost& host, const ScriptCatalog& catalog, TerminalProgress& progress,
                const std::vector<std::string>& setup, const MatrixCase& matrixCase,
                const std::string& saveFolder) {
    CaseRun run;
    std::ostringstream out, err;
    ScriptSession session(host, catalog, progress, out, err);
    std::string error;
    session.applySetting("Directories/Save Directory=" + saveFolder, error);
    // The program checks the whole script, the case's line included, and
    // the values of its command lines before anything runs, on a document
    // that holds nothing yet.
    std::vector<ScriptStep> lineSteps;
    std::string refusal;
    const bool checked = stepsOf({matrixCase.line}, catalog, lineSteps, refusal) &&
                         session.checkValues(lineSteps, "-e", refusal);
    std::vector<ScriptStep> steps;
    if (!stepsOf(setup, catalog, steps, error) || session.run(steps, "-e") != 0) {
        run.setupFailed = true;
        run.err = error + err.str();
        return run;
    }
    run.before = fingerprintOf(session.document());
    const size_t mark = out.str().size();
    if (!checked) {
        // The program refuses the script before it runs anything.
        run.status = 2;
        run.refusedBeforeRun = true;
        run.err = "cloudops: " + refusal + "\n";
    } else {
        run.status = session.run(lineSteps, "-e");
        run.err = err.str();
    }
    run.after = fingerprintOf(session.document());
    run.out = out.str().substr(mark);
    if (run.status == 0 && run.after.undoSteps > run.before.undoSteps &&
        stepsOf({"undo"}, catalog, steps, error)) {
        const size_t errMark = err.str().size();
        run.undone = true;
        if (session.run(steps, "-e") != 0) run.undoErr = err.str().substr(errMark);
        run.afterUndo = fingerprintOf(session.document());
    }
    return run;
}

std::string judge(const MatrixCase& matrixCase, const std::string& kind, const CaseRun& run) {
    if (run.setupFailed) return "the kind's setup failed: " + run.err;
    const int expected = matrixCase.expectedOn(kind);
    if (expected >= 0 && run.status != expected)
        return "status " + std::to_string(run.status) + ", expected " + std::to_string(expected) +
               (run.err.empty() ? "" : ": " + run.err);
    if (run.status != 0 && run.status != 1 && run.status != 2)
        return "status " + std::to_string(run.status);
    const std::string change = fingerprintDifference(run.before, run.after);
    if (run.status != 0) {
        if (lineCount(run.err) != 1 || run.err.rfind("cloudops: ", 0) != 0)
            return "status " + std::to_string(run.status) + " without one line: " + run.err;
        if (!change.empty())
            return "status " + std::to_string(run.status) + " (" +
                   run.err.substr(0, run.err.size() - 1) + ") but the objects changed: " + change;
        if (const std::string vague = namesNoCondition(matrixCase, run.err); !vague.empty())
            return "a failure that names no condition (" + vague + "): " + run.err;
        return "";
    }
    if (!run.err.empty()) return "status 0 with an error line: " + run.err;
    // The command's line: "LINE: [cancelled, ]A -> B points ...".
    // Messages the command showed may come before it.
    static const std::regex counts(R"(: (cancelled, )?(\d+) -> (\d+) points?)");
    std::istringstream lines(run.out);
    std::string first;
    std::smatch found;
    while (std::getline(lines, first) && !std::regex_search(first, found, counts)) {
    }
    if (found.empty()) return "no report line: " + run.out;
    const int reportedBefore = std::stoi(found[2]);
    const int reportedAfter = std::stoi(found[3]);
    if (reportedBefore != run.before.activeLive())
        return "the line reports " + std::to_string(reportedBefore) +
               " points before, the objects had " + std::to_string(run.before.activeLive()) + ": " +
               first;
    if (reportedAfter != run.after.activeLive() &&
        reportedAfter != liveOfFormerActive(run.before, run.after))
        return "the line reports " + std::to_string(reportedAfter) +
               " points after, the objects have " + std::to_string(run.after.activeLive()) + ": " +
               first;
    // "nothing changed" always says why.
    if (const size_t at = first.find("; nothing changed"); at != std::string::npos) {
        const std::string rest = first.substr(at + std::strlen("; nothing changed"));
        if (rest.rfind(": ", 0) != 0 || rest.find_first_not_of(' ', 2) == std::string::npos)
            return "\"nothing changed\" without a reason: " + first;
    }
    const bool dataChanged = dataDiffers(run.before, run.after);
    switch (matrixCase.effect) {
        case Effect::Changes:
            // Nothing to do is no failure, but the line says so.
            if (run.before.objects == run.after.objects &&
                first.find("; nothing changed") == std::string::npos)
                return "status 0, nothing changed, and the line does not say so: " + first;
            break;
        case Effect::Finds:
            break;
        case Effect::Reports:
        case Effect::Writes:
            // What is shown may change (a debug view hides the other
            // objects), the data may not.
            if (dataChanged) return "a report changed the objects: " + change;
            // A writer with nothing to write says why.
            if (matrixCase.effect == Effect::Writes &&
                run.out.find("wrote ") == std::string::npos &&
                first.find("; nothing changed: ") == std::string::npos)
                return "status 0 but no file written: " + run.out;
            break;
    }
    if (dataChanged && run.after.undoSteps <= run.before.undoSteps)
        return "the objects changed without an undo step: " + change;
    // A run that changed nothing leaves nothing for undo to take back.
    if (run.before.objects == run.after.objects && run.after.undoSteps > run.before.undoSteps)
        return "an undo step for a run that changed nothing: " + first;
    if (run.undone) {
        if (!run.undoErr.empty()) return "undo failed: " + run.undoErr;
        // A point object's sample ratio (the share of its loaded points it
        // holds, which samplers scale) comes back with the document's step.
        if (dataDiffers(run.before, run.afterUndo))
            return "undo did not give the objects back: " +
                   fingerprintDifference(run.before, run.afterUndo);
    }
    return "";
}

MatrixProgram::~MatrixProgram() {
    if (progress_) module_.host().removeService(INaxProgress::kInterfaceName);
}

bool MatrixProgram::load(std::string& error) {
    if (!module_.load(CLOUDOPS_MODULE_PATH, addProgramServices)) {
        error = module_.error();
        return false;
    }
    catalog_.build(module_.host());
    progress_ = new TerminalProgress(stderr, false, true);
    module_.host().addService(INaxProgress::kInterfaceName,
                              static_cast<LumProgress*>(progress_.get()));
    return true;
}

CaseRun MatrixProgram::run(const std::vector<std::string>& setup, const MatrixCase& matrixCase,
                           const std::string& saveFolder) {
    return runCase(module_.host(), catalog_, *progress_, setup, matrixCase, saveFolder);
}

}  // namespace command_matrix
