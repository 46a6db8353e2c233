#include "engine/cache/ShaderCache.h"

#include <memory>

#include "engine/base/Log.h"

namespace eng {
namespace {

std::unique_ptr<ShaderCache>& instance() {
    static std::unique_ptr<ShaderCache> p;
    return p;
}

const char* kHeader = R"(#ifdef GL_ES
precision mediump float;
#endif
)";

const char* kTexturedVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* kTexturedFragment = R"(varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

const char* kAlphaTestFragment = R"(varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 texColor = texture2D(u_texture, v_texCoord);
    if (texColor.a <= u_alphaValue) discard;
    gl_FragColor = v_fragmentColor * texColor;
}
)";

const char* kColorVertex = R"(attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* kColorFragment = R"(varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

std::string withHeader(const char* body) { return std::string(kHeader) + body; }

}  // namespace

ShaderCache* ShaderCache::getInstance() {
    if (!instance()) {
        instance().reset(new ShaderCache());
        instance()->loadDefaultPrograms();
    }
    return instance().get();
}

void ShaderCache::destroyInstance() { instance().reset(); }

const char* ShaderCache::defaultVertexSource() { return kTexturedVertex; }
const char* ShaderCache::defaultFragmentSource() { return kTexturedFragment; }

void ShaderCache::loadDefaultPrograms() {
    struct Builtin {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Builtin builtins[] = {
        {kPositionTextureColor, kTexturedVertex, kTexturedFragment},
        // Nodes hand the renderer world-space vertices, so "no model-view" is the plain program under
        // another name: u_MVPMatrix is the projection alone.
        {kPositionTextureColorNoMvp, kTexturedVertex, kTexturedFragment},
        {kPositionColor, kColorVertex, kColorFragment},
        {kPositionTextureAlphaTest, kTexturedVertex, kAlphaTestFragment},
    };
    for (const Builtin& b : builtins)
        programs_[b.name] = ShaderProgram::createWithSources(b.name, withHeader(b.vertex), withHeader(b.fragment));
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
    return it == programs_.end() ? nullptr : it->second.get();
}

ShaderProgram* ShaderCache::addProgramFromFiles(const std::string& name, const std::string& vertexFile,
                                                const std::string& fragmentFile) {
    RefPtr<ShaderProgram> p = ShaderProgram::create(name, vertexFile, fragmentFile);
    if (!p) return nullptr;
    programs_[name] = p;
    return p.get();
}

}  // namespace eng
