// Compiles and links every shader program the game builds, under an offscreen GL context, the way the
// renderer does (sources as written, no #version line, attributes bound to 0, 1 and 2). Skipped where no
// GL context can be made.
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// SetUp and TearDown both test this macro, which keeps the leak checker's disable and enable calls
// paired. Without it neither call is built.
#define REEFSHOT_LSAN 1
#endif

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssetDir = REEFSHOT_BUILD_ASSET_DIR;

// A file that can't be opened gives an empty string rather than an error, so a missing shader
// shows up only later, through the GL checks. Binary mode hands the bytes to the compiler
// unchanged.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// GL 2.0 functions are looked up at run time because a platform's GL library need not export them
// for linking. The pointers stay null until load() succeeds, so nothing here may be called before
// that.
struct Gl {
    PFNGLCREATESHADERPROC createShader = nullptr;
    PFNGLSHADERSOURCEPROC shaderSource = nullptr;
    PFNGLCOMPILESHADERPROC compileShader = nullptr;
    PFNGLGETSHADERIVPROC getShaderiv = nullptr;
    PFNGLGETSHADERINFOLOGPROC getShaderInfoLog = nullptr;
    PFNGLCREATEPROGRAMPROC createProgram = nullptr;
    PFNGLATTACHSHADERPROC attachShader = nullptr;
    PFNGLBINDATTRIBLOCATIONPROC bindAttribLocation = nullptr;
    PFNGLLINKPROGRAMPROC linkProgram = nullptr;
    PFNGLGETPROGRAMIVPROC getProgramiv = nullptr;
    PFNGLGETPROGRAMINFOLOGPROC getProgramInfoLog = nullptr;
    PFNGLDELETESHADERPROC deleteShader = nullptr;
    PFNGLDELETEPROGRAMPROC deleteProgram = nullptr;

    // Needs a current GL context, since on some platforms the lookup depends on it. A single
    // missing function makes the result false, and SetUp then skips the test rather than let it
    // call a null pointer.
    bool load() {
        createShader = reinterpret_cast<PFNGLCREATESHADERPROC>(SDL_GL_GetProcAddress("glCreateShader"));
        shaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(SDL_GL_GetProcAddress("glShaderSource"));
        compileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(SDL_GL_GetProcAddress("glCompileShader"));
        getShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(SDL_GL_GetProcAddress("glGetShaderiv"));
        getShaderInfoLog =
            reinterpret_cast<PFNGLGETSHADERINFOLOGPROC>(SDL_GL_GetProcAddress("glGetShaderInfoLog"));
        createProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(SDL_GL_GetProcAddress("glCreateProgram"));
        attachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(SDL_GL_GetProcAddress("glAttachShader"));
        bindAttribLocation =
            reinterpret_cast<PFNGLBINDATTRIBLOCATIONPROC>(SDL_GL_GetProcAddress("glBindAttribLocation"));
        linkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(SDL_GL_GetProcAddress("glLinkProgram"));
        getProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(SDL_GL_GetProcAddress("glGetProgramiv"));
        getProgramInfoLog =
            reinterpret_cast<PFNGLGETPROGRAMINFOLOGPROC>(SDL_GL_GetProcAddress("glGetProgramInfoLog"));
        deleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(SDL_GL_GetProcAddress("glDeleteShader"));
        deleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(SDL_GL_GetProcAddress("glDeleteProgram"));
        return createShader && shaderSource && compileShader && getShaderiv && getShaderInfoLog && createProgram &&
               attachShader && bindAttribLocation && linkProgram && getProgramiv && getProgramInfoLog &&
               deleteShader && deleteProgram;
    }

    // Compiles one stage; the log on failure.
    GLuint compile(GLenum type, const std::string& source, std::string& log) {
        // On success the caller owns the returned shader and must delete it. GL never names a
        // shader 0, so 0 can stand for failure; the log is written only in that case.
        GLuint s = createShader(type);
        const char* text = source.c_str();
        // With a null length array GL reads the text up to its terminating zero. It copies the
        // source during the call, so the pointer need not live longer.
        shaderSource(s, 1, &text, nullptr);
        compileShader(s);
        GLint ok = 0;
        getShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            // A longer log is cut to 2047 characters plus the terminating zero.
            char buffer[2048] = {};
            getShaderInfoLog(s, sizeof buffer, nullptr, buffer);
            log = buffer;
            deleteShader(s);
            return 0;
        }
        return s;
    }
};

