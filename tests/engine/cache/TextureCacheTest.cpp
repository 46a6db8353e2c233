/*
 * Tests the texture cache against small pictures written to a fresh folder. Direct loads return a
 * texture at once, while asynchronous ones queue a callback that is delivered when the director
 * starts a frame, so these tests step the main loop and then look at what their callbacks
 * recorded. A worker thread does the decoding unless the cache is told to decode on the main
 * thread, and a second setting makes a frame wait for the pending loads. Cache and director are
 * singletons shared by the tests, so both are destroyed after each one.
 */
#include "engine/cache/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Director.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

namespace {

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { dir = freshDir("texcache"); }
    // The cache goes first: destroying it joins the worker, so no load is still running when the
    // director and the file utilities are destroyed.
    void TearDown() override {
        TextureCache::destroyInstance();
        Director::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Steps frames until `done` or a generous bound (the worker runs on real time).
    template <typename F>
    int stepUntil(F done) {
        // Returns how many frames were stepped before the condition held, or -1 if it was not seen
        // to hold within 2000 passes, which take at least 2 seconds. A result of 1 or more
        // therefore says both that the loads finished and that they needed a frame to do so.
        for (int frame = 0; frame < 2000; ++frame) {
            if (done()) return frame;
            Director::getInstance()->mainLoop(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    std::string dir;
};

}  // namespace

TEST_F(TextureCacheTest, AddImageDecodesOnceAndLogsMissingFiles) {
    writeSolidPng(dir + "a.png", 4, 2);
    TextureCache* c = TextureCache::getInstance();
    Texture2D* t = c->addImage("a.png");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 4);
    // The same pointer comes back for the bare name, for the full path and for a lookup by key, so
    // the file has one entry however it was asked for.
    EXPECT_EQ(c->addImage("a.png"), t);
    EXPECT_EQ(c->addImage(dir + "a.png"), t);
    EXPECT_EQ(c->getTextureForKey("a.png"), t);
    LogCapture logs;
    EXPECT_EQ(c->addImage("missing.png"), nullptr);
    EXPECT_TRUE(logs.contains("missing.png"));
    writeText(dir + "bad.png", "not a picture");
    EXPECT_EQ(c->addImage("bad.png"), nullptr);
    EXPECT_TRUE(logs.contains("bad.png"));
    // Neither the absent file nor the unreadable one leaves an entry behind; the one texture
    // counted is a.png.
    EXPECT_EQ(c->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, RemovalKeepsTexturesInUse) {
    writeSolidPng(dir + "a.png", 2, 2);
    writeSolidPng(dir + "b.png", 2, 2);
    TextureCache* c = TextureCache::getInstance();
    // This reference is what marks a.png as in use. Nothing but the cache holds b.png, so
    // removeUnusedTextures() drops that one.
    RefPtr<Texture2D> held = c->addImage("a.png");
    c->addImage("b.png");
    c->removeUnusedTextures();
    EXPECT_EQ(c->getTextureForKey("a.png"), held.get());
    EXPECT_EQ(c->getTextureForKey("b.png"), nullptr);
    // An explicit removal takes the entry out even though the texture is held. The object itself
    // lives on through `held`.
    c->removeTexture(held.get());
    EXPECT_EQ(c->getTextureForKey("a.png"), nullptr);
    c->addImage("b.png");
    c->removeTextureForKey("b.png");
    EXPECT_EQ(c->getTextureCount(), 0u);
    c->addImage("a.png");
    c->removeAllTextures();
    EXPECT_EQ(c->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, AsyncCompletionsArriveOnTheMainThreadAtAFrameStart) {
    writeSolidPng(dir + "big.png", 256, 256, 10, 20, 30, 255);
    writeBytes(dir + "sheet.pvr.ccz", ccz(pvr(2, 2, "rgba\x08\x08\x08\x08", std::vector<uint8_t>(16, 9), true)));
    TextureCache* c = TextureCache::getInstance();
    const std::thread::id mainThread = std::this_thread::get_id();
    struct Done {
        int calls = 0;
        Texture2D* texture = nullptr;
        bool onMain = false;
        uint64_t frame = 0;
    } a, b, again;
    // Makes a callback that writes into the given record. It keeps references to locals of this
    // test, so the records have to outlive the loads; the test waits for the three calls before it
    // goes on.
    auto record = [&](Done& d) {
        return [&d, &mainThread](Texture2D* t) {
            ++d.calls;
            d.texture = t;
            d.onMain = std::this_thread::get_id() == mainThread;
            d.frame = Director::getInstance()->getTotalFrames();
        };
    };
    c->addImageAsync("big.png", record(a));
    c->addImageAsync("big.png", record(again));  // same picture: decoded once, both told
    c->addImageAsync("sheet.pvr.ccz", record(b));
    // Nothing is delivered without a frame, however long the worker has had.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(a.calls + b.calls + again.calls, 0);
    ASSERT_GE(stepUntil([&] { return a.calls && b.calls && again.calls; }), 1);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_TRUE(a.onMain && b.onMain && again.onMain);
    ASSERT_TRUE(a.texture);
    // Both requests for big.png were answered, with one and the same texture.
    EXPECT_EQ(a.texture, again.texture);
    EXPECT_EQ(a.texture->getPixelsWide(), 256);
    EXPECT_EQ(c->getTextureForKey("big.png"), a.texture);
    ASSERT_TRUE(b.texture);
    EXPECT_TRUE(b.texture->hasPremultipliedAlpha());
    EXPECT_EQ(c->getPendingAsyncCount(), 0u);

    // Already cached: still not inside the call, but at the start of the very next frame.
    Done cached;
    c->addImageAsync("big.png", record(cached));
    EXPECT_EQ(cached.calls, 0);
    uint64_t before = Director::getInstance()->getTotalFrames();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(cached.calls, 1);
    // The callback saw the frame count as it was before mainLoop() was called, so it ran before
    // the loop counted this frame.
    EXPECT_EQ(cached.frame, before);
    EXPECT_EQ(cached.texture, a.texture);
}

TEST_F(TextureCacheTest, AsyncFailuresCompleteWithNullAndALogLine) {
    writeText(dir + "broken.png", "garbage");
    TextureCache* c = TextureCache::getInstance();
    LogCapture logs;
    int calls = 0;
    // A marker that is never dereferenced. Starting from null would not show whether the callback
    // had really passed null.
    Texture2D* got = reinterpret_cast<Texture2D*>(1);
    c->addImageAsync("broken.png", [&](Texture2D* t) {
        ++calls;
        got = t;
    });
    Texture2D* missing = reinterpret_cast<Texture2D*>(1);
    c->addImageAsync("nothere.png", [&](Texture2D* t) {
        ++calls;
        missing = t;
    });
    // Even a file that doesn't exist is not reported inside the call; the callback waits for a
    // frame like the others.
    EXPECT_EQ(calls, 0);
    ASSERT_GE(stepUntil([&] { return calls == 2; }), 1);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(logs.contains("broken.png"));
    EXPECT_TRUE(logs.contains("nothere.png"));
    EXPECT_EQ(c->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, ShutdownWithLoadsInFlightDropsTheirCompletions) {
    for (int i = 0; i < 4; ++i) writeSolidPng(dir + "p" + std::to_string(i) + ".png", 512, 512);
    int calls = 0;
    // Four larger pictures are asked for and the cache is destroyed right away, with no frame in
    // between that could deliver them. Frames stepped afterwards must not run a callback that was
    // still waiting.
    for (int i = 0; i < 4; ++i)
        TextureCache::getInstance()->addImageAsync("p" + std::to_string(i) + ".png", [&](Texture2D*) { ++calls; });
    TextureCache::destroyInstance();  // joins the worker
    for (int i = 0; i < 5; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(calls, 0);
}

// Paths are brought to one form before they become keys, so a detour through ".." or a leading
// "./" finds the same texture.
TEST_F(TextureCacheTest, OneTexturePerFileHoweverItIsNamed) {
    std::filesystem::create_directories(dir + "image");
    writeSolidPng(dir + "image/a.png", 2, 2);
    TextureCache* c = TextureCache::getInstance();
    Texture2D* t = c->addImage("image/a.png");
    EXPECT_EQ(c->addImage("image/../image/a.png"), t);
    EXPECT_EQ(c->addImage("./image/a.png"), t);
    EXPECT_EQ(c->getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, TexturesAddedUnderANameAreFoundByIt) {
    RefPtr<Texture2D> t = Texture2D::createWithPixels(1, 1, {1, 2, 3, 4}, true);
    TextureCache::getInstance()->addTexture(t.get(), "generated:dot");
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("generated:dot"), t.get());
    // No file has this name, so addImage() has to look among the cached names before it turns to
    // the disk.
    EXPECT_EQ(TextureCache::getInstance()->addImage("generated:dot"), t.get());
}

// A director made anew (tests, several sessions in one process) still receives the cache's completions.
TEST_F(TextureCacheTest, LoadsCompleteUnderANewDirector) {
    writeSolidPng(dir + "a.png", 2, 2);
    writeSolidPng(dir + "b.png", 2, 2);
    TextureCache* c = TextureCache::getInstance();
    int calls = 0;
    c->addImageAsync("a.png", [&](Texture2D*) { ++calls; });
    Director::destroyInstance();  // the queued poll goes with it
    // Asked for while no director exists. The first load lost its poll, so the cache has to set up
    // polling again for the new director, and that has to bring in both a.png and b.png.
    c->addImageAsync("b.png", [&](Texture2D* t) {
        ++calls;
        EXPECT_NE(t, nullptr);
    });
    EXPECT_GE(stepUntil([&] { return calls == 2; }), 1);
    EXPECT_EQ(c->getPendingAsyncCount(), 0u);
}

TEST_F(TextureCacheTest, SteppedRunsCompleteAsyncLoadsAtTheNextFrame) {
    // The first picture has 64 times the pixels of the second, so an order by time of finishing
    // could differ from the order of asking.
    writeSolidPng(dir + "one.png", 512, 512, 1, 2, 3, 255);
    writeSolidPng(dir + "two.png", 64, 64, 1, 2, 3, 255);
    TextureCache* c = TextureCache::getInstance();
    c->setWaitForAsyncLoads(true);
    std::vector<std::string> order;
    c->addImageAsync("one.png", [&](Texture2D* t) { order.push_back(t ? "one" : "null"); });
    c->addImageAsync("missing.png", [&](Texture2D* t) { order.push_back(t ? "?" : "missing"); });
    c->addImageAsync("two.png", [&](Texture2D* t) { order.push_back(t ? "two" : "null"); });
    EXPECT_TRUE(order.empty());
    // No waiting on real time: the first frame delivers every load, the decoded ones in the order asked.
    Director::getInstance()->mainLoop(1.0f / 60);
    // The absent file was asked for second but is told last, after the decoded pictures.
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "missing"}));
    EXPECT_EQ(c->getPendingAsyncCount(), 0u);
}

// Without threads a frame decodes one picture: a scene's preload spreads over frames instead of stalling one.
TEST_F(TextureCacheTest, MainThreadDecodingTakesOnePicturePerFrame) {
    for (const char* name : {"a.png", "b.png", "c.png"}) writeSolidPng(dir + name, 8, 8);
    TextureCache* c = TextureCache::getInstance();
    // Set before the first request, so no load is handed to the worker.
    c->setDecodeOnMainThread(true);
    std::vector<std::string> order;
    // The name is captured by value because the loop variable is gone by the time a frame runs the
    // callback.
    for (const std::string name : {"a", "b", "c"})
        c->addImageAsync(name + ".png", [&order, name](Texture2D* t) { order.push_back(t ? name : "null"); });
    c->addImageAsync("a.png", [&order](Texture2D* t) { order.push_back(t ? "a again" : "null"); });
    EXPECT_TRUE(order.empty());
    Director* director = Director::getInstance();
    director->mainLoop(1.0f / 60);
    // The second request for a.png shares the decoding of the first, so both are told in one frame
    // and b.png still waits for the next.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a again"}));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a again", "b"}));
    director->mainLoop(1.0f / 60);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a again", "b", "c"}));
    EXPECT_EQ(c->getPendingAsyncCount(), 0u);
    EXPECT_EQ(c->getTextureCount(), 3u);
}

// A stepped run without threads still has every load by the next frame.
TEST_F(TextureCacheTest, MainThreadDecodingWaitedForCompletesEverythingAtTheNextFrame) {
    writeSolidPng(dir + "one.png", 8, 8);
    writeSolidPng(dir + "two.png", 8, 8);
    TextureCache* c = TextureCache::getInstance();
    c->setDecodeOnMainThread(true);
    // Waiting outweighs the limit of one picture per frame: a single step delivers the three
    // loads, the absent file among them.
    c->setWaitForAsyncLoads(true);
    int done = 0;
    for (const char* name : {"one.png", "missing.png", "two.png"})
        c->addImageAsync(name, [&](Texture2D*) { ++done; });
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(done, 3);
    EXPECT_EQ(c->getPendingAsyncCount(), 0u);
}
