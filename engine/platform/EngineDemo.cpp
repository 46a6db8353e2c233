/*
 * Builds a showcase scene whose pictures, bitmap fonts and armature are drawn by code instead of
 * being loaded from shipped assets. Shapes are signed-distance functions painted into a pixel
 * buffer. The buffer becomes either a texture used at once or a PNG in a work directory, next to
 * the .fnt, plist and XML text that the engine's loaders then read back. The constructor makes
 * that directory for this process, launching sets the design resolution before the scene is laid
 * out against the visible size, and the destructor removes the directory.
 */
#include "engine/platform/EngineDemo.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrame.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/Director.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {

// The fish swim above this height (design units), clear of the armature and its label.
constexpr float kFishLaneBottom = 392;

// Straight-alpha RGBA pixels, top row first.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Picture(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_) * h_ * 4, 0) {}
    // There is no range check here, unlike blend, so the caller must keep x in 0..w-1 and y in
    // 0..h-1. The pixel is replaced, alpha included, not mixed.
    void set(int x, int y, Color4B c) {
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    // Paints over what is there with coverage 0..1.
    void blend(int x, int y, Color4B c, float coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h || coverage <= 0) return;
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        // The usual "over" formula for straight alpha: the colours are weighted by their alphas
        // and divided by the resulting alpha oa. White at coverage 0.5 on opaque black gives a =
        // 0.5, oa = 1 and 127.5, rounded to 128. On a transparent pixel da is 0, so the new colour
        // comes through unchanged and only its alpha is scaled. When oa is 0 the division is
        // skipped and the channels become 0.
        float a = std::min(1.0f, coverage) * c.a / 255.0f, da = p[3] / 255.0f;
        float oa = a + da * (1 - a);
        auto mix = [&](uint8_t s, uint8_t d) {
            return oa > 0 ? static_cast<uint8_t>(std::lround((s * a + d * da * (1 - a)) / oa)) : uint8_t{0};
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = static_cast<uint8_t>(std::lround(oa * 255));
    }
    // Fills where `inside` (signed distance in pixels, negative inside) says, anti-aliased over a pixel.
    void fill(const std::function<float(float, float)>& distance, Color4B c) {
        // The distance is taken at the pixel's centre, hence the + 0.5. Coverage is 1 from half a
        // pixel inside the edge, 0.5 on the edge and 0 from half a pixel outside, so a shape can
        // return any large positive number, such as 10, to leave a region unpainted.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) blend(x, y, c, 0.5f - distance(x + 0.5f, y + 0.5f));
    }
    // The engine's textures hold premultiplied pixels.
    RefPtr<Texture2D> texture() const {
        // Works on a copy, so px stays straight alpha and save can still write it to a PNG, which
        // stores colour that way. Adding 127 rounds to nearest: 200 at alpha 128 gives (25600 +
        // 127) / 255 = 100.
        std::vector<uint8_t> pm(px);
        for (size_t i = 0; i < pm.size(); i += 4)
            for (int k = 0; k < 3; ++k) pm[i + k] = static_cast<uint8_t>((pm[i + k] * pm[i + 3] + 127) / 255);
        return Texture2D::createWithPixels(w, h, std::move(pm), true);
    }
    bool save(const std::string& path) const { return Screenshot::writePng(path, w, h, px); }
};

// Distance to an ellipse, exact for circles and approximate otherwise: the scaled radius less 1 is
// turned back into pixels with the smaller radius. The sign is right everywhere, but along the
// longer axis the value is too small. With radii 38 and 19, a point one pixel past the long end
// gives 0.5 instead of 1, so that edge looks softer. Both radii must be above 0.
float ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// Four pixels wide is enough because the colour changes only from row to row; createScene
// stretches the picture over the screen. Dividing by 127, the last row's index, makes t reach
// exactly 1 there, so the colour runs from (70, 180, 225) to (8, 40, 105).
RefPtr<Texture2D> gradient() {
    Picture p(4, 128);
    for (int y = 0; y < p.h; ++y) {
        float t = y / 127.0f;  // 0 at the top (the surface)
        Color4B c(static_cast<uint8_t>(70 - 62 * t), static_cast<uint8_t>(180 - 140 * t),
                  static_cast<uint8_t>(225 - 120 * t), 255);
        for (int x = 0; x < p.w; ++x) p.set(x, y, c);
    }
    return p.texture();
}

RefPtr<Texture2D> fish(Color4B body, Color4B stripe) {
    Picture p(96, 48);
    // Tail: a triangle on the left, body: an ellipse, facing right.
    p.fill(
        [](float x, float y) {
            // A wedge with its point at (26, 24) that opens to the left, 0.9 pixels up and down
            // for each pixel across; the 4 - x term cuts it off at x = 4. The body painted next
            // starts at x = 16 and covers the point, so the two join without a gap.
            float d1 = (std::fabs(y - 24) - (26 - x) * 0.9f);
            return x > 30 ? 10.0f : std::max(d1, 4 - x);
        },
        Color4B(stripe.r, stripe.g, stripe.b, 255));
    p.fill([](float x, float y) { return ellipse(x, y, 54, 24, 38, 19); }, body);
    // The larger of two distances is the overlap of the shapes: a band 8 pixels wide around x =
    // 48, kept inside the body's outline. Each fill paints over the earlier ones, so the stripe
    // must follow the body and the pupil must follow the white of the eye.
    p.fill([](float x, float y) { return std::max(ellipse(x, y, 54, 24, 38, 19), std::fabs(x - 48) - 4); },
           stripe);
    p.fill([](float x, float y) { return ellipse(x, y, 76, 19, 5, 5); }, Color4B(255, 255, 255, 255));
    p.fill([](float x, float y) { return ellipse(x, y, 77.5f, 19, 2.5f, 2.5f); }, Color4B(20, 20, 30, 255));
    return p.texture();
}