class ShaderCompile : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef REEFSHOT_LSAN
        // The GL driver keeps allocations until the process ends (and unloads itself, so no suppression
        // can name it): what it allocates here is not ours to report.
        __lsan_disable();
#endif
        // Each skip below leaves SetUp at once, but GoogleTest still runs TearDown, which
        // therefore has to cope with whatever was created so far.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
        // SDL reads these attributes when it creates the window and context, so they must be set
        // first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        window_ = SDL_CreateWindow("shaders", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window_) GTEST_SKIP() << "no GL window: " << SDL_GetError();
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) GTEST_SKIP() << "no GL context: " << SDL_GetError();
        // Must follow SDL_GL_CreateContext, which also makes the new context current for the
        // lookups.
        if (!gl_.load()) GTEST_SKIP() << "GL 2.0 entry points missing";
    }
    void TearDown() override {
        // The context goes before the window it was made for. Either is null if SetUp skipped
        // early.
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#ifdef REEFSHOT_LSAN
        // Turned on again only after the video shutdown, so that allocations made while the driver
        // closes are left out too.
        __lsan_enable();
#endif
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    Gl gl_;
};

TEST_F(ShaderCompile, EveryProgramTheGameBuildsCompilesAndLinks) {
    const std::vector<std::pair<const char*, const char*>> programs = {
        {"shader/fish.vsh", "shader/fish.fsh"},
        {"shader/fish.vsh", "shader/fishgold.fsh"},
        {"shader/fish.vsh", "shader/fishshadow.fsh"},
        {"shader/ThunderChain.vsh", "shader/ThunderChain.fsh"},
        {"shader/Water.vsh", "shader/Water.fsh"},
        {"shader/WaterWave.vsh", "shader/WaterWave.fsh"},
        {"shader/WaterWaveWar.vsh", "shader/WaterWaveWar.fsh"},
        {"shader/WaterSuper.vsh", "shader/WaterSuper.fsh"},
        {"shader/gray.vsh", "shader/gray.fsh"}};
    for (const auto& [vsh, fsh] : programs) {
        std::string log;
        GLuint v = gl_.compile(GL_VERTEX_SHADER, readFile(kAssetDir / vsh), log);
        // EXPECT rather than ASSERT, so a broken stage doesn't hide the result of the other stage
        // or of the later pairs.
        EXPECT_NE(v, 0u) << vsh << ": " << log;
        GLuint f = gl_.compile(GL_FRAGMENT_SHADER, readFile(kAssetDir / fsh), log);
        EXPECT_NE(f, 0u) << fsh << ": " << log;
        if (!v || !f) continue;
        GLuint p = gl_.createProgram();
        gl_.attachShader(p, v);
        gl_.attachShader(p, f);
        // Attribute bindings take effect only at the next link, so all three come before
        // linkProgram. Binding a name that the shader doesn't use is no error.
        gl_.bindAttribLocation(p, 0, "a_position");
        gl_.bindAttribLocation(p, 1, "a_color");
        gl_.bindAttribLocation(p, 2, "a_texCoord");
        gl_.linkProgram(p);
        GLint ok = 0;
        gl_.getProgramiv(p, GL_LINK_STATUS, &ok);
        // Starts zeroed, so it is a valid empty string when the link succeeds and no log is
        // fetched.
        char buffer[2048] = {};
        if (!ok) gl_.getProgramInfoLog(p, sizeof buffer, nullptr, buffer);
        EXPECT_TRUE(ok) << vsh << " + " << fsh << ": " << buffer;
        // Deleting the program detaches its shaders, so the two deletes that follow can free them
        // at once.
        gl_.deleteProgram(p);
        gl_.deleteShader(v);
        gl_.deleteShader(f);
    }
}

}  // namespace
