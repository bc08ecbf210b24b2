#pragma once
// What the file writers among the commands share: where the output goes
// (the save folder, names for several objects, paths typed by a user), the
// message for a file that could not be made, and the host's recent files.
// Paths are in the module's form; those that come from settings, scripts
// and dialogs enter through data/io/os_path.h.

#include <string>

#include "frame/lum_wstring.h"

class CompBaseCmdInt;
class INaxDocObject;
class SafeOutputFile;

// The folder of the setting "Directories/Save Directory" in the module's
// form, normalised; the working directory when the setting is unset or
// empty. False when neither can be read or converted.
bool saveDirectory(LumWString* folder);

// A path as the host's settings, a script or a dialog give it (the system's
// form) in the module's form; false when it has none (an empty text
// included).
bool enteredPath(const LumWString& given, LumWString* path);

// The name of the i-th of several objects: `suffix` ("_%1.cwk", with %1 the
// number in decimal, translated) replaces the extension of the name's last
// component, the text from its last "."; a last component without "." gets
// it appended (out gives out_1.cwk). A "." in a folder name is not an
// extension.
LumWString numberedFileName(const LumWString& name, int i, const char* suffix);

// The path as the user reads it: its system form when it has one.
LumWString shownPath(const LumWString& path);

// Whether the user cancelled the running step: the host's progress service
// says so (never without one).
bool writeCancelled();

// Shows "Can't create file: %1" for the path through the host's message
// dialog (an error, caption " "), followed by ": " and `reason` when one is
// given (the system's, SafeOutputFile::reason: "Can't create file:
// out/a.cwk: Not a directory"); without a dialog the assertion
// "theSimpleDlg" is reported at the given source file and line. Nothing is
// shown once the user has cancelled the step.
void reportCantCreate(const LumWString& path, const char* sourceFile, int line,
                      const std::string& reason = std::string());

// Adds a completed file to the host's recent files (nothing without the
// service).
void addRecentFile(const LumWString& path);

// An object's name as the name of a file in a folder: every character a
// file name cannot hold ("/", "\\"; a NUL ends the text already) becomes
// "_", and a name that is then empty, "." or ".." is made of "_" alone
// ("_", "_", "__"). The object keeps its name; only the file's differs.
LumWString fileNameOfObject(const LumWString& name);

// The name a save dialog proposes for the object: the save folder, the
// object's name as a file name (fileNameOfObject) and `extension` (".cwk").
// Empty when there is no save folder.
LumWString proposedFileName(INaxDocObject* object, const char* extension);

// Asks the host's save dialog for a file name: `name` is kept when the
// dialog keeps it, else receives the chosen one. False when the user
// cancelled or the host has no dialog.
bool askSaveFileName(LumWString& name, const LumWString& proposed, const char* filter);

// Writes one object's file for `path` into `file` (which it opens):
// complete and finished (SafeOutputFile::finish), not yet committed. False
// when the object has none, the file could not be written or the user
// cancelled.
using FileWriter = bool (*)(INaxDocObject* object, const LumWString& path, SafeOutputFile& file);

// One object's file for `path` with `write`, committed and added to the
// host's recent files; false (nothing left behind) when it was not written.
bool writeOneFile(FileWriter write, INaxDocObject* object, const LumWString& path);

// Writes every object of the command with `write`, each its part of the
// progress display: a single one under `name` as given, several under
// numberedFileName(name, i, suffix). The files are committed together once
// all are written (StepFiles): a step the user cancels, at any object,
// leaves none of them and every file they would replace as it was, and
// answers false. At the first file that could not be written the files
// written before are committed, reportCantCreate shows its path and the
// answer is false; later objects are not written.
bool writeEachObject(CompBaseCmdInt& command, INaxDocObject* single, const LumWString& name,
                     const char* suffix, FileWriter write, const char* sourceFile, int line);
