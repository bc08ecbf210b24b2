#include "app/script_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <new>
#include <ostream>
#include <set>
#include <sstream>

#include "app/dialog_first_pass.h"
#include "app/dialog_line.h"
#include "app/enabled_test_reason.h"
#include "app/known_settings.h"
#include "app/no_points_rule.h"
#include "app/out_of_memory_exit.h"
#include "app/point_verbs.h"
#include "app/printable_text.h"
#include "app/refusal_reason.h"
#include "app/run_probe.h"
#include "app/step_report.h"
#include "app/unchanged_reason.h"
#include "data/grid/inax_grid_array.h"
#include "data/io/stream_file.h"
#include "frame/icomponent_command.h"
#include "frame/iscriptable.h"
#include "frame/lum_wstring.h"
#include "host/document/dialog_entry.h"
#include "host/document/object_digest.h"
#include "host/document/stand_in_host.h"
#include "host/document/stand_in_script_args.h"
#include "host/document/stand_in_simple_dlg.h"
#include "host/io/atomic_file.h"
#include "host/io/scan_file.h"
#include "host/io/scratch_folder.h"
#include "tools/ipoint_grid_area_selector.h"
#include "tools/ipoint_grid_boundary_selector.h"
#include "tools/ipoint_grid_sliver_selector.h"

namespace {

std::string trimmedLine(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string argumentsText(const ScriptStep& step) {
    std::string text;
    for (const auto& [name, value] : step.arguments)
        text += " " + name + "=" + scriptValueText(value);
    return text;
}

IPtr<StandInScriptArgs> scriptArguments(const ScriptStep& step) {
    IPtr<StandInScriptArgs> arguments(new StandInScriptArgs);
    for (const auto& [name, value] : step.arguments)
        arguments->put(name, value);
    return arguments;
}

std::string seconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(s < 10.0 ? 2 : 1) << s << " s";
    return out.str();
}

}  // namespace

ScriptSession::ScriptSession(StandInHost& host, const ScriptCatalog& catalog,
                             TerminalProgress& progress, std::ostream& out, std::ostream& err)
    : host_(host),
      catalog_(catalog),
      progress_(progress),
      out_(out),
      err_(err),
      services_(host, &progress),
      container_(document_),
      state_(new StandInCommandState) {
    container_.setMacroManager(&services_.macros());
    services_.simpleDlg().setOutput(&out_);
    services_.recentFiles().setOutput(&out_);
    services_.recentFiles().setListener([](const std::string& path) {
        if (RunProbe* probe = RunProbe::installed()) probe->fileCommitted(path);
    });
    services_.setDocument(&document_);
    // New objects record their undo history (an absent key would read 0).
    services_.settings().setInt(0, "General/History Mode", 1);
    // A script is being played for the whole session.
    services_.macros().setScriptActive(true);
    services_.settings().setInt(0, "Advanced/Envel Byte Per Point", kEnvelBytesPerPoint);
    services_.scriptEngine().setRunning(true);
    // The memory report and the spill files of the module go to the
    // system's temporary directory unless a setting says otherwise (an
    // unset directory would be the working directory, or the root).
    const std::string temporary = ScratchFolder::systemDirectory();
    services_.settings().setText("Directories/Logs Directory", temporary.c_str());
    services_.settings().setText("Directories/Temp Directory", temporary.c_str());
}

bool ScriptSession::applySetting(const std::string& assignment, std::string& reason,
                                 std::string* unknown) {
    const size_t equals = assignment.find('=');
    const std::string key =
        equals == std::string::npos ? "" : trimmedLine(assignment.substr(0, equals));
    if (key.empty()) {
        reason = "'" + assignment + "' is not KEY=VALUE";
        return false;
    }
    // A key nothing reads: refused, or (for a settings file, which may hold
    // keys of other programs) stored and told.
    const std::string notRead = unknownSettingText(key);
    if (!notRead.empty() && !unknown) {
        reason = notRead;
        return false;
    }
    if (unknown) *unknown = notRead;
    const std::string value = trimmedLine(assignment.substr(equals + 1));
    SettingValue parsed;
    if (!readSettingValue(key, value, parsed, reason)) return false;
    StandInSettingsStore& settings = services_.settings();
    if (const int* whole = std::get_if<int>(&parsed))
        settings.setInt(0, key.c_str(), *whole);
    else if (const double* number = std::get_if<double>(&parsed))
        settings.setDouble(0, key.c_str(), *number);
    else if (const bool* on = std::get_if<bool>(&parsed))
        settings.setBool(0, key.c_str(), *on);
    else
        settings.setText(key.c_str(), std::get<std::string>(parsed).c_str());
    return true;
}

