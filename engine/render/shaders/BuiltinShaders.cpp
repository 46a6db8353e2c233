/*
 * Creates each built-in program on the first call to its function and returns the same record
 * afterwards. The static RefPtr keeps the reference, so callers only borrow the pointer.
 */
#include "engine/render/shaders/BuiltinShaders.h"

namespace eng::shaders {

ShaderProgram* positionTextureColor() {
    static RefPtr<ShaderProgram> p = ShaderProgram::createWithSources(
        kPositionTextureColor, kPositionTextureColorVert, kPositionTextureColorFrag);
    return p.get();
}

// Shares its vertex shader with positionTextureColor; only the fragment stage differs.
ShaderProgram* positionTextureColorAlphaTest() {
    static RefPtr<ShaderProgram> p = ShaderProgram::createWithSources(
        kPositionTextureColorAlphaTest, kPositionTextureColorVert, kPositionTextureColorAlphaTestFrag);
    return p.get();
}

ShaderProgram* positionColor() {
    static RefPtr<ShaderProgram> p =
        ShaderProgram::createWithSources(kPositionColor, kPositionColorVert, kPositionColorFrag);
    return p.get();
}

}  // namespace eng::shaders
