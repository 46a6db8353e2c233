/*
 * Checks the particle emitter by driving it in fixed steps of 1/60 s and comparing live counts,
 * particle positions and drawn quads with figures worked out by hand. Emitters come from setters,
 * from the built-in fire or from description files that the tests write to a temporary folder.
 * Most tests call update directly through run(), while one puts the emitter in a running scene and
 * lets the Director's main loop advance it. Random values come from the process-wide drand48
 * family, so the seed set before each fixture test decides the outcome. The fixture drops the
 * engine singletons after each test, which keeps cached textures and file lookups from leaking
 * into the next one.
 */
#include "engine/scene/ParticleSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/ParticleFire.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    // The fixed seed makes the random spread of speed, angle and position the same on each run.
    // Without it the counts and averages below could change from run to run.
    void SetUp() override {
        dir = freshDir("particle");
        srand48(7);
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        Director::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Advances the emitter without a scene or scheduler: 60 frames are one second of particle
    // time. The emitter need not have a parent.
    static void run(ParticleSystem* p, int frames) {
        for (int i = 0; i < frames; ++i) p->update(1.0f / 60);
    }
    // Builds a complete description of a short coin burst. The text in extra goes in after the
    // last pair, so it has to be whole key and value pairs. The blend pair 770 and 1 is what
    // ReadsADescriptionFile expects back as BlendFunc::ADDITIVE.
    std::string coinPlist(const std::string& extra = "") {
        // std::to_string writes six decimals, so 0.8 becomes 0.800000 and the reader must accept
        // that form.
        auto real = [](const char* k, double v) {
            return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>";
        };
        return plist("<key>maxParticles</key><integer>20</integer>" + real("duration", 1.0) +
                     "<key>emitterType</key><integer>0</integer>" + real("angle", 90) + real("angleVariance", 30) +
                     real("speed", 200) + real("speedVariance", 50) + real("gravityx", 0) +
                     real("gravityy", -400) + real("particleLifespan", 0.5) + real("particleLifespanVariance", 0) +
                     real("startParticleSize", 30) + real("startParticleSizeVariance", 4) +
                     real("finishParticleSize", 10) + real("startColorRed", 1) + real("startColorGreen", 0.8) +
                     real("startColorBlue", 0.2) + real("startColorAlpha", 1) + real("finishColorAlpha", 0) +
                     real("sourcePositionVariancex", 40) + real("sourcePositionVariancey", 5) +
                     real("emissionRate", 30) + "<key>blendFuncSource</key><integer>770</integer>" +
                     "<key>blendFuncDestination</key><integer>1</integer>" + extra);
    }
    std::string dir;
};

}  // namespace

// The total of 50 is well above the steady count of 20, so the cap never interferes and the count
// depends on rate and life alone.
TEST_F(ParticleSystemTest, CountRisesToTheRateTimesLifeThenDrains) {
    RefPtr<ParticleSystem> p = ParticleSystem::createWithTotalParticles(50);
    p->setEmissionRate(20);
    p->setLife(1);
    p->setSpeed(10);
    p->setStartSize(8);
    p->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    p->setDuration(2);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    run(p.get(), 30);  // 0.5 s at 20 per second
    // 20 per second for 0.5 s gives 10. The tolerance of 1 allows for a particle that falls on the
    // frame boundary.
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
    run(p.get(), 60);  // steady: each lives 1 s
    EXPECT_NEAR(p->getParticleCount(), 20, 1);
    // 30 + 60 + 40 frames are about 2.17 s, so emission has ended but the youngest particles are
    // still alive.
    run(p.get(), 40);  // past the 2 s duration
    EXPECT_FALSE(p->isActive());
    // The last particles are born just before 2 s and live 1 s, so they are gone by 3 s. These 70
    // frames bring the clock to about 3.33 s.
    run(p.get(), 70);
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, NeverMoreThanTheTotal) {
    RefPtr<ParticleFire> fire = ParticleFire::createWithTotalParticles(8);
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->getTotalParticles(), 8);
    EXPECT_TRUE(fire->isBlendAdditive());
    // 1000 per second is over 16 particles a frame, so the very first step already asks for more
    // than the total of 8.
    fire->setEmissionRate(1000);
    run(fire.get(), 120);
    EXPECT_EQ(fire->getParticleCount(), 8);
    EXPECT_TRUE(fire->isFull());
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    // Reseeds, plays 90 frames from a new emitter and flattens each particle into x, y and size.
    // The seed has to be set before create(), so that anything drawn during construction is
    // repeated too.
    auto positions = [this] {
        srand48(42);
        RefPtr<ParticleFire> fire = ParticleFire::create();
        run(fire.get(), 90);
        std::vector<float> out;
        for (const auto& pt : fire->getParticles()) {
            out.push_back(pt.pos.x);
            out.push_back(pt.pos.y);
            out.push_back(pt.size);
        }
        return out;
    };
    std::vector<float> a = positions(), b = positions();
    // Two empty lists would compare equal and prove nothing. This check also makes a[0] below
    // valid.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    srand48(43);
    RefPtr<ParticleFire> other = ParticleFire::create();
    run(other.get(), 90);
    // One coordinate is enough here: it shows that the seed really reaches the particles and that
    // the equality above is not due to constant values.
    EXPECT_NE(other->getParticles()[0].pos.x, a[0]);
}

