/*
 * Builds shader program records: create reads two source files and hands their text to
 * createWithSources, which fills a new record. Nothing is compiled here, so backendHandle is still
 * 0.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {

RefPtr<ShaderProgram> ShaderProgram::create(const std::string& name, const std::string& vertexFile,
                                            const std::string& fragmentFile) {
    FileUtils* fu = FileUtils::getInstance();
    // Both files are checked before either is read, so one missing file gives null and no record
    // is made.
    if (!fu->isFileExist(vertexFile) || !fu->isFileExist(fragmentFile)) {
        log("shader %s: missing source %s or %s", name.c_str(), vertexFile.c_str(), fragmentFile.c_str());
        return nullptr;
    }
    RefPtr<ShaderProgram> p =
        createWithSources(name, fu->getStringFromFile(vertexFile), fu->getStringFromFile(fragmentFile));
    // Programs built directly from sources leave both paths empty.
    p->vertexFile_ = vertexFile;
    p->fragmentFile_ = fragmentFile;
    return p;
}

RefPtr<ShaderProgram> ShaderProgram::createWithSources(const std::string& name, const std::string& vertexSource,
                                                       const std::string& fragmentSource) {
    RefPtr<ShaderProgram> p = makeRef<ShaderProgram>();
    p->name_ = name;
    p->vertexSource_ = vertexSource;
    p->fragmentSource_ = fragmentSource;
    return p;
}

}  // namespace eng
