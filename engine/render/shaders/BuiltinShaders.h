#pragma once
// The engine's built-in shader programs, the one set every part uses (the ShaderCache lists these same
// records under its names). See engine/render/ShaderUniforms.h for the uniforms.
#include "engine/base/Ref.h"
#include "engine/render/ShaderProgram.h"

namespace eng::shaders {

// Names the built-in programs are known by (a shader cache may register them under these).
inline constexpr const char* kPositionTextureColor = "ShaderPositionTextureColor";
inline constexpr const char* kPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
inline constexpr const char* kPositionColor = "ShaderPositionColor";

inline constexpr const char* kPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

inline constexpr const char* kPositionTextureColorFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

// Writes clipping shapes: drops fragments whose alpha is at or below the threshold.
inline constexpr const char* kPositionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    if (c.a <= u_alphaValue) discard;
    gl_FragColor = c;
}
)";

// Untextured: vertex colours only.
inline constexpr const char* kPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

inline constexpr const char* kPositionColorFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Shared records of the built-in programs (created on first call; live for the whole run).
ShaderProgram* positionTextureColor();
ShaderProgram* positionTextureColorAlphaTest();
ShaderProgram* positionColor();

}  // namespace eng::shaders