RefPtr<Texture2D> softDisc(int size, float hardness) {
    Picture p(size, size);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            // Opaque out to `hardness` of the radius, then fading evenly to 0 at the rim: with
            // 0.7, a pixel at 0.85 of the radius gets 0.15 / 0.3 = 0.5. `hardness` must stay below
            // 1, since 1 - hardness is the divisor.
            float a = std::clamp((1 - d) / (1 - hardness), 0.0f, 1.0f);
            p.set(x, y, Color4B(255, 255, 255, static_cast<uint8_t>(a * 255)));
        }
    return p.texture();
}

RefPtr<Texture2D> panel() {
    Picture p(48, 48);
    // Distance to a square with rounded corners, centred at (24, 24). qx and qy measure how far a
    // point lies past the straight part of each side. Outside it the hypot rounds the corner,
    // inside it the larger of the two negative values counts, and subtracting the radius moves the
    // edge outwards again.
    auto box = [](float x, float y, float inset, float radius) {
        float qx = std::fabs(x - 24) - (24 - inset - radius), qy = std::fabs(y - 24) - (24 - inset - radius);
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
    p.fill([&](float x, float y) { return box(x, y, 1, 12); }, Color4B(250, 220, 120, 255));
    // An inset of 5 against 1 leaves a gold rim 4 pixels wide. The blue has alpha 215 but goes
    // over opaque gold, so the middle ends up opaque with a little gold mixed in.
    p.fill([&](float x, float y) { return box(x, y, 5, 8); }, Color4B(10, 40, 80, 215));
    return p.texture();
}

RefPtr<Texture2D> pattern() {
    Picture p(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Squares of 16 pixels, four to a side. The even count makes the colours alternate
            // across the seam too when the tiles are laid edge to edge.
            bool a = ((x / 16) + (y / 16)) % 2 == 0;
            p.set(x, y, a ? Color4B(255, 120, 40, 255) : Color4B(255, 230, 90, 255));
        }
    p.fill([](float x, float y) { return ellipse(x, y, 32, 32, 12, 12); }, Color4B(40, 200, 120, 255));
    return p.texture();
}

// A ring 144 pixels across; `lit` shades it around from teal (top) to gold, else a dim track.
RefPtr<Texture2D> ring(bool lit) {
    Picture p(144, 144);
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 144; ++x) {
            // dy is turned to point up, and atan2 gets dx first, so the angle starts at twelve
            // o'clock and grows clockwise. The left half comes out negative; adding 1 before fmod
            // lifts it, so nine o'clock goes from -0.25 to 0.75.
            float dx = x + 0.5f - 72, dy = 72 - (y + 0.5f);
            float r = std::hypot(dx, dy);
            // The band runs from a radius of about 52 to 72, with each edge fading over one pixel:
            // cover is 0 at 51.5, 1 at 52.5, 1 again at 71.5 and 0 at 72.5.
            float cover = std::clamp(std::min(r - 51.5f, 72.5f - r), 0.0f, 1.0f);
            if (cover <= 0) continue;
            float t = std::fmod(std::atan2(dx, dy) / (2 * kPi) + 1, 1);  // 0 at twelve o'clock, clockwise
            Color4B c = lit ? Color4B(static_cast<uint8_t>(60 + 195 * t), static_cast<uint8_t>(220 - 10 * t),
                                      static_cast<uint8_t>(200 - 140 * t), 255)
                            : Color4B(20, 50, 70, 170);
            p.blend(x, y, c, cover);
        }
    return p.texture();
}

// Digits 0-9 in cells of 24 x 32, drawn with the system font: a character map for LabelAtlas.
bool writeCharMap(TTF_Font* font, const std::string& path) {
    Picture p(240, 32);
    for (int i = 0; i < 10; ++i) {
        char text[2] = {static_cast<char>('0' + i), 0};
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
        if (!s) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        // Centres the glyph's box in its cell. A box larger than 24 x 32 starts outside the cell,
        // and the test in the loop drops the overhang so that no digit spills into its neighbour.
        int ox = i * 24 + (24 - rgba->w) / 2, oy = (32 - rgba->h) / 2;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                // Rows of an SDL surface are `pitch` bytes apart, which can be more than w * 4.
                // The text is rendered in white, so only its alpha matters, and that serves as the
                // coverage of the gold.
                const uint8_t* q = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
                // Gold digits with a dark rim: the outline shows the cells line up.
                if (ox + x >= i * 24 && ox + x < (i + 1) * 24 && oy + y >= 0 && oy + y < 32)
                    p.blend(ox + x, oy + y, Color4B(255, 215, 60, 255), q[3] / 255.0f);
            }
        SDL_FreeSurface(rgba);
    }
    return p.save(path);
}

