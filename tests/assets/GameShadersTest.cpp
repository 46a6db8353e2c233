// Every shader program the game builds from assets/shader compiles and links on this GL (desktop GL, or
// GLES with REEFSHOT_GLES=1) and draws with the uniforms the game gives it.
#include <gtest/gtest.h>

#include "engine/desktop/DesktopWindow.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "support/LogCapture.h"

using namespace eng;

TEST(GameShadersTest, EveryProgramCompilesLinksAndDraws) {
    auto window = DesktopWindow::createOffscreen(256, 256);
    if (!window) GTEST_SKIP() << "no GL context";
    FileUtils::getInstance()->setSearchPaths({std::string(REEFSHOT_SOURCE_ASSET_DIR) + "/"});
    struct Program {
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Program programs[] = {
        {"fish", "shader/fish.vsh", "shader/fish.fsh"},
        {"fishgold", "shader/fish.vsh", "shader/fishgold.fsh"},
        {"fishshadow", "shader/fish.vsh", "shader/fishshadow.fsh"},
        {"ThunderChain", "shader/ThunderChain.vsh", "shader/ThunderChain.fsh"},
        {"back", "shader/Water.vsh", "shader/Water.fsh"},
        {"Login", "shader/WaterWave.vsh", "shader/WaterWave.fsh"},
        {"LoginWar", "shader/WaterWaveWar.vsh", "shader/WaterWaveWar.fsh"},
        {"WaterSuper", "shader/WaterSuper.vsh", "shader/WaterSuper.fsh"},
        {"gray", "shader/gray.vsh", "shader/gray.fsh"},
    };
    // A 2x2 RGBA picture takes 2 * 2 * 4 = 16 bytes, each set to 200, so the sampler has a real
    // light texture to read.
    RefPtr<Texture2D> tex = Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(16, 200), true);
    UniformValues uniforms{{"u_windowsize", {256}}, {"a_time", {0.5f}}};
    GLRenderer* r = window->renderer();
    r->setViewport(256, 256, Size(256, 256));
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        // Made anew in each pass and before the program is created, so that messages from building
        // or drawing it land here and are reported under its own trace name.
        LogCapture logs;
        RefPtr<ShaderProgram> program = ShaderProgram::create(p.name, p.vertex, p.fragment);
        ASSERT_TRUE(program) << "missing source";
        r->setTime(1.0f);
        r->beginFrame(Color4F(0, 0, 0, 1));
        // The v coordinate runs against y: corners at y 0 take v 1 and those at y 256 take v 0.
        // The quad fills the whole 256x256 viewport.
        Vertex q[4] = {{0, 0, Color4B(), 0, 1},
                       {256, 0, Color4B(), 1, 1},
                       {0, 256, Color4B(), 0, 0},
                       {256, 256, Color4B(), 1, 0}};
        TrianglesCommand cmd;
        cmd.texture = tex;
        cmd.program = program;
        // The command holds only a pointer, so the uniforms are declared outside the loop and
        // outlive each frame.
        cmd.uniforms = &uniforms;
        r->addQuad(cmd, q);
        r->endFrame();
        // A non-null program tells only that its sources were found, so the backend's verdict is
        // read separately, once a frame has used the program.
        EXPECT_FALSE(program->backendFailed);
        EXPECT_NE(program->backendHandle, 0u);
        for (const std::string& line : logs.lines) ADD_FAILURE() << line;
    }
    // Drops the singleton together with the search path set above, so later tests in this process
    // don't inherit it.
    FileUtils::destroyInstance();
}
