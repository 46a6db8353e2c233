#pragma once
// Compiled GL programs for ShaderProgram records, with their uniform locations. A program that fails to
// compile or link is logged once and marked failed; the renderer then draws with the built-in program.
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/ShaderProgram.h"

namespace eng {

struct GLProgram {
    RefPtr<ShaderProgram> record;
    gl::GLuint id = 0;
    gl::GLint mvp = -1, texture = -1, time = -1, alphaThreshold = -1;
    bool timeIsVec4 = false;
    struct Uniform {
        gl::GLint location = -1;
        gl::GLenum type = 0;
    };
    std::unordered_map<std::string, Uniform> uniforms;  // every active uniform by name
    uint64_t builtinsFrame = 0;                         // the frame whose built-in uniforms were last set
};

class GLProgramCache {
public:
    GLProgramCache(const gl::Functions& gl, bool gles) : gl_(gl), gles_(gles) {}
    ~GLProgramCache();
    GLProgramCache(const GLProgramCache&) = delete;
    GLProgramCache& operator=(const GLProgramCache&) = delete;

    // The compiled program, compiling on first use; null when it does not compile.
    GLProgram* programFor(ShaderProgram* program);
    // Deletes programs whose records only this cache still holds.
    void collect();

private:
    gl::GLuint compileShader(gl::GLenum type, const std::string& source, const std::string& name);
    std::string prepare(const std::string& source, bool fragment) const;

    const gl::Functions& gl_;
    bool gles_;
    std::unordered_map<ShaderProgram*, GLProgram> programs_;
};

}  // namespace eng
