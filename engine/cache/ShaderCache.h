#pragma once
// Shader programs by name. The built-in programs (the render floor's one set, listed here under the names
// below) use the attribute locations of ShaderProgram
// (a_position 0, a_color 1, a_texCoord 2) and the uniforms every backend sets: u_MVPMatrix (mat4,
// design units to clip space), u_texture (sampler2D, unit 0), u_time (vec4: t/10, t, 2t, 4t seconds)
// and, for the alpha-test program, u_alphaValue (float).
#include <string>
#include <unordered_map>

#include "engine/render/ShaderProgram.h"

namespace eng {

class ShaderCache {
public:
    // Names of the built-in programs.
    static constexpr const char* kPositionTextureColor = "eng.positionTextureColor";
    static constexpr const char* kPositionTextureColorNoMvp = "eng.positionTextureColorNoMvp";
    static constexpr const char* kPositionColor = "eng.positionColor";
    static constexpr const char* kPositionTextureAlphaTest = "eng.positionTextureAlphaTest";

    // Created with the built-in programs loaded.
    static ShaderCache* getInstance();
    static void destroyInstance();

    // (Re)lists the built-in programs under their names; programs added under other names stay.
    void loadDefaultPrograms();
    // Replaces any program of that name; the cache holds a reference.
    void addProgram(ShaderProgram* program, const std::string& name);
    // Null when none is cached (callers build it then).
    ShaderProgram* getProgram(const std::string& name) const;
    void removeProgram(const std::string& name) { programs_.erase(name); }
    // Builds from two files, caches under `name`; null and a log line when a file is missing.
    ShaderProgram* addProgramFromFiles(const std::string& name, const std::string& vertexFile,
                                       const std::string& fragmentFile);

    static const char* defaultVertexSource();
    static const char* defaultFragmentSource();

private:
    std::unordered_map<std::string, RefPtr<ShaderProgram>> programs_;
};

}  // namespace eng
