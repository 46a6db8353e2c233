/*
 * Fills the function table from the current GL context, looking each entry up by name; a missing
 * listed function fails the load, while missing vertex array functions do not.
 */
#include "engine/render/GLFunctions.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace eng::gl {

bool Functions::load() {
    bool ok = true;
// A missing name does not stop the pass, so one run logs all the gaps.
#define ENG_GL_LOAD(ret, name, args)                                         \
    name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                             \
        log("render: the GL context lacks gl%s", #name);                     \
        ok = false;                                                          \
    }
    ENG_GL_FUNCTIONS(ENG_GL_LOAD)
#undef ENG_GL_LOAD
    GenVertexArrays = reinterpret_cast<void (*)(GLsizei, GLuint*)>(SDL_GL_GetProcAddress("glGenVertexArrays"));
    BindVertexArray = reinterpret_cast<void (*)(GLuint)>(SDL_GL_GetProcAddress("glBindVertexArray"));
    DeleteVertexArrays =
        reinterpret_cast<void (*)(GLsizei, const GLuint*)>(SDL_GL_GetProcAddress("glDeleteVertexArrays"));
    // Kept all or none, so a caller that finds GenVertexArrays set can use the other two
    // unchecked.
    if (!GenVertexArrays || !BindVertexArray || !DeleteVertexArrays)
        GenVertexArrays = nullptr, BindVertexArray = nullptr, DeleteVertexArrays = nullptr;
    return ok;
}

}  // namespace eng::gl
