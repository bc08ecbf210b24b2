/*
 * Edits paths as text in a backslash form, and asks the system only for the working directory, for
 * making a directory and for the temporary directory. Normalising is the base of the rest: joining
 * ends with it, and making a path absolute applies it to the working directory before climbing.
 * Splitting relies on the last separator and the last dot, and several members look for "\" alone,
 * so they expect a path already normalised. The directory service is shared module state behind a
 * lock, dropped again by a registered reset.
 */
#include "data/io/lum_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <mutex>
#include <ostream>
#include <string>

#include "data/io/os_path.h"
#include "frame/iptr.h"
#include "frame/module_seam.h"
#include "host_api/inax_dir_service.h"

namespace {

// The separator texts every path operation searches for; they borrow their
// literals, so making them allocates nothing.
const LumWString& slash() {
    static const LumWString text(u"/", "/");
    return text;
}
const LumWString& backslash() {
    static const LumWString text(u"\\", "\\");
    return text;
}
const LumWString& dot() {
    static const LumWString text(u".", ".");
    return text;
}

// The position of the later of the last "/" and the last "\"; -1 when neither occurs.
int lastSeparator(const LumWString& path) {
    // "a\b/c" gives 3, the slash; with only one kind present, the other's -1 loses the comparison.
    const int a = path.findLast(slash());
    const int b = path.findLast(backslash());
    return a > b ? a : b;
}

bool isAsciiLetter(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

// A bare drive ("c:") or the root "\": a ".." step stays there.
bool isRoot(const LumWString& path) {
    const int n = path.length();
    return (n == 1 && path.charAt(0) == u'\\') ||
           (n == 2 && isAsciiLetter(path.charAt(0)) && path.charAt(1) == u':');
}

// ---- the directory service -----------------------------------------------

std::mutex& serviceMutex() {
    static std::mutex mutex;
    return mutex;
}

// Kept apart from the pointer so that a service found missing is remembered too, and not looked up
// again on each call.
bool gServiceLookedUp = false;

IPtr<INaxDirService>& heldService() {
    static IPtr<INaxDirService> pointer;
    return pointer;
}

void forgetDirService() {
    std::lock_guard lock(serviceMutex());
    heldService().release();
    gServiceLookedUp = false;
}

}  // namespace

// ---- normalising ----------------------------------------------------------

void LumWString::normalizePath() {
    // "//c/rest" is overwritten in place to "c:\/rest", then the slash at position 3 is removed,
    // which leaves "c:\rest".
    if (length() >= 4 && charAt(0) == u'/' && charAt(1) == u'/' && charAt(3) == u'/') {
        // "//c/rest": the drive letter, a colon and a backslash.
        const char16_t drive = charAt(2);
        setCharAt(0, drive);
        setCharAt(1, u':');
        setCharAt(2, u'\\');
        remove(3, 1);
    }
    for (int i = findChar(u'/'); i >= 0; i = findChar(u'/', i + 1))
        setCharAt(i, u'\\');
    int n = length();
    // Stops at one unit so that the root "\" survives. A drive root does lose its separator: "c:\"
    // becomes "c:", which pathWithDriveRoot undoes for output.
    while (n > 1 && charAt(n - 1) == u'\\')
        --n;
    truncate(n);
}

bool LumWString::collapseParentRefs() {
    static const LumWString backStep(u"\\..\\", "\\..\\");
    static const LumWString slashStep(u"/../", "/../");
    bool removed = false;
    for (;;) {
        int step = find(backStep);
        if (step < 0) step = find(slashStep);
        // A step at position 0 has no directory before it to remove, so it stays and ends the
        // loop.
        if (step <= 0) break;
        int separator = findLast(backslash(), step - 1);
        if (separator < 0) separator = findLast(slash(), step - 1);
        // In "a\..\b" no separator stands before "a", so the path is left as it is.
        if (separator < 0) break;
        // Up to the separator that ends the step: "a\b\..\d" becomes "a\d".
        remove(separator, step + 3 - separator);
        removed = true;
    }
    return removed;
}

LumWString LumWString::normalizedPathCopy(const LumWString& path) {
    LumWString copy(path);
    copy.normalizePath();
    return copy;
}

LumWString LumWString::rootPath() {
    return normalizedPathCopy(backslash());
}

LumWString& LumWString::assignPath(const LumWString& path) {
    *this = path;
    normalizePath();
    return *this;
}

LumWString LumWString::pathWithDriveRoot() const {
    LumWString copy(*this);
    if (length() == 2 && charAt(1) == u':') copy.append(u'\\');
    return copy;
}

// ---- joining ----------------------------------------------------------------

void LumWString::pathAppend(const LumWString& part) {
    // The copy is taken before the separator is appended, since that would change `part` as well.
    const LumWString added(copyOf(part.text()));  // `part` may be this string
    if (isEmpty()) {
        *this = added;
    } else {
        if (findLast(backslash()) != length() - 1) append(u'\\');
        append(added);
    }
    normalizePath();
}

void LumWString::pathAppend(const char* part) {
    pathAppend(LumWString(part));
}

LumWString LumWString::pathAppended(const LumWString& part) const {
    LumWString copy(*this);
    copy.pathAppend(part);
    return copy;
}

LumWString LumWString::pathAppended(const char* part) const {
    return pathAppended(LumWString(part));
}

LumWString LumWString::pathJoined(const LumWString& part) const {
    // Normalising first turns "a/" into "a", so joining "b" gives "a\b"; pathAppend itself looks
    // only for a trailing "\".
    LumWString joined = normalizedPathCopy(*this);
    joined.pathAppend(part);
    joined.normalizePath();
    return joined;
}

// ---- splitting --------------------------------------------------------------

LumWString LumWString::pathDirectory() const {
    static const LumWString here(u".\\", ".\\");
    const int separator = lastSeparator(*this);
    // "a\b" gives "a", "\a" gives the root "\", and a bare "a" gives ".\".
    if (separator > 0) return left(separator);
    if (separator == 0) return backslash();
    return here;
}

LumWString LumWString::pathFileName(bool keepExtension) const {
    // Without a separator findLast gives -1, so the name starts at 0 and is the whole path.
    LumWString name = mid(findLast(backslash()) + 1, length());
    if (!keepExtension) {
        const int extension = name.findLast(dot());
        if (extension >= 0) name.truncate(extension);
    }
    return name;
}

LumWString LumWString::pathBaseName() const {
    LumWString name = mid(lastSeparator(*this) + 1, length());
    const int extension = name.findLast(dot());
    // A dot at position 0 is part of the name: ".profile" stays whole here, while
    // pathFileName(false) makes it empty.
    if (extension >= 1) name.truncate(extension);
    return name;
}

LumWString LumWString::pathExtension() const {
    const int extension = findLast(dot());
    // The dot must follow the last separator: in "a.b\c" it belongs to the directory, and the
    // answer is empty.
    if (extension >= 0 && extension > findLast(backslash())) return mid(extension + 1, length());
    return empty();
}

void LumWString::setPathExtension(const LumWString& extension) {
    // Copied before the truncation, which would cut `extension` too if it were this string.
    const LumWString added(copyOf(extension.text()));
    const int at = findLast(dot());
    if (at >= 0 && at > findLast(backslash())) truncate(at);
    // An empty extension only strips the old one. Otherwise the dot is optional: "bak" and ".bak"
    // both turn "a.txt" into "a.bak".
    if (added.isEmpty()) return;
    if (added.charAt(0) != u'.') append(u'.');
    append(added);
}

void LumWString::insertBeforeExtension(const LumWString& text) {
    const int at = findLast(dot());
    // The empty range at the dot makes this an insertion: "_1" turns "a.txt" into "a_1.txt".
    if (at >= 0 && at > findLast(backslash()))
        *this = replace(at, at, text);
    else
        append(copyOf(text.text()));
}

// ---- absolute paths -----------------------------------------------------

bool LumWString::isAbsolutePath() const {
    const char16_t first = charAt(0);
    return first == u'\\' || (isAsciiLetter(first) && charAt(1) == u':');
}

bool LumWString::makeAbsolute() {
    static const LumWString here(u".\\", ".\\");
    static const LumWString up(u"..\\", "..\\");
    if (isAbsolutePath()) return true;
    LumWString base;
    // This string is assigned only at the end, so a failure here leaves it unchanged.
    if (!workingDirectory(&base)) return false;
    base.normalizePath();
    LumWString rest(*this);
    // With the base "c:\a\b", "..\x" climbs to "c:\a" and ends as "c:\a\x". A name such as ".cfg"
    // matches neither step and leaves the loop.
    while (rest.charAt(0) == u'.') {
        if (rest.equalPrefix(here, 2)) {
            rest.remove(0, 2);
        } else if (rest.equalPrefix(up, 3)) {
            rest.remove(0, 3);
            if (!isRoot(base)) base = base.pathDirectory();
        } else {
            break;
        }
    }
    base.pathAppend(rest);
    *this = base;
    return isAbsolutePath();
}

bool LumWString::samePath(const LumWString& other) const {
    // Only the folded texts are compared: neither path is normalised or looked up on disk.
    return caseFolded().equals(other.caseFolded());
}

bool LumWString::makeDirectory() const {
    std::string osPath;
    if (!pathToOs(*this, &osPath)) {
        errno = EINVAL;
        return false;
    }
    // Makes one level only; a missing parent is a failure. errno is read only after mkdir has
    // failed, so an old value cannot matter.
    return ::mkdir(osPath.c_str(), 0777) == 0 || errno == EEXIST;
}

std::ostream& LumWString::printPath(std::ostream& out) const {
    return out << pathWithDriveRoot().narrow();
}

// ---- the temporary directory ----------------------------------------------

LumWString tempDirectory() {
    IPtr<INaxDirService> service;
    {
        std::lock_guard lock(serviceMutex());
        if (!gServiceLookedUp) {
            // The reset clears the flag, so the next call registers and looks up afresh.
            module_seam::registerReset(&forgetDirService);
            heldService() = SPtr<INaxDirService>();
            gServiceLookedUp = true;
        }
        // The local pointer holds its own reference, so the service can be called outside the lock
        // even if a reset drops the shared one.
        service = heldService();
    }
    if (!service) return LumWString::empty();
    return service->directory("temp");
}