TEST_F(ParticleSystemTest, StopResetAndAutoRemove) {
    RefPtr<Node> parent = Node::create();
    RefPtr<ParticleFire> fire = ParticleFire::createWithTotalParticles(30);
    parent->addChild(fire.get());
    run(fire.get(), 60);
    int alive = fire->getParticleCount();
    EXPECT_GT(alive, 0);
    fire->stopSystem();
    EXPECT_FALSE(fire->isActive());
    // One more frame after the stop may let old particles die, so the count may fall but must not
    // rise.
    run(fire.get(), 1);
    EXPECT_LE(fire->getParticleCount(), alive);  // no new ones
    // Resetting differs from stopping: it drops the live particles at once and makes the emitter
    // active again, ready to fill from zero.
    fire->resetSystem();
    EXPECT_TRUE(fire->isActive());
    EXPECT_EQ(fire->getParticleCount(), 0);
    run(fire.get(), 30);
    fire->setAutoRemoveOnFinish(true);
    fire->stopSystem();
    // Four seconds outlast the remaining particles. The emitter takes itself off its parent during
    // one of these updates while run() goes on calling it, so the RefPtr in this test must keep it
    // alive.
    run(fire.get(), 60 * 4);
    EXPECT_EQ(fire->getParticleCount(), 0);
    EXPECT_EQ(fire->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ParticleSystemTest, ReadsADescriptionFile) {
    // The picture has to exist before the emitter is created, since creating it from the
    // description also loads the texture.
    writeSolidPng(dir + "coin.png", 8, 8);
    writeText(dir + "Coin01.plist", coinPlist("<key>textureFileName</key><string>coin.png</string>"));
    RefPtr<ParticleSystem> p = ParticleSystem::create("Coin01.plist");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getTotalParticles(), 20);
    EXPECT_FLOAT_EQ(p->getDuration(), 1);
    EXPECT_EQ(p->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(p->getGravity(), Vec2(0, -400));
    EXPECT_FLOAT_EQ(p->getEmissionRate(), 30);
    EXPECT_FLOAT_EQ(p->getStartSize(), 30);
    EXPECT_FLOAT_EQ(p->getStartColor().g, 0.8f);
    EXPECT_EQ(p->getPosVar(), Vec2(40, 5));
    EXPECT_EQ(p->getBlendFunc(), BlendFunc::ADDITIVE);
    // The texture comes from the shared cache under the name given in the file, so other users of
    // coin.png get the same object.
    EXPECT_EQ(p->getTexture(), TextureCache::getInstance()->getTextureForKey("coin.png"));
    // 20 frames are a third of a second, which at 30 per second gives 10 particles. None has died
    // yet, as each lives 0.5 s.
    run(p.get(), 20);
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
    // Gravity pulls them down over their life.
    float vy = 0;
    // Particles leave at about 200 and roughly straight up. Gravity of -400 takes up to 400 / 3,
    // about 133, off the oldest ones in these 20 frames, so the mean vertical speed ends below
    // 200.
    for (const auto& pt : p->getParticles()) vy += pt.dir.y;
    EXPECT_LT(vy / p->getParticleCount(), 200);
}

TEST_F(ParticleSystemTest, BrokenOrMissingFilesGiveAnIdleSystem) {
    // The capture must exist before the first create() call, because the messages are written
    // while the files are being read.
    LogCapture logs;
    RefPtr<ParticleSystem> missing = ParticleSystem::create("effect/nothere.plist");
    // A failed load still gives an object, so callers can add it to a scene without a null check;
    // it just never emits.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(logs.contains("nothere.plist"));
    EXPECT_FALSE(missing->isActive());
    run(missing.get(), 60);
    EXPECT_EQ(missing->getParticleCount(), 0);

    // The file itself is well formed here and just the value is out of range. The log has to name
    // the offending key.
    writeText(dir + "bad.plist", plist("<key>maxParticles</key><integer>-3</integer>"));
    RefPtr<ParticleSystem> bad = ParticleSystem::create("bad.plist");
    ASSERT_TRUE(bad);
    EXPECT_TRUE(logs.contains("maxParticles"));
    run(bad.get(), 60);
    EXPECT_EQ(bad->getParticleCount(), 0);

    // A picture that cannot be found falls back to the built-in dot and still plays.
    writeText(dir + "notex.plist", coinPlist("<key>textureFileName</key><string>gone.png</string>"));
    RefPtr<ParticleSystem> notex = ParticleSystem::create("notex.plist");
    EXPECT_TRUE(logs.contains("gone.png"));
    ASSERT_TRUE(notex->getTexture());
    run(notex.get(), 20);
    EXPECT_GT(notex->getParticleCount(), 0);
}

// Packs a small picture the way the description format embeds it: PNG bytes, then gzip, then
// Base64. Loading must undo these steps in the opposite order.
TEST_F(ParticleSystemTest, InlineImageData) {
    // A 2x2 PNG, gzip'd and base64'd as particle designers store it.
    writeSolidPng(dir + "dot.png", 2, 2, 255, 0, 0, 255);
    std::string png;
    {
        // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends.
        std::ifstream in(dir + "dot.png", std::ios::binary);
        png.assign(std::istreambuf_iterator<char>(in), {});
    }
    z_stream zs{};
    // 15 asks for the largest window, and adding 16 makes zlib write a gzip header and trailer
    // instead of its own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // PNG data is already compressed and may grow, so 128 spare bytes leave room for the wrapper.
    // The single deflate call with Z_FINISH returns Z_STREAM_END only if everything fits.
    std::vector<uint8_t> gz(png.size() + 128);
    zs.next_in = reinterpret_cast<Bytef*>(png.data());
    zs.avail_in = static_cast<uInt>(png.size());
    zs.next_out = gz.data();
    zs.avail_out = static_cast<uInt>(gz.size());
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cuts off the unused end of the buffer, which would otherwise be encoded as trailing zeros.
    gz.resize(zs.total_out);
    deflateEnd(&zs);
    static const char* b64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string enc;
    for (size_t i = 0; i < gz.size(); i += 3) {
        // Joins three bytes into 24 bits, with missing bytes at the end counted as zero.
        uint32_t n = gz[i] << 16 | (i + 1 < gz.size() ? gz[i + 1] << 8 : 0) | (i + 2 < gz.size() ? gz[i + 2] : 0);
        enc += b64[(n >> 18) & 63];
        enc += b64[(n >> 12) & 63];
        // Padding replaces the letters that carry no data. A single last byte 0xFF gives n =
        // 0xFF0000, which becomes "/w==".
        enc += i + 1 < gz.size() ? b64[(n >> 6) & 63] : '=';
        enc += i + 2 < gz.size() ? b64[n & 63] : '=';
    }
    // No file called inline_dot.png is written, so the pixels checked below must come from the
    // embedded data.
    writeText(dir + "inline.plist", coinPlist("<key>textureFileName</key><string>inline_dot.png</string>"
                                              "<key>textureImageData</key><string>" +
                                              enc + "</string>"));
    RefPtr<ParticleSystem> p = ParticleSystem::create("inline.plist");
    ASSERT_TRUE(p->getTexture());
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 2);
    EXPECT_EQ(p->getTexture()->getPixels()[0], 255);
    EXPECT_EQ(p->getTexture()->getPixels()[1], 0);
}