// Printable ASCII on one page with its .fnt description: a bitmap font for LabelBMFont.
bool writeBitmapFont(TTF_Font* font, const std::string& dir, const std::string& name) {
    const int pageW = 512, pageH = 256;
    Picture page(pageW, pageH);
    std::string fnt;
    char line[256];
    int lineHeight = TTF_FontLineSkip(font), base = TTF_FontAscent(font);
    std::snprintf(line, sizeof line,
                  "info face=\"DejaVu Sans\" size=%d\ncommon lineHeight=%d base=%d scaleW=%d scaleH=%d "
                  "pages=1\npage id=0 file=\"%s.png\"\nchars count=95\n",
                  TTF_FontHeight(font), lineHeight, base, pageW, pageH, name.c_str());
    fnt += line;
    // Glyphs are laid in rows from left to right, with one empty pixel around them so that
    // filtering does not pick up a neighbour. rowH is the tallest glyph of the current row and
    // decides how far down the next row starts.
    int penX = 1, penY = 1, rowH = 0;
    // Codes 32 to 126 make 95 glyphs, the number the header's "chars count" gives; change both
    // together.
    for (int c = 32; c < 127; ++c) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics(font, static_cast<Uint16>(c), &minx, &maxx, &miny, &maxy, &advance);
        int gw = 0, gh = 0, x = penX, y = penY;
        // A space has no pixels to draw. It keeps a box of 0 x 0 at the pen and contributes only
        // its advance, without moving the pen.
        if (c != ' ') {
            char text[2] = {static_cast<char>(c), 0};
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
            SDL_Surface* rgba = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
            if (s) SDL_FreeSurface(s);
            if (!rgba) return false;
            gw = rgba->w;
            gh = rgba->h;
            // Starts a new row when the glyph and its gap do not fit: at penX = 500 a glyph 14
            // wide needs 515 of the 512 pixels. This must come before x and y are taken from the
            // pen, or the .fnt would point at the old place.
            if (penX + gw + 1 > pageW) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            x = penX;
            y = penY;
            // The page does not grow. A font size whose glyphs need more than 256 rows fails here,
            // before either file is written.
            if (y + gh > pageH) {
                SDL_FreeSurface(rgba);
                return false;
            }
            for (int yy = 0; yy < gh; ++yy)
                for (int xx = 0; xx < gw; ++xx) {
                    const uint8_t* q = static_cast<const uint8_t*>(rgba->pixels) + yy * rgba->pitch + xx * 4;
                    page.set(x + xx, y + yy, Color4B(255, 255, 255, q[3]));
                }
            SDL_FreeSurface(rgba);
            penX += gw + 1;
            rowH = std::max(rowH, gh);
        }
        // The rendered glyph box spans the whole line height, so it sits at the line's top.
        std::snprintf(
            line, sizeof line,
            "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=0\n", c, x,
            y, gw, gh, advance);
        fnt += line;
    }
    // The page is saved first, so a description is written only when its picture is there.
    if (!page.save(dir + name + ".png")) return false;
    return FileUtils::getInstance()->writeDataAtomically(fnt, dir + name + ".fnt");
}

// A tapered stroke from (cx, y0) down to (cx, y1), radius r0 at the top and r1 at the bottom.
float taper(float x, float y, float cx, float y0, float r0, float y1, float r1) {
    // t is the place along the stroke, held to 0..1 so that both ends come out round. The radius
    // changes evenly with it: from 8.5 at y = 9 to 6.5 at y = 40, it is 7.5 at y = 24.5. y0 and y1
    // must differ.
    float t = std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f);
    return std::hypot(x - cx, y - (y0 + (y1 - y0) * t)) - (r0 + (r1 - r0) * t);
}

// The octopus: its pictures, the sheet that holds them and the armature that moves them.
const Color4B kOctopusSkin(242, 106, 122, 255), kOctopusRim(150, 40, 70, 255),
    kOctopusSpot(214, 78, 100, 255), kOctopusSucker(255, 196, 196, 255), kInk(40, 20, 40, 255);

// `name` is both the frame's key in the plist and what the armature's display entries refer to, so
// the two must match exactly, ".png" included.
struct SheetPicture {
    std::string name;
    Picture picture;
    float anchorY;  // where the bone sits on the picture, 0 bottom .. 1 top
};

// Mantle, 96 x 80: the rim (row 60 from the top) sits on the bone.
Picture octopusHead() {
    Picture p(96, 80);
    auto dome = [](float x, float y) { return ellipse(x, y, 48, 36, 42, 34); };
    auto skirt = [](float x, float y) { return ellipse(x, y, 48, 60, 46, 12); };
    // The smaller of two distances joins the shapes into one outline. Subtracting 2 from it grows
    // that outline by two pixels, and painting the grown shape first leaves a rim around the skin.
    auto shape = [&](float x, float y) { return std::min(dome(x, y), skirt(x, y)); };
    p.fill([&](float x, float y) { return shape(x, y) - 2; }, kOctopusRim);
    p.fill(shape, kOctopusSkin);
    p.fill([](float x, float y) { return ellipse(x, y, 62, 15, 4, 4); }, kOctopusSpot);
    p.fill([](float x, float y) { return ellipse(x, y, 72, 27, 3, 3); }, kOctopusSpot);
    p.fill([](float x, float y) { return ellipse(x, y, 22, 28, 3, 3); }, kOctopusSpot);
    p.fill([](float x, float y) { return ellipse(x, y, 32, 16, 9, 5); }, Color4B(255, 255, 255, 120));
    p.fill([](float x, float y) { return ellipse(x, y, 22, 50, 7, 4); }, Color4B(255, 150, 170, 255));
    p.fill([](float x, float y) { return ellipse(x, y, 74, 50, 7, 4); }, Color4B(255, 150, 170, 255));
    // A small smile under the eyes.
    p.fill([](float x, float y) { return y < 50 ? 10.0f : std::fabs(std::hypot(x - 48, y - 48) - 5) - 1.2f; },
           kInk);
    return p;
}

