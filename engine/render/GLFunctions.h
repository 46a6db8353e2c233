/*
 * Lists each GL call once in a macro, and Functions turns that list into a struct of function
 * pointers that all start out null. load() has to succeed with a context current before any of
 * them is called. The renderer and its caches then make their GL calls through one such struct,
 * and pass the constants below as arguments.
 */
#pragma once
// The OpenGL (ES 2.0-level) entry points the renderer uses, loaded through SDL_GL_GetProcAddress so that
// the same code runs on desktop GL 2.1+ and on GLES 2 contexts.
#include <cstddef>
#include <cstdint>

namespace eng::gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLsizei = int;
using GLuint = unsigned int;
using GLfloat = float;
using GLchar = char;
using GLubyte = unsigned char;
using GLsizeiptr = std::ptrdiff_t;
using GLintptr = std::ptrdiff_t;

// clang-format off
#define ENG_GL_FUNCTIONS(X) \
    X(const GLubyte*, GetString, (GLenum name)) \
    X(GLenum, GetError, (void)) \
    X(void, GetIntegerv, (GLenum pname, GLint* data)) \
    X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h)) \
    X(void, Scissor, (GLint x, GLint y, GLsizei w, GLsizei h)) \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a)) \
    X(void, ClearStencil, (GLint s)) \
    X(void, Clear, (GLbitfield mask)) \
    X(void, Enable, (GLenum cap)) \
    X(void, Disable, (GLenum cap)) \
    X(void, BlendFunc, (GLenum sfactor, GLenum dfactor)) \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a)) \
    X(void, StencilFunc, (GLenum func, GLint ref, GLuint mask)) \
    X(void, StencilOp, (GLenum fail, GLenum zfail, GLenum zpass)) \
    X(void, StencilMask, (GLuint mask)) \
    X(void, GenTextures, (GLsizei n, GLuint* textures)) \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures)) \
    X(void, BindTexture, (GLenum target, GLuint texture)) \
    X(void, TexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, const void* pixels)) \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param)) \
    X(void, PixelStorei, (GLenum pname, GLint param)) \
    X(void, ActiveTexture, (GLenum texture)) \
    X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels)) \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices)) \
    X(void, Finish, (void)) \
    X(void, Flush, (void)) \
    X(GLuint, CreateShader, (GLenum type)) \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)) \
    X(void, CompileShader, (GLuint shader)) \
    X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint* params)) \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)) \
    X(void, DeleteShader, (GLuint shader)) \
    X(GLuint, CreateProgram, (void)) \
    X(void, AttachShader, (GLuint program, GLuint shader)) \
    X(void, BindAttribLocation, (GLuint program, GLuint index, const GLchar* name)) \
    X(void, LinkProgram, (GLuint program)) \
    X(void, GetProgramiv, (GLuint program, GLenum pname, GLint* params)) \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)) \
    X(void, DeleteProgram, (GLuint program)) \
    X(void, UseProgram, (GLuint program)) \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name)) \
    X(void, GetActiveUniform, (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name)) \
    X(void, Uniform1i, (GLint location, GLint v0)) \
    X(void, Uniform1f, (GLint location, GLfloat v0)) \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value)) \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value)) \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value)) \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value)) \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)) \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers)) \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers)) \
    X(void, BindBuffer, (GLenum target, GLuint buffer)) \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage)) \
    X(void, VertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)) \
    X(void, EnableVertexAttribArray, (GLuint index))
// clang-format on

