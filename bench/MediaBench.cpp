// Costs of the media side: decoding pictures, drawing sprites and labels, simulating particles.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/ParticleFire.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// Four bytes a pixel, each a random value from 0 to 63. The fixed seed gives both decoding
// benchmarks the same picture, and the noise leaves the decompressor real work.
std::vector<uint8_t> noisyPixels(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    srand48(1);
    for (auto& b : px) b = static_cast<uint8_t>(lrand48() & 0x3F);
    return px;
}

void BM_DecodePng512(benchmark::State& state) {
    std::vector<uint8_t> px = noisyPixels(512, 512);
    std::vector<uint8_t> png;
    // Encodes the PNG in memory, outside the timed loop. The callback gets &png back as ctx and
    // appends, so it works however many chunks the encoder hands over.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            auto* out = static_cast<std::vector<uint8_t>*>(ctx);
            out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, 512, 512, 4, px.data(), 512 * 4);
    for (auto _ : state) {
        Image img;
        benchmark::DoNotOptimize(img.initWithData(png.data(), png.size()));
    }
}
BENCHMARK(BM_DecodePng512)->Unit(benchmark::kMillisecond);

void BM_DecodePvrCcz512(benchmark::State& state) {
    std::vector<uint8_t> px = noisyPixels(512, 512);
    // A PVR version 3 header is 52 bytes. Fields not written below stay zero, including the
    // metadata size at offset 48, so the pixels follow the header directly.
    std::vector<uint8_t> pvr(52, 0);
    auto put = [&pvr](size_t at, uint32_t v) {
        // Stores v lowest byte first: 0x03525650 becomes 50 56 52 03, which reads "PVR" followed
        // by 3.
        for (int i = 0; i < 4; ++i) pvr[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 0x03525650);
    put(4, 2);
    // The pixel format names the four channels in order, then gives the bits of each.
    const char fmt[8] = {'r', 'g', 'b', 'a', 8, 8, 8, 8};
    std::copy(fmt, fmt + 8, pvr.begin() + 8);
    put(24, 512);
    put(28, 512);
    put(32, 1);
    put(36, 1);
    put(40, 1);
    put(44, 1);
    pvr.insert(pvr.end(), px.begin(), px.end());
    // zlen goes into compress as the room available and comes out as the size used, which is why
    // the buffer is trimmed afterwards.
    uLongf zlen = compressBound(pvr.size());
    std::vector<uint8_t> file(16 + zlen);
    compress(file.data() + 16, &zlen, pvr.data(), pvr.size());
    file.resize(16 + zlen);
    const uint8_t head[12] = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
    std::copy(head, head + 12, file.begin());
    uint32_t n = static_cast<uint32_t>(pvr.size());
    // Unlike the PVR fields, the CCZ length is stored highest byte first and gives the unpacked
    // size: 52 + 1,048,576 = 1,048,628 is written as 00 10 00 34.
    for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(n >> (24 - 8 * i));
    for (auto _ : state) {
        Image img;
        benchmark::DoNotOptimize(img.initWithData(file.data(), file.size()));
    }
}
BENCHMARK(BM_DecodePvrCcz512)->Unit(benchmark::kMillisecond);

// A sea of sprites as the fishing scene has: every frame each one is transformed and queued.
void BM_DrawSprites(benchmark::State& state) {
    RefPtr<Texture2D> t = Texture2D::createWithPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255), true);
    RefPtr<Node> root = Node::create();
    for (int i = 0; i < state.range(0); ++i) {
        RefPtr<Sprite> s = Sprite::createWithTexture(t.get(), Rect(0, 0, 32, 32));
        // Spreads the sprites along a wrapping diagonal; number 700 lands at (700, 60).
        s->setPosition(static_cast<float>(i % 1136), static_cast<float>(i % 640));
        s->setRotation(static_cast<float>(i));
        root->addChild(s.get());
    }
    HeadlessRenderer r;
    r.setRecording(false);
    for (auto _ : state) {
        r.beginFrame(Color4F());
        root->visit(r, AffineTransform::IDENTITY, 0);
        r.endFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Director::destroyInstance();
}
BENCHMARK(BM_DrawSprites)->Arg(200)->Arg(1000);

void BM_LabelAtlasSetString(benchmark::State& state) {
    RefPtr<Texture2D> t = Texture2D::createWithPixels(92, 84, std::vector<uint8_t>(92 * 84 * 4, 255), true);
    // Registered under this name before the label is created, so that the label can find its
    // texture without an image file.
    TextureCache::getInstance()->addTexture(t.get(), "bench:score");
    // Cells of 23 by 28 divide the 92 by 84 texture into 4 columns and 3 rows, 12 glyphs starting
    // at '0', enough for all ten digits.
    RefPtr<LabelAtlas> l = LabelAtlas::create("0", "bench:score", 23, 28, '0');
    int n = 0;
    for (auto _ : state) {
        // The text runs from 1000000 to 1000999 and wraps, so it keeps seven digits yet differs
        // from the one before it. Building the string is timed too.
        l->setString(std::to_string(1000000 + (n++ % 1000)));
        benchmark::DoNotOptimize(l->getQuadCount());
    }
    Director::destroyInstance();
}
BENCHMARK(BM_LabelAtlasSetString);

// One 1/60 s step of a full fire: simulate, then build and queue the quads.
void BM_ParticleFireStep(benchmark::State& state) {
    srand48(3);
    RefPtr<ParticleFire> fire = ParticleFire::create();
    // Runs 240 steps, four simulated seconds, before timing, so that the loop measures a developed
    // fire rather than its start.
    for (int i = 0; i < 240; ++i) fire->update(1.0f / 60);
    HeadlessRenderer r;
    r.setRecording(false);
    for (auto _ : state) {
        fire->update(1.0f / 60);
        r.beginFrame(Color4F());
        fire->visit(r, AffineTransform::IDENTITY, 0);
        r.endFrame();
    }
    // Reports how many particles were alive at the end, since the cost of a step depends on it.
    state.counters["particles"] = fire->getParticleCount();
    Director::destroyInstance();
}
BENCHMARK(BM_ParticleFireStep);

}  // namespace

BENCHMARK_MAIN();
