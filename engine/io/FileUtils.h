#pragma once
// File access: search paths, reading files, property lists, the writable directory.
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Forgets search paths and the writable directory setting (tests start clean).
    static void destroyInstance();

    // Relative names are looked up in each search path in order, then as given.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The first existing file for `filename`; "" when none exists. Absolute names are kept as they are.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }

    // Whole file contents; "" (and a log line) when it cannot be read. Files above `maxBytes` are refused.
    std::string getStringFromFile(const std::string& filename, size_t maxBytes = kDefaultMaxBytes) const;
    std::vector<unsigned char> getDataFromFile(const std::string& filename,
                                               size_t maxBytes = kDefaultMaxBytes) const;
    // The top-level dictionary of an XML property list; empty (and a log line) when malformed.
    ValueMap getValueMapFromFile(const std::string& filename) const;
    // Parses property-list text already in memory.
    static ValueMap parsePlistDictionary(const std::string& text, const std::string& nameForLog);

    // Where saves live, ending in '/': the setting, else the application's environment variable, else
    // $XDG_DATA_HOME/<folder> (when absolute), else ~/.local/share/<folder> (home from $HOME or the
    // account). Created on first use; "" (and a log line) when there is no home to put it in.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);
    // The application names its save folder and the variable that may point elsewhere (empty: none).
    void setSaveFolder(const std::string& folder, const std::string& dirVariable);
    // The writable directory without its setting: "" when there is no home directory.
    std::string defaultWritablePath() const;
    // Creates the writable directory and checks that it is a directory we can write; false with the
    // reason otherwise. `dir` is the directory meant.
    bool checkWritablePath(std::string& dir, std::string& error) const;

    // Writes through a temporary file of a unique name in the same directory, flushed and synced,
    // renamed over the old file, then the directory synced. On failure the old file is untouched and
    // false is returned.
    bool writeDataAtomically(const std::string& data, const std::string& fullPath) const;
    // The two halves of writeDataAtomically, for writing several files all or none: the data in a
    // synced temporary file beside `fullPath` (its name in `tmp`), then that file renamed over
    // `fullPath`. On failure nothing is left behind and `error` holds the errno.
    bool writeTemporary(const std::string& data, const std::string& fullPath, std::string& tmp, int& error) const;
    // `syncDirectory` false leaves the directory's sync to the caller (one syncDirectory for several files).
    bool replaceWithTemporary(const std::string& tmp, const std::string& fullPath, int& error,
                              bool syncDirectory = true) const;
    void syncDirectoryOf(const std::string& fullPath) const;
    bool removeFile(const std::string& fullPath) const;

    static constexpr size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::string saveFolder_ = "eng-app";
    std::string saveDirVariable_;
};

}  // namespace eng
