#pragma once
// ScriptSession: runs the steps of a checked script (see script_program.h)
// on a document of the stand-in host, with the loaded module's commands.
// A module command runs as the host runs it: created by its class,
// attached to the document's command container with the active objects,
// its enabled test asked with the document's state, then its scripted path
// (runScript) with the line's arguments, or for a dialog line its menu
// path (see dialog_line.h).
//
// Each step prints one line on `out` (what was opened, saved, sampled, with
// point counts, the selected counts when a command changed a selection, and
// the time a command took; the normals' state when a step
// changed it; the segments a command left drawn). Messages the commands
// show through the host's message dialog are printed on `out` too. The
// first failure prints one line on `err` and ends the run:
//   0   every step ran
//   1   a step failed (file not read or written, command not enabled or
//       answering false, nothing to undo, ...; a command that failed is
//       taken back as an interrupted one is, so its objects are as they
//       were), or ran out of memory: then the module's out-of-memory
//       report is out (see out_of_memory_exit.h), a line names the step,
//       and ranOutOfMemory() tells the caller to end the program
//       (exitAfterOutOfMemory) rather than go on
//   130 the run was interrupted (Ctrl+C, SIGTERM or SIGHUP; see
//       terminal_progress.h): the running command was cancelled and every
//       undo item it recorded taken back and the objects' selections and
//       hidden masks (which make no undo step) put back, so its objects are
//       as they were, also when the command had already finished; or the
//       running save stopped and left no file; later steps do not run. A
//       step whose files are in place (a save, a writer command) has
//       finished whenever the interrupt came: its line is printed, its
//       files stay, and the run ends before the next step. An interrupt
//       that came once the last step had finished is answered so too, its
//       line naming that step as finished. The program then ends by the
//       signal (TerminalProgress::endByReceivedSignal).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/script_program.h"
#include "app/step_history.h"
#include "app/terminal_progress.h"
#include "host/document/command_host_services.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_command_state.h"
#include "host/document/stand_in_document.h"
#include "runtime/bit_vector.h"

class IComponentCommand;
class StandInHost;

class ScriptSession {
public:
    static constexpr int kInterrupted = 130;
    static constexpr int kOutOfMemory = 1;
    // The memory the host's triangulation takes per point, in bytes, seeded
    // as "Advanced/Envel Byte Per Point" (a setting may change it).
    static constexpr int kEnvelBytesPerPoint = 320;

    ScriptSession(StandInHost& host, const ScriptCatalog& catalog, TerminalProgress& progress,
                  std::ostream& out, std::ostream& err);
    ScriptSession(const ScriptSession&) = delete;
    ScriptSession& operator=(const ScriptSession&) = delete;

    // Applies "KEY=VALUE" to the settings store (a value of the key's kind:
    // known_settings.h). False with the reason for a line without a key, a
    // value of another kind, and a key that neither the module nor the
    // program reads; with `unknown` given, such a key is stored and
    // `unknown` says what is wrong with it ("" for a key read).
    bool applySetting(const std::string& assignment, std::string& reason,
                      std::string* unknown = nullptr);
    // Applies a settings file: KEY=VALUE lines, '#' comments, blank lines;
    // a key nothing reads (the file may hold keys of other programs) gets a
    // warning line on the error stream, naming the nearest known key.
    // False with the reason; `refused` (when given) tells whether a line of
    // the file was refused (as --set refuses it) rather than the file not
    // read. A FIFO or a character device is read whole as a stream, its
    // waits ended by an interrupt (the reason then says "cancelled").
    bool applySettingsFile(const std::string& path, std::string& reason, bool* refused = nullptr);

    // The first pass over a checked script, once the settings are read and
    // before anything runs (the document still empty): each command line's
    // values as its command checks them before it looks at any object
    // (refusedBeforeRun), the values no data could make good (a spacing of
    // 0, a minimum above the maximum); each dialog line's values against
    // its command's dialog (refusedDialogBeforeRun): a number outside the
    // range its field takes whatever the objects, a pair the dialog does
    // not take together, a value the command refuses on no object. False with one message
    // "NAME:LINE: COMMAND: reason", the reason in the command's words, for
    // the first line refused. Shows nothing (what a command shows on the
    // way is kept from the output) and changes no object.
    bool checkValues(const std::vector<ScriptStep>& steps, const std::string& sourceName,
                     std::string& error);

    // Runs the steps; answers the exit status (see the file comment).
    int run(const std::vector<ScriptStep>& steps, const std::string& sourceName);
    // Whether the last run ended because a step ran out of memory.
    bool ranOutOfMemory() const { return outOfMemory_; }