// Two eyes, 56 x 24: open, or shut as two curved lids.
Picture octopusEyes(bool open) {
    // Both versions have the same size and the same eye centres, 14 and 42, so swapping one for
    // the other in a blink does not shift the eyes.
    Picture p(56, 24);
    for (float cx : {14.0f, 42.0f}) {
        if (open) {
            p.fill([=](float x, float y) { return ellipse(x, y, cx, 12, 10, 11); },
                   Color4B(255, 255, 255, 255));
            p.fill([=](float x, float y) { return ellipse(x, y, cx + 2, 14, 5, 6); }, kInk);
            p.fill([=](float x, float y) { return ellipse(x, y, cx + 3.5f, 11, 1.8f, 1.8f); },
                   Color4B(255, 255, 255, 255));
        } else {
            p.fill([=](float x,
                       float y) { return y < 10 ? 10.0f : std::fabs(std::hypot(x - cx, y - 8) - 8) - 1.6f; },
                   kInk);
        }
    }
    return p;
}

// One arm segment hanging from its joint: 20 x 46 (upper) or 16 x 44 (lower), suckers down the middle.
Picture octopusArm(bool upper) {
    const int w = upper ? 20 : 16, h = upper ? 46 : 44;
    // `top` is the joint's row, and other numbers depend on it. createOctopus derives the anchors
    // from the 9 and the 7, and the XML hangs each tip 31 below its upper arm because 40 - 9 = 31.
    // The upper arm ends with radius 6.5, the one the lower arm starts with, so the outlines meet
    // at the joint.
    const float cx = w / 2.0f, top = upper ? 9 : 7, bottom = upper ? 40 : 38;
    const float r0 = upper ? 8.5f : 6.5f, r1 = upper ? 6.5f : 3.0f;
    Picture p(w, h);
    p.fill([=](float x, float y) { return taper(x, y, cx, top, r0, bottom, r1) - 1.5f; }, kOctopusRim);
    p.fill([=](float x, float y) { return taper(x, y, cx, top, r0, bottom, r1); }, kOctopusSkin);
    for (int i = 0; i < 3; ++i) {
        // Three suckers 8 pixels apart that shrink towards the tip: on an upper arm at rows 18, 26
        // and 34, with radii 2.6, 2.3 and 2.0.
        float sy = top + 9 + 8.0f * i, sr = (upper ? 2.6f : 2.0f) - 0.3f * i;
        p.fill([=](float x, float y) { return ellipse(x, y, cx, sy, sr, sr); }, kOctopusSucker);
    }
    return p;
}

// Packs the pictures side by side into `name`.png and describes them in `name`.plist.
bool writeSheet(const std::vector<SheetPicture>& pictures, const std::string& dir, const std::string& name) {
    // Measures the sheet first: the widths plus a gap of 2 pixels after each picture, and the
    // height of the tallest. The same step moves x further down, so with a head 96 wide the second
    // frame starts at 98.
    int w = 0, h = 0;
    for (const SheetPicture& s : pictures) {
        w += s.picture.w + 2;
        h = std::max(h, s.picture.h);
    }
    Picture sheet(w, h);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    int x = 0;
    char line[512];
    for (const SheetPicture& s : pictures) {
        const Picture& p = s.picture;
        for (int yy = 0; yy < p.h; ++yy)
            for (int xx = 0; xx < p.w; ++xx) {
                const uint8_t* q = &p.px[(static_cast<size_t>(yy) * p.w + xx) * 4];
                sheet.set(x + xx, yy, Color4B(q[0], q[1], q[2], q[3]));
            }
        // No picture is trimmed or turned, so the offset is zero and the frame, colour rectangle
        // and source all have the same size. The name goes in unescaped and must hold no XML
        // special characters.
        std::snprintf(line, sizeof line,
                      "<key>%s</key>\n<dict><key>frame</key><string>{{%d,0},{%d,%d}}</string>"
                      "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                      "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                      s.name.c_str(), x, p.w, p.h, p.w, p.h, p.w, p.h);
        plist += line;
        x += p.w + 2;
    }
    std::snprintf(line, sizeof line,
                  "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>%s.png</string><key>size</key><string>{%d,%d}</string>"
                  "</dict>\n</dict>\n</plist>\n",
                  name.c_str(), w, h);
    plist += line;
    return sheet.save(dir + name + ".png") &&
           FileUtils::getInstance()->writeDataAtomically(plist, dir + name + ".plist");
}

