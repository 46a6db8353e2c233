#pragma once
// A GLSL program known by name: its two source files and attribute bindings. The GL backend compiles it
// on first use and keeps the program id in backendHandle; headless runs keep only this record.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"

namespace eng {

class ShaderProgram : public Ref {
public:
    // Reads both sources through FileUtils; null (and a log line) when either file is missing.
    static RefPtr<ShaderProgram> create(const std::string& name, const std::string& vertexFile,
                                        const std::string& fragmentFile);
    // A program from sources in memory (the engine's built-in programs).
    static RefPtr<ShaderProgram> createWithSources(const std::string& name, const std::string& vertexSource,
                                                   const std::string& fragmentSource);

    const std::string& getName() const { return name_; }
    const std::string& getVertexFile() const { return vertexFile_; }
    const std::string& getFragmentFile() const { return fragmentFile_; }
    const std::string& getVertexSource() const { return vertexSource_; }
    const std::string& getFragmentSource() const { return fragmentSource_; }
    // Attribute name -> location; by default a_position 0, a_color 1, a_texCoord 2.
    const std::unordered_map<std::string, int>& getAttributes() const { return attributes_; }
    void bindAttribute(const std::string& name, int location) { attributes_[name] = location; }

    // Owned by the render backend (0 = not compiled yet; -1 cast = failed to compile).
    uint32_t backendHandle = 0;
    bool backendFailed = false;

    static constexpr int kAttribPosition = 0;
    static constexpr int kAttribColor = 1;
    static constexpr int kAttribTexCoord = 2;

private:
    std::string name_, vertexFile_, fragmentFile_, vertexSource_, fragmentSource_;
    std::unordered_map<std::string, int> attributes_{
        {"a_position", kAttribPosition}, {"a_color", kAttribColor}, {"a_texCoord", kAttribTexCoord}};
};

}  // namespace eng