bool ScriptSession::applySettingsFile(const std::string& path, std::string& reason, bool* refused) {
    if (refused) *refused = false;
    std::ifstream file;
    std::istringstream streamed;
    const bool isStream = StreamFile::isStream(path);
    if (isStream) {
        // A FIFO or a character device is taken whole as a stream, whose
        // waits (for a FIFO's writer, for its bytes) answer Ctrl+C: the
        // interrupt handler, in place by now, restarts the system calls it
        // interrupts, so that a blocking open or read would wait on through
        // the signal. A stream that ended as the signal came is not taken
        // either: the run ends before its first line.
        StreamFile stream;
        std::vector<unsigned char> bytes;
        const bool read = stream.openForReading(path, &TerminalProgress::interruptRequested) &&
                          stream.readAll(bytes);
        if (TerminalProgress::interruptRequested()) {
            reason = path + ": cancelled; no setting was read from it";
            return false;
        }
        if (!read) {
            reason = path + ": cannot read the settings file";
            return false;
        }
        streamed.str(std::string(bytes.begin(), bytes.end()));
    } else {
        file.open(path);
        if (!file) {
            reason = path + ": cannot read the settings file";
            return false;
        }
    }
    std::istream& in = isStream ? static_cast<std::istream&>(streamed) : file;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = trimmedLine(line);
        if (text.empty() || text[0] == '#') continue;
        std::string why, unknown;
        if (!applySetting(text, why, &unknown)) {
            reason = path + ":" + std::to_string(number) + ": " + why;
            if (refused) *refused = true;
            return false;
        }
        if (!unknown.empty())
            err_ << "cloudops: warning: "
                 << printableText(path + ":" + std::to_string(number) + ": " + unknown) << "\n";
    }
    if (in.bad()) {
        reason = path + ": cannot read the settings file";
        return false;
    }
    return true;
}

std::vector<BitVector> ScriptSession::selections(const std::vector<StandInDocObject*>& objects) {
    std::vector<BitVector> kept;
    kept.reserve(objects.size());
    for (StandInDocObject* object : objects) {
        const BitVector* bits = object->selectedBits();
        kept.push_back(bits ? *bits : BitVector());
    }
    return kept;
}

void ScriptSession::restoreSelections(const std::vector<StandInDocObject*>& objects,
                                      const std::vector<BitVector>& kept) {
    for (size_t k = 0; k < objects.size() && k < kept.size(); ++k) {
        const BitVector* bits = objects[k]->selectedBits();
        if (!bits || bits->isEqual(kept[k])) continue;
        objects[k]->setSelectedBits(kept[k]);
    }
}

std::vector<BitVector> ScriptSession::hiddenMasks(const std::vector<StandInDocObject*>& objects) {
    std::vector<BitVector> kept;
    kept.reserve(objects.size());
    for (StandInDocObject* object : objects)
        kept.push_back(object->isPointObject() ? *object->points().excludedBits() : BitVector());
    return kept;
}

void ScriptSession::restoreHiddenMasks(const std::vector<StandInDocObject*>& objects,
                                       const std::vector<BitVector>& kept) {
    for (size_t k = 0; k < objects.size() && k < kept.size(); ++k) {
        if (!objects[k]->isPointObject()) continue;
        StandInPoints& points = objects[k]->points();
        if (points.excludedBits()->isEqual(kept[k])) continue;
        *points.excludedBits() = kept[k];
        points.pointsChanged(false, false, false);
    }
}

std::string ScriptSession::lastErrorSince(size_t first) {
    const auto& messages = services_.simpleDlg().messages();
    for (size_t k = messages.size(); k > first; --k) {
        if (messages[k - 1].kind != IGuiSimpleDlg::kError) continue;
        std::string text = messages[k - 1].text;
        // One line: the message's lines joined, without its closing stop. A
        // dot after a blank or a separator ends a name ("Can't create file:
        // .") and stays.
        for (char& c : text)
            if (c == '\n') c = ' ';
        const auto dropBlanks = [&text] {
            while (!text.empty() && text.back() == ' ')
                text.pop_back();
        };
        dropBlanks();
        if (text.size() > 1 && text.back() == '.' &&
            std::string(" ./").find(text[text.size() - 2]) == std::string::npos) {
            text.pop_back();
            dropBlanks();
        }
        if (!text.empty()) return text;
    }
    return "";
}

std::vector<std::uint64_t> ScriptSession::documentDigests() const {
    std::vector<std::uint64_t> all;
    all.reserve(static_cast<size_t>(document_.objectCount()));
    for (int k = 0; k < document_.objectCount(); ++k)
        all.push_back(objectDigest(*document_.object(k)));
    return all;
}

std::vector<int> ScriptSession::documentLiveCounts() const {
    std::vector<int> all;
    all.reserve(static_cast<size_t>(document_.objectCount()));
    for (int k = 0; k < document_.objectCount(); ++k)
        all.push_back(document_.object(k)->liveCount());
    return all;
}

int ScriptSession::liveCount(const std::vector<StandInDocObject*>& objects) const {
    int live = 0;
    for (StandInDocObject* object : objects)
        live += object->liveCount();
    return live;
}

int ScriptSession::selectedCount(const std::vector<StandInDocObject*>& objects) const {
    int selected = 0;
    for (StandInDocObject* object : objects)
        selected += object->selectedCount();
    return selected;
}

