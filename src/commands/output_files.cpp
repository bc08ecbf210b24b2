/*
 * Carries an output file from its proposed name to the finished result. Names are built from the
 * save folder and the object's name, or from a given name and a number, and are then handed to a
 * FileWriter. A writer only fills a file; the commit is made here, once for a single file or once
 * for the whole batch, so an early return leaves the output uncommitted. Cancelling is kept apart
 * from failure and shows no error message.
 */
#include "commands/output_files.h"

#include <algorithm>
#include <string>

#include "commands/command_frame.h"
#include "commands/step_files.h"
#include "data/io/os_path.h"
#include "data/io/safe_output_file.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/translate_message.h"
#include "host_api/idata_store.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/igui_util.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_progress.h"
#include "host_api/irecent_file_handler.h"
#include "runtime/lum_progress_split.h"

bool saveDirectory(LumWString* folder) {
    SPtr<IDataStore> settings;
    LumWString setting;
    if (settings) setting = settings->getString("Directories/Save Directory", nullptr);
    // The result is gathered in a local, so the caller's folder is untouched on failure. A setting
    // that cannot be converted fails outright and does not fall back to the working directory.
    LumWString found;
    if (setting.isEmpty()) {
        if (!workingDirectory(&found)) return false;
    } else if (!enteredPath(setting, &found)) {
        return false;
    }
    *folder = LumWString::normalizedPathCopy(found);
    return true;
}

bool enteredPath(const LumWString& given, LumWString* path) {
    if (given.isEmpty()) return false;
    return pathFromOs(given.utf8(), path);
}

LumWString numberedFileName(const LumWString& name, int i, const char* suffix) {
    const int lastDot = name.findLast(LumWString("."), -1);
    const int lastSeparator =
        std::max(name.findLast(LumWString("\\"), -1), name.findLast(LumWString("/"), -1));
    // A dot counts only after the last separator. With the suffix "_%1.cwk" and i = 3, "out.cwk"
    // gives "out_3.cwk", while "a.b/out" keeps its folder and gives "a.b/out_3.cwk".
    LumWString numbered = lastDot > lastSeparator ? name.left(lastDot) : name;
    const LumWString number(i);
    LumWString text;
    numbered.append(translateMessage(text, suffix, &number));
    return numbered;
}

LumWString shownPath(const LumWString& path) {
    std::string osPath;
    if (pathToOs(path, &osPath)) return LumWString::fromUtf8(osPath.c_str());
    // A path without a system form is still shown, so the message is not left without a name.
    return path.pathWithDriveRoot();
}

bool writeCancelled() {
    SPtr<INaxProgress> progress;
    return progress && progress->isCancelled();
}

void reportCantCreate(const LumWString& path, const char* sourceFile, int line,
                      const std::string& reason) {
    // A file the user's Ctrl+C kept from being made (a FIFO whose reader
    // never came, a write stopped midway) is no failure to create it: the
    // step ends cancelled.
    if (writeCancelled()) return;
    SPtr<IGuiSimpleDlg> messages;
    if (!messages) {
        naxAssert("theSimpleDlg", sourceFile, line);
        return;
    }
    const LumWString shown = shownPath(path);
    LumWString text;
    translateMessage(text, "Can't create file: %1", &shown);
    // The system's reason as the system gives it, after the message.
    if (!reason.empty()) text.append(LumWString::fromUtf8((": " + reason).c_str()));
    messages->showMessage(IGuiSimpleDlg::kError, text, LumWString::space(), 0, 0, 0);
}

void addRecentFile(const LumWString& path) {
    SPtr<IRecentFileHandler> recent;
    if (recent) recent->addFile(path);
}

LumWString fileNameOfObject(const LumWString& name) {
    LumWString file;
    for (int i = 0; i < name.length(); ++i) {
        const char16_t unit = name.charAt(i);
        // Both separators are replaced, so an object name cannot add a folder level: "a/b" becomes
        // "a_b".
        file.append(unit == u'/' || unit == u'\\' ? u'_' : unit);
    }
    // "." and ".." name folders, not files, so they are replaced whole. A longer run such as "..."
    // is kept.
    if (file.isEmpty() || file == LumWString(".")) return LumWString("_");
    if (file == LumWString("..")) return LumWString("__");
    return file;
}

LumWString proposedFileName(INaxDocObject* object, const char* extension) {
    LumWString folder;
    if (!saveDirectory(&folder)) return LumWString();
    // A null object goes through as an empty name and is proposed as "_" plus the extension.
    LumWString name = fileNameOfObject(object ? object->objectName() : LumWString());
    name.append(translated(extension));
    folder.pathAppend(name);
    return folder;
}

bool askSaveFileName(LumWString& name, const LumWString& proposed, const char* filter) {
    SPtr<IGuiUtil> dialogs;
    return dialogs && dialogs->saveFileDialog(name, nullptr, proposed, translated(filter));
}

bool writeOneFile(FileWriter write, INaxDocObject* object, const LumWString& path) {
    SafeOutputFile file;
    // The commit is tried only after a successful write, and the recent list is touched only after
    // the commit, so it does not gain a file that was never finished.
    if (!write(object, path, file) || !file.commit()) return false;
    addRecentFile(path);
    return true;
}

bool writeEachObject(CompBaseCmdInt& command, INaxDocObject* single, const LumWString& name,
                     const char* suffix, FileWriter write, const char* sourceFile, int line) {
    StepFiles files(sourceFile, line);
    LumProgressSplit split(command.objectCount());
    // A lone object is taken from `single`, not from the command's list, and its name gets no
    // number. A count of 0 takes the other branch, but the loop then has nothing to write.
    const bool several = command.objectCount() != 1;
    for (int i = 1; i <= command.objectCount(); ++i) {
        INaxDocObject* object = several ? command.object(i) : single;
        const LumWString path = several ? numberedFileName(name, i, suffix) : name;
        // A failed write goes through fail, which settles the earlier files and reports this path.
        if (!write(object, path, files.add(path))) return files.fail(path);
        // Stopping here returns before commit, so files already written in this step are dropped
        // too.
        if (!split.step()) return false;
    }
    return files.commit();
}