TEST_F(ParticleSystemTest, PositionTypesAndDrawing) {
    RefPtr<Node> parent = Node::create();
    // With a total of one particle and a long life, the same particle is drawn in every check, so
    // a change in x comes from the position type or a moved node.
    RefPtr<ParticleSystem> p = ParticleSystem::createWithTotalParticles(1);
    p->setEmissionRate(100);
    p->setLife(10);
    p->setStartSize(4);
    p->setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
    // Equal start and end colours keep the drawn colour independent of the particle's age.
    p->setStartColor(Color4F(1, 0, 0, 0.5f));
    p->setEndColor(Color4F(1, 0, 0, 0.5f));
    p->setBlendAdditive(true);
    parent->addChild(p.get());
    p->setPosition(100, 0);
    run(p.get(), 2);
    ASSERT_EQ(p->getParticleCount(), 1);
    p->setPosition(150, 0);  // the emitter moves after emitting

    // Draws the parent with a fresh renderer and returns the x of the quad's centre. It uses
    // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. Red
    // 1 times alpha 0.5 is 127.5, which rounds to 128.
    auto drawnCentre = [&] {
        HeadlessRenderer r;
        r.beginFrame(Color4F());
        parent->visit(r, AffineTransform::IDENTITY, 0);
        r.endFrame();
        EXPECT_EQ(r.getLastFrame().size(), 1u);
        const auto& v = r.getLastFrame()[0].vertices;
        EXPECT_EQ(r.getLastFrame()[0].command.blend, (BlendFunc{1, 1}));  // premultiplied dot, additive
        EXPECT_EQ(v[0].color, Color4B(128, 0, 0, 128));
        // Vertices 0 and 3 are opposite corners, so their mean x is the centre.
        return (v[0].x + v[3].x) / 2;
    };
    // FREE: stays where it was emitted in the world (x 100); GROUPED: moves along (x 150).
    p->setPositionType(ParticleSystem::PositionType::FREE);
    EXPECT_NEAR(drawnCentre(), 100, 0.01);
    p->setPositionType(ParticleSystem::PositionType::GROUPED);
    EXPECT_NEAR(drawnCentre(), 150, 0.01);
    // RELATIVE: stays put when the emitter moves, follows when the emitter's parent moves.
    p->setPositionType(ParticleSystem::PositionType::RELATIVE);
    EXPECT_NEAR(drawnCentre(), 100, 0.01);
    parent->setPosition(30, 0);
    EXPECT_NEAR(drawnCentre(), 130, 0.01);
}

