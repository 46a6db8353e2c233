#pragma once
// What the GL renderer gives every shader program. Read this before writing a shader under assets/shader/.
//
// Sources are GLSL ES 1.00 style (attribute / varying / texture2D / gl_FragColor) without a #version line.
// Guard precision statements with `#ifdef GL_ES ... #endif`; on desktop GL the renderer defines lowp,
// mediump and highp as nothing, so qualifiers on declarations are fine everywhere.
//
// Attributes (bound before linking):
//   a_position  location 0  vec4 (x, y in design units, y up; z = 0, w = 1)
//   a_color     location 1  vec4 (0..1, the vertex colour; premultiplied when the node's texture is)
//   a_texCoord  location 2  vec2 (u, v; v = 0 is the top row of the picture)
//
// Uniforms the renderer sets when a program declares them:
//   u_MVPMatrix       mat4       design units -> clip space (vertices arrive already in world space)
//   u_texture         sampler2D  texture unit 0: the command's texture, or 1x1 white when untextured
//   u_time            float      seconds of the renderer's clock (GLRenderer::setTime); declared as a
//                     or vec4    vec4 it holds (t / 10, t, 2t, 4t)
//   u_alphaValue      float      while a clipping node writes its stencil shape: fragments with alpha
//                                at or below it are discarded (the shape is drawn with the built-in
//                                alpha-test program, whatever program its node has)
// Any other uniform comes from TrianglesCommand::uniforms by name: 1 to 4 floats (float .. vec4),
// 16 floats for a mat4, or one value for an int / sampler uniform.
//
// Colour: gl_FragColor = v_color * texture2D(u_texture, v_texCoord) is the standard look; the blend
// function comes from the command (premultiplied alpha by default).

namespace eng::uniforms {

inline constexpr const char* kMVPMatrix = "u_MVPMatrix";
inline constexpr const char* kTexture = "u_texture";
inline constexpr const char* kTime = "u_time";
inline constexpr const char* kAlphaValue = "u_alphaValue";

inline constexpr const char* kAttribPosition = "a_position";
inline constexpr const char* kAttribColor = "a_color";
inline constexpr const char* kAttribTexCoord = "a_texCoord";

}  // namespace eng::uniforms