bool ScriptSession::open(const ScriptStep& step, std::string& reason, bool* interrupted) {
    std::vector<StandInDocObject*> opened;
    for (const std::string& path : step.files) {
        const std::vector<StandInDocObject*> objects = document_.open(path, reason);
        if (objects.empty()) {
            // Ctrl+C while a FIFO waited for its writer or streamed in.
            if (TerminalProgress::interruptRequested()) {
                *interrupted = true;
                reason = "open " + path + ": cancelled; it was not opened";
            }
            return false;
        }
        for (size_t k = 0; k < objects.size(); ++k) {
            StandInDocObject* object = objects[k];
            object->setProgressSink(true);
            opened.push_back(object);
            out_ << "open " << path << ": ";
            if (object->isScan()) {
                INaxGridArray* grid = object->scanObject().scan().grid();
                grid->buildIndex();
                out_ << "scan ";
                if (objects.size() > 1) out_ << k + 1 << " of " << objects.size() << ", ";
                out_ << grid->columnCount() << " x " << grid->rowCount() << ", "
                     << pointsText(object->liveCount());
                if (object->leftOut() > 0)
                    out_ << ", " << object->leftOut() << " in no cell left out";
                if (object->scanObject().scan().centreAssumed())
                    out_ << "; no scanner position: taken as the origin, which its normals face";
            } else {
                out_ << pointsText(object->liveCount());
                if (object->points().hasNormals()) out_ << ", normals " << normalsStateOf(*object);
            }
            // A name taken by an object open already was numbered on.
            const std::string file = path.substr(path.find_last_of('/') + 1);
            if (object->name() != (objects.size() == 1 ? file : file + " " + std::to_string(k + 1)))
                out_ << "; named " << object->name();
            out_ << "\n";
        }
    }
    document_.setActive(opened);
    return true;
}

bool ScriptSession::activate(const ScriptStep& step, std::string& reason) {
    std::vector<StandInDocObject*> named;
    for (const std::string& name : step.names) {
        StandInDocObject* found = nullptr;
        for (int k = 0; k < document_.objectCount() && !found; ++k)
            if (document_.object(k)->name() == name) found = document_.object(k);
        if (!found) {
            reason = "activate: no object is named '" + name + "'";
            return false;
        }
        if (std::find(named.begin(), named.end(), found) == named.end()) named.push_back(found);
    }
    document_.setActive(named);
    out_ << "activate: " << named.size() << (named.size() == 1 ? " object, " : " objects, ")
         << pointsText(liveCount(named)) << "\n";
    return true;
}

bool ScriptSession::save(const ScriptStep& step, std::string& reason, bool* interrupted) {
    const auto& active = document_.active();
    if (active.empty()) {
        reason = "save: no active object (open a scan file first)";
        return false;
    }
    if (active.size() != step.files.size()) {
        reason = "save: " + std::to_string(active.size()) +
                 (active.size() == 1 ? " object is" : " objects are") +
                 " active; give one FILE each (" + std::to_string(step.files.size()) +
                 " given); nothing was written";
        return false;
    }
    // Ctrl+C stops the save up to the moment its files are renamed into
    // place, all together once every one is written: a save stopped at any
    // file leaves none of them new.
    const ScanWriteCancel cancelled = [] {
        if (RunProbe* probe = RunProbe::installed()) probe->saveAsked();
        return TerminalProgress::interruptRequested();
    };
    AtomicFileGroup written;
    // Each file's place among those waiting in the group (none for a FIFO
    // or a device, written into as it stands).
    std::vector<size_t> waiting;
    std::string failure;
    while (waiting.size() < active.size()) {
        const size_t k = waiting.size(), before = written.size();
        if (!StandInDocument::save(*active[k], step.files[k], failure, cancelled, &written)) break;
        waiting.push_back(written.size() > before ? before : SIZE_MAX);
    }
    // The last moment to stop is before the renames; a file streamed whole
    // into a FIFO or a device is in place already.
    const bool allWritten = waiting.size() == active.size();
    if (allWritten ? written.size() == active.size() && cancelled()
                   : TerminalProgress::interruptRequested()) {
        *interrupted = true;
        std::string files;
        for (const std::string& file : step.files)
            files += " " + file;
        // A FIFO or a device keeps what reached it before the stop.
        reason = "save" + files + ": cancelled; " +
                 (failure.find(AtomicFile::kPartlyStreamed) != std::string::npos
                      ? AtomicFile::kPartlyStreamed
                      : "nothing was written");
        return false;
    }
    // The files written before one that failed are kept, as a file that
    // stands already.
    const bool renamed = written.commit();
    for (size_t k = 0; k < waiting.size(); ++k) {
        if (waiting[k] != SIZE_MAX && waiting[k] >= written.committed()) continue;
        out_ << "save " << step.files[k] << ": " << pointsText(active[k]->liveCount());
        // A mesh's faces go into a PLY file only.
        ScanFileType type = ScanFileType::Xyz;
        std::string why;
        if (active[k]->isMesh() && scanFileTypeOf(step.files[k], type, why) &&
            type == ScanFileType::Ply)
            out_ << ", " << active[k]->mesh().triangleCount() << " triangles";
        out_ << "\n";
    }
    reason = renamed ? failure : written.error();
    return renamed && allWritten;
}