// The armature file: a root bone that bobs and squashes, the mantle rocking on it with blinking eyes, and
// six two-part arms that spread and close as it swims, their tips curling a quarter beat behind.
std::string octopusArmatureXml(const std::vector<SheetPicture>& pictures) {
    // Looks the anchor up by frame name so that the XML follows the numbers given with the
    // pictures; an unknown name gets the middle, 0.5.
    auto anchorOf = [&](const std::string& frame) {
        for (const SheetPicture& s : pictures)
            if (s.name == frame) return s.anchorY;
        return 0.5f;
    };
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<skeleton version=\"1\" frameRate=\"30\">\n"
        "  <armature name=\"" +
        std::string(EngineDemo::kArmatureName) +
        "\" default=\"swim\">\n"
        "    <bone name=\"body\"/>\n";
    char line[512];
    const float armX[] = {-33, -20, -7, 7, 20, 33};
    const float armSpread[] = {40, 25, 9, -9, -25, -40};  // clockwise tips the arm to the left
    for (int i = 0; i < 6; ++i) {
        std::snprintf(line, sizeof line,
                      "    <bone name=\"arm%d\" parent=\"body\" z=\"0\" x=\"%g\" y=\"4\" rotation=\"%g\">\n"
                      "      <display frame=\"octopus_arm_upper.png\" anchorY=\"%.4f\"/>\n    </bone>\n"
                      "    <bone name=\"arm%d_tip\" parent=\"arm%d\" y=\"-31\">\n"
                      "      <display frame=\"octopus_arm_lower.png\" anchorY=\"%.4f\"/>\n    </bone>\n",
                      i + 1, armX[i], armSpread[i], anchorOf("octopus_arm_upper.png"), i + 1, i + 1,
                      anchorOf("octopus_arm_lower.png"));
        xml += line;
    }
    // The order of the two eye displays matters: the "eyes" track picks them by index, 0 for open
    // and 1 for shut. It shuts them from frame 50 to 55, a sixth of a second at 30 frames per
    // second.
    std::snprintf(line, sizeof line,
                  "    <bone name=\"head\" parent=\"body\" z=\"1\">\n"
                  "      <display frame=\"octopus_head.png\" anchorY=\"%.4f\"/>\n    </bone>\n"
                  "    <bone name=\"eyes\" parent=\"head\" y=\"22\">\n"
                  "      <display frame=\"octopus_eyes_open.png\"/>\n"
                  "      <display frame=\"octopus_eyes_shut.png\"/>\n    </bone>\n",
                  anchorOf("octopus_head.png"));
    xml += line;
    // Two seconds a stroke, for ever: rising and narrow with the arms closed at frame 30.
    xml +=
        "    <animation name=\"swim\" duration=\"60\" loop=\"0\">\n"
        "      <track bone=\"body\">\n"
        "        <key frame=\"0\" y=\"0\" scaleX=\"1.06\" scaleY=\"0.94\" ease=\"inOut\"/>\n"
        "        <key frame=\"30\" y=\"14\" scaleX=\"0.95\" scaleY=\"1.06\" ease=\"inOut\"/>\n"
        "        <key frame=\"60\" y=\"0\" scaleX=\"1.06\" scaleY=\"0.94\"/>\n"
        "      </track>\n"
        "      <track bone=\"head\">\n"
        "        <key frame=\"0\" rotation=\"0\" ease=\"out\"/>\n"
        "        <key frame=\"15\" rotation=\"-4\" ease=\"inOut\"/>\n"
        "        <key frame=\"45\" rotation=\"4\" ease=\"in\"/>\n"
        "        <key frame=\"60\" rotation=\"0\"/>\n"
        "      </track>\n"
        "      <track bone=\"eyes\">\n"
        "        <key frame=\"0\" display=\"0\" ease=\"step\"/>\n"
        "        <key frame=\"50\" display=\"1\" ease=\"step\"/>\n"
        "        <key frame=\"55\" display=\"0\"/>\n"
        "      </track>\n";
    // Each track ends on the values it starts with, so the loop has no jump. The tips' first and
    // last keys are the midpoint of their extremes: the rotation 2 lies halfway between 22 and
    // -18, and the scale 1.01 halfway between 0.92 and 1.1.
    for (int i = 0; i < 6; ++i) {
        // The swing is scaled from each arm's own spread, so outer arms move further than inner
        // ones: arm 1 with 40 goes from 46 to 22 and back, and arm 6 mirrors it with -46 and -22.
        // `side` carries that mirroring over to the tips.
        float open = armSpread[i] * 1.15f, closed = armSpread[i] * 0.55f,
              side = armSpread[i] > 0 ? 1.0f : -1.0f;
        std::snprintf(line, sizeof line,
                      "      <track bone=\"arm%d\">\n"
                      "        <key frame=\"0\" rotation=\"%g\" ease=\"inOut\"/>\n"
                      "        <key frame=\"30\" rotation=\"%g\" ease=\"inOut\"/>\n"
                      "        <key frame=\"60\" rotation=\"%g\"/>\n"
                      "      </track>\n",
                      i + 1, open, closed, open);
        xml += line;
        // The halves of an in-out stroke are an out and an in stroke: starting mid-way stays smooth.
        std::snprintf(line, sizeof line,
                      "      <track bone=\"arm%d_tip\">\n"
                      "        <key frame=\"0\" rotation=\"%g\" scaleY=\"1.01\" ease=\"out\"/>\n"
                      "        <key frame=\"15\" rotation=\"%g\" scaleY=\"0.92\" ease=\"inOut\"/>\n"
                      "        <key frame=\"45\" rotation=\"%g\" scaleY=\"1.1\" ease=\"in\"/>\n"
                      "        <key frame=\"60\" rotation=\"%g\" scaleY=\"1.01\"/>\n"
                      "      </track>\n",
                      i + 1, 2 * side, 22 * side, -18 * side, 2 * side);
        xml += line;
    }
    xml += "    </animation>\n  </armature>\n</skeleton>\n";
    return xml;
}

