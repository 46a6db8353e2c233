/*
 * Turns shader source into linked GL programs when a record is first asked for, and keeps them
 * with their uniform locations, keyed by the record's address. Each entry holds a reference to its
 * record, so a key cannot dangle while it is in the map. A record that failed stays in the map
 * with id 0, and later lookups answer null without compiling or logging again. The GL context has
 * to be current for lookups, for collect() and for the destructor.
 */
#include "engine/render/GLProgramCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/render/ShaderUniforms.h"

namespace eng {

GLProgramCache::~GLProgramCache() {
    for (auto& [ptr, p] : programs_) {
        if (p.id) gl_.DeleteProgram(p.id);
        p.record->backendHandle = 0;
    }
}

std::string GLProgramCache::prepare(const std::string& source, bool fragment) const {
    // Keep a #version line first; put our prelude right after it.
    std::string head, body = source;
    size_t start = source.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        size_t eol = source.find('\n', start);
        head = source.substr(0, eol == std::string::npos ? source.size() : eol + 1);
        body = eol == std::string::npos ? "" : source.substr(eol + 1);
    }
    std::string prelude;
    if (gles_) {
        // A fragment shader without a default float precision does not compile on GLES.
        if (fragment) prelude = "precision mediump float;\n";
    } else {
        // Older desktop GLSL lacks precision qualifiers, so they are defined away and one source
        // serves both kinds of context.
        prelude = "#define lowp\n#define mediump\n#define highp\n";
    }
    // The #line directive restarts the line count, so the prelude does not shift the line numbers
    // in compile errors.
    return head + prelude + "#line 1\n" + body;
}

gl::GLuint GLProgramCache::compileShader(gl::GLenum type, const std::string& source, const std::string& name) {
    gl::GLuint s = gl_.CreateShader(type);
    std::string text = prepare(source, type == gl::kFragmentShader);
    const char* src = text.c_str();
    gl_.ShaderSource(s, 1, &src, nullptr);
    gl_.CompileShader(s);
    gl::GLint ok = 0;
    gl_.GetShaderiv(s, gl::kCompileStatus, &ok);
    if (!ok) {
        gl::GLint len = 0;
        gl_.GetShaderiv(s, gl::kInfoLogLength, &len);
        // The reported length includes the closing null. With no log, one zeroed byte remains and
        // info.data() is still a valid empty string.
        std::vector<char> info(len > 1 ? len : 1, '\0');
        gl_.GetShaderInfoLog(s, static_cast<gl::GLsizei>(info.size()), nullptr, info.data());
        log("shader %s: %s shader does not compile: %s", name.c_str(),
            type == gl::kVertexShader ? "vertex" : "fragment", info.data());
        gl_.DeleteShader(s);
        return 0;
    }
    return s;
}

GLProgram* GLProgramCache::programFor(ShaderProgram* record) {
    auto it = programs_.find(record);
    if (it != programs_.end()) return it->second.id ? &it->second : nullptr;
    // Inserted before anything can fail, so that a failure leaves the id of 0 the lookup above
    // tests for. Later insertions do not move unordered_map values, so a returned pointer holds
    // until collect() erases the entry.
    GLProgram& p = programs_[record];
    p.record = record;
    if (record->backendFailed) return nullptr;

    gl::GLuint vs = compileShader(gl::kVertexShader, record->getVertexSource(), record->getName());
    gl::GLuint fs = vs ? compileShader(gl::kFragmentShader, record->getFragmentSource(), record->getName()) : 0;
    if (!vs || !fs) {
        if (vs) gl_.DeleteShader(vs);
        record->backendFailed = true;
        return nullptr;
    }
    gl::GLuint id = gl_.CreateProgram();
    gl_.AttachShader(id, vs);
    gl_.AttachShader(id, fs);
    // Bound locations take effect at link time, so this must precede LinkProgram; the renderer
    // sets its vertex pointers by fixed numbers.
    for (const auto& [attr, location] : record->getAttributes())
        gl_.BindAttribLocation(id, static_cast<gl::GLuint>(location), attr.c_str());
    gl_.LinkProgram(id);
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    gl::GLint ok = 0;
    gl_.GetProgramiv(id, gl::kLinkStatus, &ok);
    if (!ok) {
        gl::GLint len = 0;
        gl_.GetProgramiv(id, gl::kInfoLogLength, &len);
        std::vector<char> info(len > 1 ? len : 1, '\0');
        gl_.GetProgramInfoLog(id, static_cast<gl::GLsizei>(info.size()), nullptr, info.data());
        log("shader %s: program does not link: %s", record->getName().c_str(), info.data());
        gl_.DeleteProgram(id);
        record->backendFailed = true;
        return nullptr;
    }
    p.id = id;
    record->backendHandle = id;
    gl::GLint count = 0;
    gl_.GetProgramiv(id, gl::kActiveUniforms, &count);
    for (gl::GLint i = 0; i < count; ++i) {
        char name[256];
        gl::GLsizei len = 0;
        gl::GLint size = 0;
        gl::GLenum type = 0;
        gl_.GetActiveUniform(id, static_cast<gl::GLuint>(i), sizeof name, &len, &size, &type, name);
        std::string n(name, static_cast<size_t>(len));
        // An array may be reported as weights[0]; it is stored as weights, so that a lookup by the
        // plain name finds it.
        if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
        p.uniforms[n] = GLProgram::Uniform{gl_.GetUniformLocation(id, n.c_str()), type};
    }
    auto loc = [&](const char* n) {
        auto u = p.uniforms.find(n);
        return u == p.uniforms.end() ? -1 : u->second.location;
    };
    p.mvp = loc(uniforms::kMVPMatrix);
    p.texture = loc(uniforms::kTexture);
    p.time = loc(uniforms::kTime);
    p.alphaThreshold = loc(uniforms::kAlphaValue);
    if (auto u = p.uniforms.find(uniforms::kTime); u != p.uniforms.end())
        p.timeIsVec4 = u->second.type == gl::kFloatVec4;
    return &p;
}

void GLProgramCache::collect() {
    for (auto it = programs_.begin(); it != programs_.end();) {
        // A count of 1 is the entry's own reference. backendHandle is cleared before the erase,
        // since dropping that reference may destroy the record.
        if (it->second.record->getReferenceCount() == 1) {
            if (it->second.id) gl_.DeleteProgram(it->second.id);
            it->second.record->backendHandle = 0;
            it = programs_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace eng