    StandInDocument& document() { return document_; }
    CommandHostServices& services() { return services_; }
    // The dialog of the last dialog line or script command (null before
    // one), as its command left it.
    StandInDialog* lastDialog() const { return container_.dialog(); }

private:
    // One step of any kind; false with the reason.
    bool runStep(const ScriptStep& step, std::string& reason, bool* interrupted);
    bool open(const ScriptStep& step, std::string& reason, bool* interrupted);
    bool save(const ScriptStep& step, std::string& reason, bool* interrupted);
    // The named objects of the document become the active ones, in the
    // order named. False, with nothing changed, for a name no object has.
    bool activate(const ScriptStep& step, std::string& reason);
    // select all|none|box on the active objects (those without a point
    // selection, meshes, skipped and named), or a grid selection through
    // the module's grid tools on every active scan (any other object
    // refused); Ctrl+C during a grid selection puts the selections back
    // (*interrupted).
    bool select(const ScriptStep& step, std::string& reason, bool* interrupted);
    // False with the reason; *interrupted when the user stopped it.
    bool runCommand(const ScriptStep& step, std::string& reason, bool* interrupted);
    bool runDialog(const ScriptStep& step, std::string& reason, bool* interrupted);
    // A script line's refusal of its values alone (a spacing of 0, a
    // minimum above the maximum), as its command words it; "" when the
    // command finds nothing wrong with them before it would look at the
    // objects (a dialog line: always "").
    std::string refusedBeforeRun(const ScriptStep& step);
    // The same for a dialog line (dialog_first_pass.h): a number outside
    // what its field takes whatever the objects, a pair the dialog does not
    // take together, a value its command refuses on no object; "" when
    // every command of the line's name takes the values.
    std::string refusedDialogBeforeRun(const ScriptStep& step);
    // The line's command with its dialog filled on no object: what it sets
    // back or refuses of the line's values ("" when nothing).
    std::string refusedOnNoObject(const ScriptStep& step);
    // Whether the command of that class passes its enabled test on the
    // active objects (made, attached, asked and let go again), on objects
    // that hold no points as if they held some.
    bool enabledOnActive(const NaxID& classId);
    // The attached command's enabled test on the document's state; with
    // `asHoldingPoints`, the objects answer as objects with points and a
    // selection do, so that the test can refuse only what the objects are
    // (their kind and number, their scan lines).
    bool askEnabled(IComponentCommand& command, bool asHoldingPoints);
    // The line of a command that had nothing to do: its objects' points,
    // "; nothing changed: WHY"; a step undo walks over (unless the command
    // only reports).
    void nothingToDo(const ScriptStep& step, const std::string& lineText,
                     const std::vector<StandInDocObject*>& objects, const std::string& why);
    // What both kinds of command line share: the command made from its
    // class, attached, its enabled test; `body` runs it (false with the
    // reason); then the interrupt check and the step's line, which starts
    // with `lineText`. `name` starts the messages. With `cancelled` set by
    // the body, the line says the command was cancelled. A command that
    // fails leaves nothing changed (its undo step is dropped, the
    // selections put back); the line names why: the error the command
    // showed last (the module tells why it refuses a value or an object),
    // else the body's reason; a command whose enabled test says no is named
    // with the condition that failed (enabled_test_reason.h). A command
    // that succeeds and leaves every object of the document as it was
    // (equal digests of what a user sees, no object made or removed) keeps
    // no undo step, and its line says so with the reason
    // (unchanged_reason.h). A command that succeeds is a step of the
    // history undo walks over (step_history.h). A command that fails, is
    // cancelled or made no undo step leaves the objects that were active
    // the active ones.
    bool runModuleCommand(const ScriptStep& step, const std::string& lineText,
                          const std::string& name, const NaxID& classId,
                          const std::string& className,
                          const std::function<bool(std::string&)>& body, const bool* cancelled,
                          std::string& reason, bool* interrupted);
    // The text of the last error message shown since the first `first`
    // messages, as one line without its closing stop; "" when none was
    // shown. (The message dialog has written every message to the output as
    // it was shown, as a user reads it.)
    std::string lastErrorSince(size_t first);
    int liveCount(const std::vector<StandInDocObject*>& objects) const;
    // The digests (object_digest.h) of the document's objects, in order.
    std::vector<std::uint64_t> documentDigests() const;
    // The points each document object holds (a cheap first test of a change).
    std::vector<int> documentLiveCounts() const;
    // The selected live points of the objects.
    int selectedCount(const std::vector<StandInDocObject*>& objects) const;
    // Copies of the objects' selections, and putting them back.
    static std::vector<BitVector> selections(const std::vector<StandInDocObject*>& objects);
    static void restoreSelections(const std::vector<StandInDocObject*>& objects,
                                  const std::vector<BitVector>& kept);
    // The same for the hidden masks of point objects (empty for the others):
    // like selections they are what the user sees, without an undo step.
    static std::vector<BitVector> hiddenMasks(const std::vector<StandInDocObject*>& objects);
    static void restoreHiddenMasks(const std::vector<StandInDocObject*>& objects,
                                   const std::vector<BitVector>& kept);
    StandInHost& host_;
    const ScriptCatalog& catalog_;
    TerminalProgress& progress_;
    std::ostream& out_;
    std::ostream& err_;
    CommandHostServices services_;
    StandInDocument document_;
    // The steps undo and redo walk over.
    StepHistory history_{document_};
    DocumentCommandContainer container_;
    IPtr<StandInCommandState> state_;
    bool outOfMemory_ = false;
};
