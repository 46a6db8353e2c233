/*
 * Holds shader programs by name in one shared cache that lists the built-in ones as soon as it is
 * created. Programs built by callers or from files join the same map, so adding one under a
 * built-in name replaces that entry until loadDefaultPrograms() runs again.
 */
#include "engine/cache/ShaderCache.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/render/shaders/BuiltinShaders.h"

namespace eng {
namespace {

std::unique_ptr<ShaderCache>& instance() {
    static std::unique_ptr<ShaderCache> p;
    return p;
}

}  // namespace

ShaderCache* ShaderCache::getInstance() {
    if (!instance()) {
        instance().reset(new ShaderCache());
        // Runs once for each new instance; after destroyInstance() the next call lists the
        // built-ins again, without programs added earlier.
        instance()->loadDefaultPrograms();
    }
    return instance().get();
}

void ShaderCache::destroyInstance() { instance().reset(); }

const char* ShaderCache::defaultVertexSource() { return shaders::kPositionTextureColorVert; }
const char* ShaderCache::defaultFragmentSource() { return shaders::kPositionTextureColorFrag; }

void ShaderCache::loadDefaultPrograms() {
    programs_[kPositionTextureColor] = shaders::positionTextureColor();
    // Nodes hand the renderer world-space vertices, so "no model-view" is the plain program under another
    // name: u_MVPMatrix is the projection alone.
    programs_[kPositionTextureColorNoMvp] = shaders::positionTextureColor();
    programs_[kPositionColor] = shaders::positionColor();
    programs_[kPositionTextureAlphaTest] = shaders::positionTextureColorAlphaTest();
}

void ShaderCache::addProgram(ShaderProgram* program, const std::string& name) {
    if (!program) {
        log("ShaderCache: null program for %s", name.c_str());
        return;
    }
    programs_[name] = program;
}

ShaderProgram* ShaderCache::getProgram(const std::string& name) const {
    auto it = programs_.find(name);
    // The cache keeps ownership, so a caller that needs the program beyond its removal or
    // replacement must hold its own reference.
    return it == programs_.end() ? nullptr : it->second.get();
}

ShaderProgram* ShaderCache::addProgramFromFiles(const std::string& name, const std::string& vertexFile,
                                                const std::string& fragmentFile) {
    RefPtr<ShaderProgram> p = ShaderProgram::create(name, vertexFile, fragmentFile);
    // A failed build leaves a program already cached under this name in place.
    if (!p) return nullptr;
    programs_[name] = p;
    return p.get();
}

}  // namespace eng