bool ScriptSession::select(const ScriptStep& step, std::string& reason, bool* interrupted) {
    const std::vector<StandInDocObject*>& active = document_.active();
    // Objects without a point selection (meshes) are left alone and named.
    std::vector<StandInDocObject*> skipped;
    const auto skippedText = [&] {
        std::string text;
        for (StandInDocObject* object : skipped)
            text += (text.empty() ? "; skipped " : ", ") + object->name() + " (" +
                    objectKindText(*object) + ")";
        return text;
    };
    if (step.selectBox) {
        const int selected = document_.selectBox(step.box, step.box + 3, &skipped);
        out_ << step.text << ": " << pointsText(selected) << " selected" << skippedText() << "\n";
        return true;
    }
    if (step.gridSelect == ScriptStep::GridSelect::None) {
        document_.selectActive(step.selectAll, &skipped);
        out_ << "select " << (step.selectAll ? "all" : "none") << ": " << active.size()
             << (active.size() == 1 ? " object" : " objects") << skippedText() << "\n";
        return true;
    }
    const std::string name = step.gridSelect == ScriptStep::GridSelect::Slivers ? "select slivers"
                             : step.gridSelect == ScriptStep::GridSelect::Islands
                                 ? "select islands"
                                 : "select boundary";
    if (active.empty()) {
        reason = name + ": no active object (open a scan file first)";
        return false;
    }
    for (StandInDocObject* object : active) {
        if (!object->isScan()) {
            reason = name + ": " + object->name() + " is " + objectKindText(*object) +
                     ", not an ordered scan";
            return false;
        }
    }
    // Ctrl+C stops a long grid selection: the selections are put back.
    const std::vector<BitVector> selectionsBefore = selections(active);
    progress_.beginCommand(name);
    int selected = 0;
    bool attached = true;
    StandInDocObject* failed = nullptr;
    for (StandInDocObject* object : active) {
        StandInScanObject& scan = object->scanObject();
        INaxUnknown* target = static_cast<INaxScan*>(&scan);
        switch (step.gridSelect) {
            case ScriptStep::GridSelect::Slivers: {
                // The tool measures the quads of the selection: with nothing
                // selected, every valid point.
                if (scan.selection()->getNumSet() == 0) object->selectAll(true);
                IPtr<IPointGridSliverSelector> tool = newHostObject<IPointGridSliverSelector>();
                attached = tool && tool->attach(target);
                if (attached) tool->select(step.threshold);
                break;
            }
            case ScriptStep::GridSelect::Islands: {
                IPtr<IPointGridAreaSelector> tool = newHostObject<IPointGridAreaSelector>();
                attached = tool && tool->attach(target);
                if (attached) tool->select(step.threshold);
                break;
            }
            default: {
                IPtr<IPointGridBoundarySelector> tool = newHostObject<IPointGridBoundarySelector>();
                attached = tool && tool->attach(target);
                if (attached) {
                    tool->selectLoops(step.boundaryKind, true);
                    tool->grow(step.grow);
                }
                break;
            }
        }
        if (!attached) {
            failed = object;
            break;
        }
        selected += object->selectedCount();
        if (TerminalProgress::interruptRequested()) break;
    }
    progress_.endCommand();
    if (TerminalProgress::interruptRequested()) {
        restoreSelections(active, selectionsBefore);
        *interrupted = true;
        reason = step.text + ": cancelled; the selections are as they were";
        return false;
    }
    if (failed) {
        restoreSelections(active, selectionsBefore);
        reason = name + ": the module cannot make its grid tool for " + failed->name();
        return false;
    }
    out_ << step.text << ": " << pointsText(selected) << " selected\n";
    return true;
}

bool ScriptSession::runCommand(const ScriptStep& step, std::string& reason, bool* interrupted) {
    const ScriptCommandInfo& info = *step.command;
    IPtr<StandInScriptArgs> arguments = scriptArguments(step);
    // Values whose range follows the data are checked once the command has
    // set its dialog up for the active objects.
    std::vector<RecordingCommandContainer::StartRangeCheck> checks;
    for (const auto& [name, value] : step.arguments) {
        const ScriptParameterInfo* parameter = info.parameter(name);
        if (!parameter || parameter->startRangeKey.empty()) continue;
        const double* real = std::get_if<double>(&value);
        const int* whole = std::get_if<int>(&value);
        if (real || whole)
            checks.push_back(
                {parameter->startRangeKey, name, real ? *real : *whole, scriptValueText(value)});
    }
    const auto body = [&](std::string& why) {
        container_.checkAtScriptEnd(checks);
        if (container_.runScript(arguments.get())) return true;
        why = container_.scriptRefusal();
        if (why.empty()) why = refusedValuesReason(step, container_.dialog(), document_.active());
        if (why.empty()) why = "the command refused its values or did not finish";
        why += "; nothing was changed";
        return false;
    };
    return runModuleCommand(step, info.name + argumentsText(step), info.name, info.classId,
                            info.className, body, nullptr, reason, interrupted);
}

namespace {

// While it lives, what a command shows is seen nowhere: its messages are
// kept (the dialog service records them) but not written out, and its busy
// text and progress are hidden.
class Unseen {
public:
    Unseen(StandInSimpleDlg& messages, TerminalProgress& progress)
        : messages_(messages),
          progress_(progress),
          output_(messages.output()),
          hidden_(progress.hidden()) {
        messages_.setOutput(nullptr);
        progress_.setHidden(true);
    }
    Unseen(const Unseen&) = delete;
    Unseen& operator=(const Unseen&) = delete;
    ~Unseen() {
        progress_.setHidden(hidden_);
        messages_.setOutput(output_);
    }

private:
    StandInSimpleDlg& messages_;
    TerminalProgress& progress_;
    std::ostream* output_;
    bool hidden_;
};

}  // namespace