// Draws the octopus's sheet and armature file into `dir`, loads them and starts it swimming. Null (logged)
// when a file cannot be written or loaded.
RefPtr<Armature> createOctopus(const std::string& dir) {
    std::vector<SheetPicture> pictures;
    // The anchor counts from the bottom while the pictures count rows from the top: the head's
    // bone sits on row 60 of 80, which gives 20 / 80 = 0.25. The arms use their joint rows, 9 and
    // 7, in the same way.
    pictures.push_back({"octopus_head.png", octopusHead(), 20.0f / 80});
    pictures.push_back({"octopus_eyes_open.png", octopusEyes(true), 0.5f});
    pictures.push_back({"octopus_eyes_shut.png", octopusEyes(false), 0.5f});
    pictures.push_back({"octopus_arm_upper.png", octopusArm(true), (46 - 9) / 46.0f});
    pictures.push_back({"octopus_arm_lower.png", octopusArm(false), (44 - 7) / 44.0f});
    const std::string sheet = "demo_octopus.plist", file = "demo_octopus.xml";
    if (!writeSheet(pictures, dir, "demo_octopus") ||
        !FileUtils::getInstance()->writeDataAtomically(octopusArmatureXml(pictures), dir + file)) {
        log("EngineDemo: cannot write the armature files into %s", dir.c_str());
        return nullptr;
    }
    // A scene built again (tests) reads the files just written, not what an earlier scene left loaded.
    ArmatureDataManager* armatures = ArmatureDataManager::getInstance();
    armatures->removeArmatureFileInfo(file);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
    if (!armatures->addArmatureFileInfo(file, sheet)) return nullptr;
    RefPtr<Armature> octopus = Armature::create(EngineDemo::kArmatureName);
    if (octopus) octopus->getAnimation()->play("swim");
    return octopus;
}

// Swims across the screen and comes back from the other side, for ever.
void swim(Sprite* fishSprite, float y, float speed, bool toRight, float width, float startX) {
    // The turning points lie 80 units beyond the screen's edges. The largest fish is about 90
    // units long (96 x 0.94), so it is out of sight when Place moves it back to the start.
    float from = toRight ? -80.0f : width + 80, to = toRight ? width + 80 : -80.0f;
    fishSprite->setFlippedX(!toRight);
    fishSprite->setPosition(startX, y);
    // Times are distance over speed, so the shorter first stretch runs at the same pace as a whole
    // lap. At width 1136, a fish starting at 100 with speed 70 needs 1116 / 70, about 15.9 s, and
    // then 1296 / 70, about 18.5 s, a lap. `speed` must not be 0.
    float first = std::fabs(to - startX) / speed, whole = std::fabs(to - from) / speed;
    auto lap = RepeatForever::create(
        Sequence::create({Place::create(Vec2(from, y)), MoveTo::create(whole, Vec2(to, y))}));
    fishSprite->runAction(Sequence::create(
        {MoveTo::create(first, Vec2(to, y)), CallFuncN::create([lap](Node* n) { n->runAction(lap); })}));
    // A gentle bob up and down while it swims.
    fishSprite->runAction(RepeatForever::create(Sequence::create(
        {RotateTo::create(0.6f, toRight ? -6.0f : 6.0f), RotateTo::create(0.6f, toRight ? 6.0f : -6.0f)})));
}

}  // namespace

// The process id in the name keeps demos running side by side out of each other's files. workDir_
// is set only on success and ends in a slash because file names are appended to it directly. Left
// empty, it makes launching fail and the destructor do nothing.
EngineDemo::EngineDemo() {
    std::error_code ec;
    std::filesystem::path dir =
        std::filesystem::temp_directory_path(ec) / ("reefshot-engine-demo-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    if (ec)
        log("EngineDemo: cannot make %s: %s", dir.c_str(), ec.message().c_str());
    else
        workDir_ = dir.string() + "/";
}

EngineDemo::~EngineDemo() {
    if (workDir_.empty()) return;
    // With an error_code, remove_all reports trouble there instead of throwing out of the
    // destructor; a directory that cannot be removed is left behind.
    std::error_code ec;
    std::filesystem::remove_all(workDir_, ec);
}

bool EngineDemo::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    // Must come before createScene, which places its nodes by the visible size. The view has to be
    // set on the director by now.
    director->getOpenGLView()->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_HEIGHT);
    director->setAnimationInterval(1.0f / 60);
    if (workDir_.empty()) return false;
    RefPtr<Scene> scene = createScene(workDir_);
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

