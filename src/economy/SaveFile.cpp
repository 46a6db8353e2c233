#include "economy/SaveFile.h"

#include <sys/stat.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sstream>

#include "economy/DataEncode.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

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

LoadResult Load(const std::string& name, rapidjson::Document& doc) {
    std::string word = ReadLastWord(PathFor(name));
    if (word.empty()) return LoadResult::Missing;
    std::string text = DataEncode::GetInstance()->GetDecodeData(word);
    // The iterative parser keeps any nesting depth off the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    return doc.HasParseError() || !doc.IsObject() ? LoadResult::Corrupt : LoadResult::Loaded;
}

bool Save(const std::string& name, const rapidjson::Document& doc) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The writer refuses an infinite or not-a-number value and stops half-way: keep the old save then.
    if (!doc.Accept(writer)) {
        eng::log("save failed: %s holds a value that cannot be written; the old save is kept", name.c_str());
        return false;
    }
    return Write(PathFor(name), DataEncode::GetInstance()->GetEncodeData(buffer.GetString()));
}

}  // namespace SaveFile