std::string ScriptSession::refusedBeforeRun(const ScriptStep& step) {
    if (step.kind != ScriptStep::Kind::Command || !step.command) return "";
    const ScriptCommandInfo& info = *step.command;
    IPtr<INaxUnknown> object = ScriptCatalog::createCommand(host_, info.classId);
    if (!object || !container_.attachCommand(object.get())) return "";
    // No object to work on and a run that does not begin: the command gets
    // only as far as the checks it makes of the values alone. What it shows
    // on the way is kept from the output; only a refusal of one of its
    // values is told.
    container_.objects.clear();
    container_.current = nullptr;
    container_.beginScriptAnswer = false;
    StandInSimpleDlg& messages = services_.simpleDlg();
    const size_t messagesBefore = messages.messages().size();
    std::ostream* output = messages.output();
    {
        // Nor does its busy text show: the step that runs shows it.
        const Unseen unseen(messages, progress_);
        IPtr<StandInScriptArgs> arguments = scriptArguments(step);
        container_.runScript(arguments.get());
    }
    container_.beginScriptAnswer = true;
    const std::string told = lastErrorSince(messagesBefore);
    const size_t colon = told.find(':');
    if (colon == std::string::npos || !info.parameter(told.substr(0, colon))) return "";
    // Shown as the command showed it.
    for (size_t k = messages.messages().size(); output && k > messagesBefore; --k)
        if (messages.messages()[k - 1].kind == IGuiSimpleDlg::kError) {
            *output << messages.messages()[k - 1].text << '\n';
            break;
        }
    return told;
}

std::string ScriptSession::refusedDialogBeforeRun(const ScriptStep& step) {
    if (step.kind != ScriptStep::Kind::Dialog || !step.dialogCommand) return "";
    std::vector<const DialogCommandInfo*> choices = step.dialogChoices;
    if (choices.empty()) choices.push_back(step.dialogCommand);
    // Refused when every command of the name refuses it (the line runs the
    // first that can run on the objects then active).
    std::string first;
    for (const DialogCommandInfo* choice : choices) {
        if (choice->immediate) return "";
        ScriptStep chosen = step;
        chosen.dialogCommand = choice;
        std::string refused = outOfAnyDataRange(*choice, chosen);
        if (refused.empty()) refused = refusedOnNoObject(chosen);
        if (refused.empty()) return "";
        if (first.empty()) first = refused;
    }
    return first;
}

std::string ScriptSession::refusedOnNoObject(const ScriptStep& step) {
    const DialogCommandInfo& info = *step.dialogCommand;
    IPtr<INaxUnknown> object = ScriptCatalog::createCommand(host_, info.classId);
    if (!object || !container_.attachCommand(object.get())) return "";
    container_.objects.clear();
    container_.current = nullptr;
    // Nothing the command shows on the way is seen, nor its busy text.
    const size_t messagesBefore = services_.simpleDlg().messages().size();
    const Unseen unseen(services_.simpleDlg(), progress_);
    const int stepsBefore = document_.undoSteps();
    // The dialog as the command builds it and, where its start takes no
    // object, sets it up; a dialog it does not start still hears the values
    // typed into it (a maximum below the minimum is raised to it).
    const bool started = container_.openDialog();
    StandInDialog* dialog = container_.dialog();
    const bool withCancel = !step.entries.empty() && step.entries.back().first == kCancelKey;
    // No Apply is pressed: on no object an Apply would make what the line's
    // values make of nothing (a combination, a report).
    std::string refused = dialog ? fillDialogAsTheLine(*dialog, step, false) : "";
    // A dialog whose work is its OK (it offers no Apply) is ended with OK
    // as the line ends it: what the command refuses there whatever the
    // objects (a reload's Target below 1) it tells.
    const bool byOk = started && refused.empty() && !withCancel && !info.applyOffered;
    if (started && !(byOk && container_.closeDialog(true))) container_.closeDialog(false);
    container_.detachCommand();
    // With no object the command makes nothing; were it to, it goes again.
    if (document_.undoSteps() > stepsBefore) document_.dropLastStep();
    if (!refused.empty()) return refused;
    // A refusal of one of the line's values, in the command's words.
    const std::string told = lastErrorSince(messagesBefore);
    const size_t colon = told.find(':');
    if (colon == std::string::npos || !lineGivesKey(step, told.substr(0, colon))) return "";
    return told;
}

bool ScriptSession::checkValues(const std::vector<ScriptStep>& steps, const std::string& sourceName,
                                std::string& error) {
    // No message shows (refusedBeforeRun keeps the busy steps hidden): the
    // refusal is the script's, told once on the error stream.
    StandInSimpleDlg& messages = services_.simpleDlg();
    std::ostream* output = messages.output();
    messages.setOutput(nullptr);
    const ScriptStep* refusedStep = nullptr;
    std::string refused;
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Command)
            refused = refusedBeforeRun(step);
        else if (step.kind == ScriptStep::Kind::Dialog)
            refused = refusedDialogBeforeRun(step);
        else
            continue;
        if (refused.empty()) continue;
        refusedStep = &step;
        break;
    }
    messages.setOutput(output);
    if (!refusedStep) return true;
    const std::string name = refusedStep->kind == ScriptStep::Kind::Command
                                 ? refusedStep->command->name
                                 : "dialog \"" + refusedStep->dialogCommand->displayName + "\"";
    error = sourceName + ":" + std::to_string(refusedStep->line) + ": " + name + ": " + refused;
    return false;
}

bool ScriptSession::enabledOnActive(const NaxID& classId) {
    IPtr<INaxUnknown> object = ScriptCatalog::createCommand(host_, classId);
    if (!object || !container_.attachCommand(object.get())) return false;
    const bool enabled = askEnabled(*container_.command(), liveCount(document_.active()) == 0);
    container_.detachCommand();
    return enabled;
}

