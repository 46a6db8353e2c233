/*
 * Finds files by name through an ordered list of search paths, reads them whole, turns XML
 * property lists into value maps, and saves data so that an old file is replaced as a whole or not
 * at all. Reads resolve the name first; property-list text then goes through a pair of functions
 * that recurse into each other. A save goes to a temporary file, is synced and then renamed into
 * place. The search paths and save settings belong to one shared instance, so set them before the
 * first lookup or save.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace eng {

namespace {
FileUtils* gInstance = nullptr;

// Follows symbolic links. A directory does not count, so one that shares the wanted name does not
// end the search.
bool fileExists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Value parseNode(const pugi::xml_node& n, int depth);

// Pairs each value with the key read just before it. A repeated key keeps its last value, and an
// empty dictionary gives an empty map.
ValueMap parseDict(const pugi::xml_node& dict, int depth) {
    ValueMap map;
    std::string key;
    for (pugi::xml_node c = dict.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        if (std::strcmp(c.name(), "key") == 0) {
            key = c.child_value();
        } else {
            map[key] = parseNode(c, depth + 1);
            // Forgotten once used, so that a value with no key of its own cannot overwrite the
            // entry before it.
            key.clear();
        }
    }
    return map;
}

// The top dictionary is depth 0 and its values depth 1, so a value at depth 65 comes back empty
// and nothing below it is read.
Value parseNode(const pugi::xml_node& n, int depth) {
    // Deep nesting in a property list is never legitimate; stop rather than recurse without end.
    if (depth > 64) return Value();
    const char* name = n.name();
    if (!std::strcmp(name, "dict")) return Value(parseDict(n, depth));
    if (!std::strcmp(name, "array")) {
        ValueVector v;
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element) v.push_back(parseNode(c, depth + 1));
        return Value(std::move(v));
    }
    // Dates and data stay the text they are in the file; data is not decoded here.
    if (!std::strcmp(name, "string") || !std::strcmp(name, "date") || !std::strcmp(name, "data"))
        return Value(std::string(n.child_value()));
    if (!std::strcmp(name, "integer")) return Value(std::string(n.child_value())).asInt();
    if (!std::strcmp(name, "real")) return Value(std::strtod(n.child_value(), nullptr));
    if (!std::strcmp(name, "true")) return Value(true);
    if (!std::strcmp(name, "false")) return Value(false);
    // An unknown element gives an empty Value, which the dictionary or array around it still
    // stores.
    return Value();
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    if (!gInstance) gInstance = new FileUtils();
    return gInstance;
}

// Pointers handed out earlier are dead after this; the next getInstance() starts over with default
// settings.
void FileUtils::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const auto& p : paths) addSearchPath(p);
}

// The closing slash lets lookups simply join directory and name: "res" is kept as "res/". An empty
// path stays empty. With `front` the path is searched before the others, so its files win over
// files of the same name.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::string p = path;
    if (!p.empty() && p.back() != '/') p += '/';
    if (front)
        searchPaths_.insert(searchPaths_.begin(), p);
    else
        searchPaths_.push_back(p);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (isAbsolutePath(filename)) return fileExists(filename) ? filename : "";
    for (const auto& dir : searchPaths_) {
        std::string p = dir + filename;
        if (fileExists(p)) return p;
    }
    return fileExists(filename) ? filename : "";
}

bool FileUtils::isFileExist(const std::string& filename) const { return !fullPathForFilename(filename).empty(); }

// An empty result can mean a missing, oversized or unreadable file, or one that really is empty;
// the log tells the first three apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename, size_t maxBytes) const {
    std::vector<unsigned char> out;
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        log("file not found: %s", filename.c_str());
        return out;
    }
    // Opened at its end, so that the position gives the size, and the limit is checked before any
    // memory is taken.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        log("cannot open file: %s", path.c_str());
        return out;
    }
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<size_t>(size) > maxBytes) {
        log("file too large: %s (%lld bytes)", path.c_str(), static_cast<long long>(size));
        return out;
    }
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file skips the read. A short read drops what did arrive, so callers never get part
    // of a file.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        log("cannot read file: %s", path.c_str());
        out.clear();
    }
    return out;
}

std::string FileUtils::getStringFromFile(const std::string& filename, size_t maxBytes) const {
    auto data = getDataFromFile(filename, maxBytes);
    return std::string(data.begin(), data.end());
}

ValueMap FileUtils::parsePlistDictionary(const std::string& text, const std::string& nameForLog) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r) {
        log("plist parse error in %s: %s", nameForLog.c_str(), r.description());
        return {};
    }
    // The dictionary may sit inside a plist element or be the root itself.
    pugi::xml_node root = doc.child("plist");
    pugi::xml_node dict = root ? root.child("dict") : doc.child("dict");
    if (!dict) {
        log("plist without a top-level dict: %s", nameForLog.c_str());
        return {};
    }
    return parseDict(dict, 0);
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        log("plist not found: %s", filename.c_str());
        return {};
    }
    // If the read fails, the text is empty and holds no dictionary, so the result is still an
    // empty map.
    return parsePlistDictionary(getStringFromFile(path), filename);
}

// The name must be a single folder, as it is appended to the data directory. A refused name leaves
// both earlier settings in place.
void FileUtils::setSaveFolder(const std::string& folder, const std::string& dirVariable) {
    if (folder.empty() || folder.find('/') != std::string::npos || folder == "." || folder == "..") {
        log("FileUtils: bad save folder name \"%s\"", folder.c_str());
        return;
    }
    saveFolder_ = folder;
    saveDirVariable_ = dirVariable;
}

// An empty `dir` takes the setting back, and the default directory applies again.
void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir;
    if (!writablePath_.empty() && writablePath_.back() != '/') writablePath_ += '/';
}

std::string FileUtils::defaultWritablePath() const {
    // The XDG rule: $XDG_DATA_HOME when it is absolute, else the home directory's .local/share (the home
    // from $HOME, else the account's entry). Never the current folder.
    const char* e = saveDirVariable_.empty() ? nullptr : std::getenv(saveDirVariable_.c_str());
    // The variable names the whole directory: the save folder is not added to it.
    if (e && *e) return e;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return std::string(x) + "/" + saveFolder_;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        home = pw->pw_dir;
    }
    return home.empty() ? "" : home + "/.local/share/" + saveFolder_;
}

std::string FileUtils::getWritablePath() const {
    std::string dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    if (dir.empty()) {
        log("no writable directory: no home directory and no data directory given");
        return "";
    }
    if (dir.back() != '/') dir += '/';
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The path is returned even if creating it failed; the write that follows then reports its own
    // error.
    if (ec) log("cannot create writable directory %s: %s", dir.c_str(), ec.message().c_str());
    return dir;
}

// Sets `dir` before any check, so the caller can name the directory when reporting the reason.
bool FileUtils::checkWritablePath(std::string& dir, std::string& error) const {
    dir = writablePath_.empty() ? defaultWritablePath() : writablePath_;
    if (dir.empty()) {
        error = "there is no home directory to put it in; name a data directory";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    struct stat st {};
    // What is there now decides, not the outcome of the creation; `ec` only supplies the reason.
    if (::stat(dir.c_str(), &st) != 0) {
        error = "cannot create it: " + (ec ? ec.message() : std::string(std::strerror(errno)));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = "it is not a directory";
        return false;
    }
    // Creating a file in a directory takes both write and search permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        error = std::string("cannot write there: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool FileUtils::writeDataAtomically(const std::string& data, const std::string& fullPath) const {
    std::string tmp;
    int error = 0;
    return writeTemporary(data, fullPath, tmp, error) && replaceWithTemporary(tmp, fullPath, error);
}

bool FileUtils::writeTemporary(const std::string& data, const std::string& fullPath, std::string& tmp,
                               int& error) const {
    // A name of its own for every writer: two writers of one file never share a temporary file.
    tmp = fullPath + ".tmp-XXXXXX";
    // Fills in the X's within `tmp` itself, which is how the caller learns the name. The file lies
    // beside the target because a rename cannot cross file systems.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        log("cannot write %s: %s", tmp.c_str(), std::strerror(error));
        return false;
    }
    ::fchmod(fd, 0644);
    const char* p = data.data();
    size_t left = data.size();
    // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
    // remaining 6.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept at once, since the calls that follow may change errno.
            error = errno;
            log("cannot write %s: %s", tmp.c_str(), std::strerror(error));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool synced = ::fsync(fd) == 0;
    if (!synced) error = errno;
    bool closed = ::close(fd) == 0;
    // The first failure is the one reported: an error from close counts only when the sync went
    // well.
    if (synced && !closed) error = errno;
    if (!synced || !closed) {
        log("cannot sync %s: %s", tmp.c_str(), std::strerror(error));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool FileUtils::replaceWithTemporary(const std::string& tmp, const std::string& fullPath, int& error,
                                     bool syncDirectory) const {
    // The rename swaps the file in one step: a reader opening the path gets either the old
    // contents or the new.
    if (::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        error = errno;
        log("cannot replace %s: %s", fullPath.c_str(), std::strerror(error));
        ::unlink(tmp.c_str());
        return false;
    }
    if (syncDirectory) syncDirectoryOf(fullPath);
    return true;
}

// Makes the rename itself last through a crash, since the name is stored in the directory.
// "saves/a.dat" syncs "saves"; a bare name syncs the current folder. Failure is not reported, as
// the file is already in place.
void FileUtils::syncDirectoryOf(const std::string& fullPath) const {
    std::string dir = ".";
    if (auto slash = fullPath.rfind('/'); slash != std::string::npos) dir = fullPath.substr(0, slash);
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// Takes the path as given, without the search paths; false also when there was no such file.
bool FileUtils::removeFile(const std::string& fullPath) const { return ::unlink(fullPath.c_str()) == 0; }

}  // namespace eng