struct Functions {
// One list entry becomes one pointer member: X(void, Flush, (void)) expands to void(*Flush)(void)
// = nullptr. The parameter list stands in its own parentheses so that its commas do not split the
// macro argument.
#define ENG_GL_DECLARE(ret, name, args) ret(*name) args = nullptr;
    // A new entry point needs only a line in the list to become a member here; the type, the name
    // and the null start value all come from that line.
    ENG_GL_FUNCTIONS(ENG_GL_DECLARE)
#undef ENG_GL_DECLARE
    // Optional (core profiles need a vertex array object); null where the context lacks them.
    void (*GenVertexArrays)(GLsizei n, GLuint* arrays) = nullptr;
    // GLRenderer calls this only once it has made an array, which needs GenVertexArrays to be
    // non-null and a desktop context.
    void (*BindVertexArray)(GLuint array) = nullptr;
    // Called without a null check of its own when the renderer owns an array, so a context that
    // offers GenVertexArrays must offer this one too.
    void (*DeleteVertexArrays)(GLsizei n, const GLuint* arrays) = nullptr;

    // Resolves every entry point of the current context; false (and a log line) when one is missing.
    bool load();
};

// GL constants the engine uses (values from the Khronos registry).
constexpr GLenum kNoError = 0;
// The renderer draws plain triangle lists only, so an index count is cut to a multiple of three
// before it is drawn.
constexpr GLenum kTriangles = 0x0004;
// A clipping shape is drawn with kNever, so that each pixel takes the stencil fail path; the
// clipped content is drawn with kEqual.
constexpr GLenum kNever = 0x0200, kEqual = 0x0202, kAlways = 0x0207;
// kReplace as the fail operation writes the reference value, which is how a shape marks its
// level's bit.
constexpr GLenum kKeep = 0x1E00, kReplace = 0x1E01, kZero = 0;
constexpr GLenum kBlend = 0x0BE2, kStencilTest = 0x0B90, kDepthTest = 0x0B71, kCullFace = 0x0B44,
                 kScissorTest = 0x0C11;
// These are bits, joined with | so that one Clear call empties several buffers.
constexpr GLenum kColorBufferBit = 0x4000, kStencilBufferBit = 0x0400, kDepthBufferBit = 0x0100;
// ActiveTexture takes kTexture0, while a sampler uniform takes the plain unit number 0; both mean
// the same unit.
constexpr GLenum kTexture2D = 0x0DE1, kTexture0 = 0x84C0;
constexpr GLenum kTextureMagFilter = 0x2800, kTextureMinFilter = 0x2801, kTextureWrapS = 0x2802,
                 kTextureWrapT = 0x2803;
// GLES 2 samples a texture whose sides are not powers of two only with kClampToEdge wrapping and a
// filter without mipmaps.
constexpr GLenum kNearest = 0x2600, kLinear = 0x2601, kClampToEdge = 0x812F;
// kUnsignedShort is the index type and must match the uint16_t index arrays; kUnsignedByte is the
// type of the four colour channels.
constexpr GLenum kRGBA = 0x1908, kUnsignedByte = 0x1401, kUnsignedShort = 0x1403, kFloat = 0x1406;
constexpr GLenum kUnpackAlignment = 0x0CF5, kPackAlignment = 0x0D05;
// The kStencilBits answer limits how deeply clipping can nest, at one bit a level.
constexpr GLenum kViewport = 0x0BA2, kStencilBits = 0x0D57;
constexpr GLenum kVertexShader = 0x8B31, kFragmentShader = 0x8B30;
constexpr GLenum kCompileStatus = 0x8B81, kLinkStatus = 0x8B82, kInfoLogLength = 0x8B84, kActiveUniforms = 0x8B86;
// kStreamDraw suits the vertices and indices replaced in each frame, kStaticDraw the quad indices
// that are refilled only to grow.
constexpr GLenum kArrayBuffer = 0x8892, kElementArrayBuffer = 0x8893, kStreamDraw = 0x88E0, kStaticDraw = 0x88E4;
constexpr GLenum kVendor = 0x1F00, kRendererName = 0x1F01, kVersion = 0x1F02;
// The uniform types that GLRenderer::setUniforms tells apart; a uniform of another type is skipped
// there.
constexpr GLenum kFloatVec2 = 0x8B50, kFloatVec3 = 0x8B51, kFloatVec4 = 0x8B52, kFloatMat4 = 0x8B5C, kInt = 0x1404,
                 kSampler2D = 0x8B5E;

}  // namespace eng::gl