bool ScriptSession::askEnabled(IComponentCommand& command, bool asHoldingPoints) {
    document_.describe(*state_, false, false);
    // Scan lines stay as the objects have them: they are what the objects
    // are, not what they hold.
    if (asHoldingPoints) {
        state_->setFlag("allObjectsEmpty", false);
        state_->setFlag("anyObjectsSelected", true);
    }
    return command.isEnabled(state_.get());
}

void ScriptSession::nothingToDo(const ScriptStep& step, const std::string& lineText,
                                const std::vector<StandInDocObject*>& objects,
                                const std::string& why) {
    const int live = liveCount(objects);
    out_ << lineText << ": " << live << " -> " << pointsText(live) << " in " << seconds(0)
         << "; nothing changed: " << why << "\n";
    if (!onlyReports(step)) history_.add(step.text, StepHistory::Left::Nothing);
}

bool ScriptSession::runDialog(const ScriptStep& step, std::string& reason, bool* interrupted) {
    // Among the commands of the display name, the first that can run on the
    // active objects (the first of all when none can: it says why).
    ScriptStep chosen = step;
    if (step.dialogChoices.size() > 1 && !document_.active().empty()) {
        for (const DialogCommandInfo* choice : step.dialogChoices) {
            if (!enabledOnActive(choice->classId)) continue;
            chosen.dialogCommand = choice;
            break;
        }
    }
    const DialogCommandInfo& info = *chosen.dialogCommand;
    bool cancelled = false;
    const auto body = [&](std::string& why) {
        return runDialogStep(container_, chosen, document_.active(), cancelled, why);
    };
    return runModuleCommand(chosen, dialogLineText(step), "dialog \"" + info.displayName + "\"",
                            info.classId, info.className, body, &cancelled, reason, interrupted);
}