TEST_F(ParticleSystemTest, RunsOnTheSchedulerInARunningScene) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<ParticleFire> fire = ParticleFire::createWithTotalParticles(20);
    scene->addChild(fire.get());
    Director::getInstance()->runWithScene(scene.get());
    // Nothing calls update here, so particles appear only if entering the running scene has hooked
    // the emitter to the scheduler.
    for (int i = 0; i < 60; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_GT(fire->getParticleCount(), 3);
    // A particle is a quad of two triangles, so more than three particles give more than six
    // triangles.
    EXPECT_GT(Director::getInstance()->getRenderer()->getTriangleCount(), 6);
}

// A hand-written particle file in one search path finds its drawn picture beside it in another.
TEST(ParticleTexture, FoundBesideThePlistInAnotherSearchPath) {
    namespace fs = std::filesystem;
    // The process id keeps test programs that run at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("reefshot-ptex-" + std::to_string(::getpid()));
    fs::create_directories(root / "hand/fx");
    fs::create_directories(root / "drawn/fx");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(root / "hand/fx/spark.plist")
        << "<plist><dict><key>maxParticles</key><integer>4</integer>"
           "<key>textureFileName</key><string>dot.png</string></dict></plist>";
    std::vector<uint8_t> red = {255, 0, 0, 255};
    ASSERT_TRUE(eng::Image::savePng((root / "drawn/fx/dot.png").string(), 1, 1, red.data()));
    eng::FileUtils* fu = eng::FileUtils::getInstance();
    // This test does not use the fixture, so it puts back the search paths of the shared FileUtils
    // itself.
    std::vector<std::string> saved = fu->getSearchPaths();
    fu->setSearchPaths({(root / "hand").string(), (root / "drawn").string()});
    auto system = eng::ParticleSystem::create("fx/spark.plist");
    ASSERT_TRUE(system);
    ASSERT_NE(system->getTexture(), nullptr);
    // The plist sits in hand/fx and names just dot.png. The lookup therefore has to keep the fx
    // folder and try it under the other search path.
    EXPECT_NE(system->getTexture()->getPath().find("drawn/fx/dot.png"), std::string::npos);
    fu->setSearchPaths(saved);
    fs::remove_all(root);
}