// `workDir` must end in a slash. Null comes back only when the font renderer cannot start; a font,
// label or octopus that fails is left out and the rest of the scene is still built.
RefPtr<Scene> EngineDemo::createScene(const std::string& workDir) {
    Director* director = Director::getInstance();
    const Size vis = director->getVisibleSize();
    const float W = vis.width, H = vis.height;

    // Fonts for the character map and the bitmap font, drawn once into the work directory.
    bool ttfStarted = false;
    // Starts SDL_ttf only when nobody else has, and remembers that, so that TTF_Quit below ends
    // only what was started here. The font is closed before then, as it must not outlive the
    // library.
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            log("EngineDemo: no font renderer (%s)", TTF_GetError());
            return nullptr;
        }
        ttfStarted = true;
    }
    bool fontsOk = false;
    if (TTF_Font* font = TTF_OpenFont(LabelTTF::kFallbackFont, 26)) {
        fontsOk =
            writeCharMap(font, workDir + "demo_digits.png") && writeBitmapFont(font, workDir, "demo_font");
        TTF_CloseFont(font);
    } else {
        log("EngineDemo: cannot open %s (%s)", LabelTTF::kFallbackFont, TTF_GetError());
    }
    if (ttfStarted) TTF_Quit();
    if (!fontsOk) log("EngineDemo: the bitmap fonts could not be drawn; those labels stay empty");
    // From here on the files just written are found by bare names such as "demo_font.fnt", so this
    // has to come before the labels and the octopus that load them.
    FileUtils::getInstance()->addSearchPath(workDir, true);

    RefPtr<Scene> scene = Scene::create();

    auto sea = Sprite::createWithTexture(gradient());
    sea->setAnchorPoint(Vec2(0, 0));
    sea->setScale(W / 4, H / 128);
    scene->addChild(sea, -10);

    auto title = LabelTTF::create("Engine demo", LabelTTF::kFallbackFont, 44, TextHAlignment::CENTER);
    title->setPosition(W / 2, H - 40);
    scene->addChild(title, 5);

    // Fish of several colours swimming both ways at different depths.
    const Color4B bodies[] = {{255, 140, 40, 255}, {250, 90, 120, 255},  {90, 200, 255, 255},
                              {255, 220, 60, 255}, {150, 110, 240, 255}, {80, 220, 140, 255}};
    // The remainders by 6, 4, 3 and 2 vary colour, speed (70 to 115), scale (0.7 to 0.94) and
    // direction separately. The heights rise in steps of 23 from 392 to 553, which stays below the
    // title at H = 640.
    for (int i = 0; i < 8; ++i) {
        Color4B b = bodies[i % 6];
        auto f = Sprite::createWithTexture(fish(b, Color4B(255, 255, 255, 230)));
        float y = kFishLaneBottom + 23.0f * i, speed = 70 + 15.0f * (i % 4);
        f->setScale(0.7f + 0.12f * (i % 3));
        swim(f, y, speed, i % 2 == 0, W, 100 + 130.0f * i);
        scene->addChild(f, 1);
    }

    // A nine-slice panel holding a label of each font kind.
    auto panelTex = panel();
    // The inner rectangle leaves corners of 16 pixels, enough to hold the rounding (inset 1 plus
    // radius 12), so the corners keep their shape while the middle stretches.
    auto card = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(panelTex, Rect(0, 0, 48, 48)), Rect(16, 16, 16, 16));
    card->setContentSize(Size(430, 230));
    card->setPosition(40 + 215, 40 + 115);
    scene->addChild(card, 2);
    auto ttf = LabelTTF::create("TrueType: DejaVu Sans", LabelTTF::kFallbackFont, 26);
    ttf->setAnchorPoint(Vec2(0, 0.5f));
    ttf->setPosition(70, 220);
    scene->addChild(ttf, 3);
    // The cell size and the first character must match what writeCharMap draws: cells of 24 x 32
    // that begin with '0'.
    auto atlas = LabelAtlas::create("0123456789", "demo_digits.png", 24, 32, '0');
    if (atlas) {
        atlas->setAnchorPoint(Vec2(0, 0.5f));
        atlas->setPosition(70, 156);
        scene->addChild(atlas, 3);
    }
    auto bm = LabelBMFont::create("Bitmap font: 1136 x 640", "demo_font.fnt");
    if (bm) {
        bm->setAnchorPoint(Vec2(0, 0.5f));
        bm->setPosition(70, 100);
        bm->setColor(Color3B(150, 230, 255));
        scene->addChild(bm, 3);
    }
    auto atlasCaption = LabelTTF::create("character map", LabelTTF::kFallbackFont, 16);
    atlasCaption->setAnchorPoint(Vec2(0, 0.5f));
    atlasCaption->setPosition(330, 156);
    scene->addChild(atlasCaption, 3);

    // A radial progress timer over a dim track, filling in 3 s again and again, its percentage as text.
    const float ringY = 118;
    auto track = Sprite::createWithTexture(ring(false));
    track->setPosition(W / 2, ringY);
    scene->addChild(track, 2);
    auto progress = ProgressTimer::create(Sprite::createWithTexture(ring(true)));
    progress->setPosition(W / 2, ringY);
    scene->addChild(progress, 2);
    auto ringLabel = LabelTTF::create("0%", LabelTTF::kFallbackFont, 26, TextHAlignment::CENTER);
    ringLabel->setPosition(W / 2, ringY);
    scene->addChild(ringLabel, 3);
    // The callback holds plain pointers because owning ones would keep these nodes alive through
    // an action that runs on one of them. Both are children of the scene, so they must stay in it
    // together while the action runs.
    ProgressTimer* meter = progress.get();
    LabelTTF* percentText = ringLabel.get();
    const int ticks = 30;  // 3 s in tenths
    // Shared, so that every copy of the callback advances the same counter. It runs from 0 to 30,
    // and the remainder by ticks + 1 lets the full ring show for one step before it starts again.
    auto tick = std::make_shared<int>(0);
    ringLabel->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([=] {
                              *tick = (*tick + 1) % (ticks + 1);
                              // The ring takes the fraction while the text is cut to a whole
                              // number: step 7 sets 23.33 and shows "23%".
                              meter->setPercentage(100.0f * static_cast<float>(*tick) / ticks);
                              percentText->setString(std::to_string(*tick * 100 / ticks) + "%");
                          })})));

    // A spotlight: a soft disc stencil sweeping over a pattern that is hidden everywhere else.
    const float px0 = W - 470, py0 = 40, pw = 430, ph = 230;
    auto frame = Scale9Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(panelTex, Rect(0, 0, 48, 48)), Rect(16, 16, 16, 16));
    frame->setContentSize(Size(pw, ph));
    frame->setPosition(px0 + pw / 2, py0 + ph / 2);
    scene->addChild(frame, 2);
    auto spot = Sprite::createWithTexture(softDisc(64, 0.7f));
    spot->setScale(2.6f);
    spot->setPosition(px0 + 90, py0 + ph / 2);
    // The third move ends where the disc began, so the loop repeats without a jump. The path keeps
    // 90 units from the left and right sides of the frame.
    spot->runAction(
        RepeatForever::create(Sequence::create({MoveTo::create(2.0f, Vec2(px0 + pw - 90, py0 + ph / 2 + 40)),
                                                MoveTo::create(2.0f, Vec2(px0 + pw / 2, py0 + 80)),
                                                MoveTo::create(2.0f, Vec2(px0 + 90, py0 + ph / 2))})));
    auto clip = ClippingNode::create(spot);
    // The disc's alpha falls to 0.3 at 0.91 of its radius, which at a scale of 2.6 is about 76
    // units, so the spotlight is slightly smaller than the disc itself.
    clip->setAlphaThreshold(0.3f);
    auto tex = pattern();
    // Seven by four tiles cover 448 x 256, more than the 430 x 230 frame. Only the stencil hides
    // the overhang, so a larger spot or a wider path could show it.
    for (int ty = 0; ty < 4; ++ty)
        for (int tx = 0; tx < 7; ++tx) {
            auto tile = Sprite::createWithTexture(tex);
            tile->setAnchorPoint(Vec2(0, 0));
            tile->setPosition(px0 + 8 + 64.0f * tx, py0 + 8 + 64.0f * ty);
            clip->addChild(tile);
        }
    scene->addChild(clip, 3);
    auto spotLabel = LabelTTF::create("clipping spotlight", LabelTTF::kFallbackFont, 18);
    spotLabel->setPosition(px0 + pw / 2, py0 + ph + 14);
    scene->addChild(spotLabel, 3);

    // An armature between the ring and the fish: an octopus swimming on the spot, over the bubbles.
    if (RefPtr<Armature> octopus = createOctopus(workDir)) {
        octopus->setName(kArmatureName);
        octopus->setPosition(W / 2, kArmatureY);
        scene->addChild(octopus, 3);
    }
    auto armatureLabel = LabelTTF::create("armature", LabelTTF::kFallbackFont, 18);
    armatureLabel->setPosition(W / 2, kArmatureY + 96);
    scene->addChild(armatureLabel, 3);

    // Bubbles rising from the sea floor, additive.
    auto bubbles = ParticleSystem::createWithTotalParticles(160);
    bubbles->setTexture(softDisc(32, 0.2f));
    bubbles->setDuration(-1);
    // Thirty a second, each living at most 3.5 + 1 = 4.5 s, makes about 135 bubbles at once,
    // within the 160 the system was created with. Raise that total along with the rate or the
    // life.
    bubbles->setEmissionRate(30);
    bubbles->setLife(3.5f);
    bubbles->setLifeVar(1.0f);
    bubbles->setAngle(90);
    bubbles->setAngleVar(12);
    bubbles->setSpeed(70);
    bubbles->setSpeedVar(30);
    bubbles->setStartSize(18);
    bubbles->setStartSizeVar(8);
    bubbles->setEndSize(8);
    bubbles->setStartColor(Color4F(0.7f, 0.9f, 1.0f, 0.9f));
    // The same colour as at the start with alpha 0, so a bubble fades out instead of vanishing at
    // the end of its life.
    bubbles->setEndColor(Color4F(0.7f, 0.9f, 1.0f, 0.0f));
    bubbles->setBlendAdditive(true);
    bubbles->setPosition(W / 2, 250);
    // Spreads the starting points to either side of the middle, from 80 to W - 80, all at the same
    // height.
    bubbles->setPosVar(Vec2(W / 2 - 80, 0));
    scene->addChild(bubbles, 0);
    return scene;
}

}  // namespace eng