bool ScriptSession::runModuleCommand(const ScriptStep& step, const std::string& lineText,
                                     const std::string& name, const NaxID& classId,
                                     const std::string& className,
                                     const std::function<bool(std::string&)>& body,
                                     const bool* cancelled, std::string& reason,
                                     bool* interrupted) {
    const std::vector<StandInDocObject*> objects = document_.active();
    if (objects.empty()) {
        reason = name + ": no active object (open a scan file first)";
        return false;
    }
    // The objects as they are before the step bakes the placed ones into
    // their data (StandInDocument::beginStep): the step gives back those the
    // command left unchanged, so a bake alone is no change.
    const std::vector<std::uint64_t> digestsBefore = documentDigests();
    IPtr<INaxUnknown> object = ScriptCatalog::createCommand(host_, classId);
    if (!object || !container_.attachCommand(object.get())) {
        reason = name + ": the module cannot make its command " + className;
        return false;
    }
    IComponentCommand* command = container_.command();
    // Objects that hold no points: the test is asked as if they held some,
    // so that what the objects are (their kind, their number, their scan
    // lines) refuses the line first (no_points_rule.h).
    const bool noPoints = liveCount(objects) == 0;
    bool enabled = askEnabled(*command, noPoints);
    if (noPoints &&
        (enabled || !refusedWhatIsActive(state_->questions(), objects, stepCommandName(step)))) {
        // A command that writes, reads or shows something of the objects
        // runs when its own test lets them through.
        const bool runs = runsWithoutPoints(className, objects) && askEnabled(*command, false);
        container_.detachCommand();
        // A value no data could make good is refused as on objects with
        // points.
        if (const std::string refused = refusedBeforeRun(step); !refused.empty()) {
            reason = name + ": " + refused + "; nothing was changed";
            return false;
        }
        if (okBeforeAnyApply(step) && !applyWouldDoNothing(stepCommandName(step), nullptr, &step)) {
            reason = name + ": " + okBeforeApplyText(objects);
            return false;
        }
        if (!runs) {
            if (const std::string purpose = pointsNeededTo(className); !purpose.empty()) {
                reason = name + ": " + kHoldNoPoints + " " + purpose + "; nothing was changed";
                return false;
            }
            const std::string kind = noScanLinesToWorkOn(stepCommandName(step), objects);
            nothingToDo(step, lineText, objects, kind.empty() ? kHoldNoPoints : kind);
            return true;
        }
        object = ScriptCatalog::createCommand(host_, classId);
        if (!object || !container_.attachCommand(object.get())) {
            reason = name + ": the module cannot make its command " + className;
            return false;
        }
        command = container_.command();
        enabled = true;
    }
    if (!enabled) {
        container_.detachCommand();
        if (deletesNothingSelected(state_->questions(), stepCommandName(step))) {
            nothingToDo(step, lineText, objects, "no point selected");
            return true;
        }
        // The last question the test asked the state names what failed.
        const std::string why =
            enabledTestReason(state_->questions(), objects, stepCommandName(step));
        std::string normals;
        std::set<std::string> seen;
        for (const std::string& state : normalsStates(objects))
            if (seen.insert(state).second) normals += (normals.empty() ? "" : "/") + state;
        // The objects by name (the first few of many).
        const std::string names = objectNamesText(objects, 4);
        reason = name + ": cannot run on the active objects" + (why.empty() ? "" : ": " + why) +
                 " (" + std::to_string(objects.size()) + " active: " + names + "; " +
                 livePointsText(liveCount(objects)) + ", " +
                 std::to_string(selectedCount(objects)) + " selected, normals " + normals + ")";
        return false;
    }
    // The last error the command shows from here on says why it failed.
    const size_t messagesBefore = services_.simpleDlg().messages().size();

    const LumWString* text = command->text();
    progress_.beginCommand(text ? text->utf8() : name);
    const int before = liveCount(objects);
    const int selectedBefore = selectedCount(objects);
    // Selections make no undo step: kept here, so that an interrupt puts
    // them back.
    const std::vector<BitVector> selectionsBefore = selections(objects);
    const std::vector<BitVector> hiddenBefore = hiddenMasks(objects);
    const int stepsBefore = document_.undoSteps();
    const std::vector<std::string> normalsBefore = normalsStates(objects);
    const std::vector<size_t> nodesBefore = displayNodeCounts(objects);
    const std::vector<const StandInMesh*> meshesBefore = meshesOf(objects);
    // What the command may change (any object of the document: an
    // alignment moves its target), to tell a run that changed nothing.
    const int objectsBefore = document_.objectCount();
    const std::vector<int> livesBefore = documentLiveCounts();
    // A writer adds each file to the recent files once it is in place.
    const size_t filesBefore = services_.recentFiles().files().size();
    const auto started = std::chrono::steady_clock::now();
    std::string why;
    bool answered = body(why);
    if (RunProbe* probe = RunProbe::installed()) probe->commandAnswered(answered);
    // The document's history step of the command ends when it lets go.
    container_.detachCommand();
    // A reload that found its file gone or changed, or whose reader refused
    // the file, read nothing: the step failed, whatever the command
    // answered (a reload's answer goes unread).
    const std::string refused = refusedReloadReason(objects);
    if (!refused.empty()) {
        answered = false;
        why = refused + "; nothing was changed";
    }
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress_.endCommand();

    // A command whose files are in place has finished, whenever the
    // interrupt came: its writers commit a step's files together, so none
    // is in place when it stopped. Its line is printed as any finished
    // step's and the run ends by the signal before the next step.
    const bool filesPlaced = services_.recentFiles().files().size() > filesBefore;
    if (TerminalProgress::interruptRequested() && !filesPlaced) {
        *interrupted = true;
        // Every undo item the command recorded is taken back: those of a
        // command that finished before it saw the request, and those a
        // cancelled command left (a snapshot taken before it stopped).
        if (document_.undoSteps() > stepsBefore) document_.dropLastStep();
        restoreSelections(objects, selectionsBefore);
        restoreHiddenMasks(objects, hiddenBefore);
        document_.setActive(objects);
        reason = name + ": cancelled; the objects are as they were (" +
                 pointsText(liveCount(objects)) + ")";
        return false;
    }
    if (!answered) {
        // A command that failed leaves its objects as they were: what it
        // recorded before it gave up is taken back, and so are the
        // selections and hidden masks it changed on the way (a dialog's
        // start, a preview, before a value was refused).
        if (document_.undoSteps() > stepsBefore) document_.dropLastStep();
        restoreSelections(objects, selectionsBefore);
        restoreHiddenMasks(objects, hiddenBefore);
        document_.setActive(objects);
        const std::string told = refused.empty() ? lastErrorSince(messagesBefore) : "";
        reason = name + ": " + (told.empty() ? why : told + "; nothing was changed");
        *interrupted = TerminalProgress::interruptRequested();
        return false;
    }
    // A run that left every object as it was made no change to take back:
    // its undo step (a snapshot of objects that stayed the same) goes, and
    // an `undo` after it says so (step_history.h). A
    // changed point count says so at once; the digests (a pass over every
    // object) are compared only when the counts are the same.
    const bool unchanged =
        document_.objectCount() == objectsBefore &&
        (document_.undoSteps() == stepsBefore ||
         (document_.createdByLastStep().empty() && document_.removedByLastStep().empty())) &&
        documentLiveCounts() == livesBefore && documentDigests() == digestsBefore;
    if (unchanged && document_.undoSteps() > stepsBefore) document_.dropLastStep();
    // A run that made nothing (a cancelled dialog whose objects went again)
    // leaves the objects that were active the active ones.
    if (unchanged || document_.undoSteps() == stepsBefore) document_.setActive(objects);
    // Objects the command made (split parts, meshes) become the active
    // objects, in the order they were made, so that the next lines work on
    // them.
    std::string createdText;
    std::vector<StandInDocObject*> created;
    if (document_.undoSteps() > stepsBefore) {
        created = document_.createdByLastStep();
        for (StandInDocObject* made : created)
            createdText += (createdText.empty() ? "; new: " : ", ") + made->name();
        std::string removedText;
        for (StandInDocObject* gone : document_.removedByLastStep())
            removedText += (removedText.empty() ? "; removed: " : ", ") + gone->name();
        createdText += removedText;
        if (!created.empty()) document_.setActiveAfterLastStep(created);
    }
    // A command that made objects (parts, meshes, merged objects, ordered
    // scans) counts them: they are its result and the active objects from
    // here on, whether it removed, hid or kept its sources (Order Scanlines
    // shows them again on OK).
    const std::vector<StandInDocObject*>& counted = created.empty() ? objects : created;
    out_ << lineText << ": " << (cancelled && *cancelled ? "cancelled, " : "") << before << " -> "
         << pointsText(liveCount(counted)) << selectedText(objects, selectionsBefore) << " in "
         << seconds(took) << normalsStepText(objects, normalsBefore)
         << drawnSegmentsText(objects, nodesBefore) << placedFramesText(objects, nodesBefore)
         << newMeshesText(objects, meshesBefore) << createdText;
    // A step of the history undo walks over; a command that only reports
    // is one only when it left an undo step (a debug view that hid the
    // other objects).
    const bool undoStep = document_.undoSteps() > stepsBefore;
    if (undoStep || !onlyReports(step))
        history_.add(step.text, undoStep    ? StepHistory::Left::UndoStep
                                : unchanged ? StepHistory::Left::Nothing
                                            : StepHistory::Left::ShownOnly);
    if (unchanged) {
        StepSight sight;
        sight.step = &step;
        sight.dialog = container_.dialog();
        sight.cancelled = cancelled && *cancelled;
        sight.objects = objects;
        sight.liveBefore = before;
        sight.selectedBefore = selectedBefore;
        sight.normalsBefore = normalsBefore;
        const std::string note = unchangedReason(sight);
        if (!note.empty()) out_ << "; " << note;
    }
    out_ << "\n"
         << staticTextLines(container_.dialog())
         << publishedLines(services_.queries().takePublished(), objects);
    return true;
}

