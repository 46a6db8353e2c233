#include "economy/SaveFile.h"

#include <sys/stat.h>

#include <sstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace SaveFile {

std::string PathFor(const std::string& name) { return eng::FileUtils::getInstance()->getWritablePath() + name; }

std::string ReadLastWord(const std::string& fullPath) {
    struct stat st {};
    if (::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
    if (static_cast<size_t>(st.st_size) > kMaxBytes) {
        eng::log("save file %s is too large (%lld bytes); ignored", fullPath.c_str(),
                 static_cast<long long>(st.st_size));
        return "";
    }
    std::istringstream in(eng::FileUtils::getInstance()->getStringFromFile(fullPath, kMaxBytes));
    std::string word, last;
    while (in >> word) last = word;
    return last;
}

bool Write(const std::string& fullPath, const std::string& text) {
    if (!eng::FileUtils::getInstance()->writeDataAtomically(text, fullPath)) {
        eng::log("save failed: %s", fullPath.c_str());
        return false;
    }
    return true;
}

}  // namespace SaveFile