bool ScriptSession::runStep(const ScriptStep& step, std::string& reason, bool* interrupted) {
    bool ok = true;
    switch (step.kind) {
        case ScriptStep::Kind::Open:
            ok = open(step, reason, interrupted);
            break;
        case ScriptStep::Kind::Save:
            ok = save(step, reason, interrupted);
            break;
        case ScriptStep::Kind::Select:
            ok = select(step, reason, interrupted);
            break;
        case ScriptStep::Kind::Undo:
        case ScriptStep::Kind::Redo: {
            // The step the script's order names, whatever it left
            // (step_history.h).
            const bool undo = step.kind == ScriptStep::Kind::Undo;
            const std::vector<StandInDocObject*> activeBefore = document_.active();
            const std::vector<std::string> normalsBefore = normalsStates(activeBefore);
            std::string note;
            ok = undo ? history_.undo(note) : history_.redo(note);
            // A step that made objects changes the active objects: their
            // normals are not compared with the others'.
            const bool sameObjects = document_.active() == activeBefore;
            if (!ok)
                reason = undo ? "undo: nothing to undo" : "redo: nothing to redo";
            else
                out_ << (undo ? "undo" : "redo") << ": "
                     << pointsText(liveCount(document_.active()))
                     << (sameObjects ? normalsChangeText(document_.active(), normalsBefore)
                                     : std::string())
                     << (note.empty() ? "" : "; " + note) << "\n";
            break;
        }
        case ScriptStep::Kind::Set:
            ok = applySetting(step.key + "=" + step.value, reason);
            break;
        case ScriptStep::Kind::Command:
        case ScriptStep::Kind::Dialog:
            if (!onlyReports(step)) history_.beginStep();
            ok = step.kind == ScriptStep::Kind::Command ? runCommand(step, reason, interrupted)
                                                        : runDialog(step, reason, interrupted);
            break;
        case ScriptStep::Kind::Smooth: {
            history_.beginStep();
            const int stepsBefore = document_.undoSteps();
            ok = runSmooth(document_, progress_, step, out_, reason, interrupted);
            if (ok)
                history_.add(step.text, document_.undoSteps() > stepsBefore
                                            ? StepHistory::Left::UndoStep
                                            : StepHistory::Left::Nothing);
            break;
        }
        case ScriptStep::Kind::Measure:
            ok = runMeasure(document_, out_, reason);
            break;
        case ScriptStep::Kind::Activate:
            ok = activate(step, reason);
            break;
    }
    return ok;
}

int ScriptSession::run(const std::vector<ScriptStep>& steps, const std::string& sourceName) {
    outOfMemory_ = false;
    for (const ScriptStep& step : steps) {
        if (TerminalProgress::interruptRequested()) {
            err_ << "cloudops: interrupted before " << sourceName << ":" << step.line << "\n";
            return kInterrupted;
        }
        std::string reason;
        bool interrupted = false;
        bool ok = true;
        try {
            ok = runStep(step, reason, &interrupted);
        } catch (const std::bad_alloc& failure) {
            // The step unwound (its threads joined, its temporary files
            // removed on the way); what it changed stays unsaved.
            progress_.endCommand();
            out_.flush();
            const std::string log = reportOutOfMemory(failure);
            err_ << "cloudops: " << sourceName << ":" << step.line << ": "
                 << printableText(step.text) << ": out of memory; no later step runs"
                 << (log.empty() ? std::string() : " (report: " + log + ")") << "\n";
            err_.flush();
            outOfMemory_ = true;
            return kOutOfMemory;
        }
        out_.flush();
        if (RunProbe* probe = RunProbe::installed()) probe->stepEnded(step.text);
        if (!ok) {
            err_ << "cloudops: "
                 << printableText(sourceName + ":" + std::to_string(step.line) + ": " + reason)
                 << "\n";
            return interrupted ? kInterrupted : 1;
        }
    }
    // An interrupt after the last step had done its work (a save or a
    // writer whose files were in place) still ends the run as interrupted;
    // the line says that step finished.
    if (TerminalProgress::interruptRequested() && !steps.empty()) {
        const ScriptStep& last = steps.back();
        err_ << "cloudops: interrupted after the last step had finished ("
             << printableText(sourceName + ":" + std::to_string(last.line) + ": " + last.text)
             << ")\n";
        return kInterrupted;
    }
    return 0;
}
