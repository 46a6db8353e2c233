#include "engine-demo/EngineDemo.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cairo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "assetgen/Canvas.h"
#include "engine/action/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrame.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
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

using assetgen::Canvas;

void setColor(cairo_t* cr, Color4B c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

void fillEllipse(cairo_t* cr, double cx, double cy, double rx, double ry, Color4B c) {
    assetgen::ellipsePath(cr, cx, cy, rx, ry);
    setColor(cr, c);
    cairo_fill(cr);
}

// The engine's textures hold premultiplied pixels, as the canvas does.
RefPtr<Texture2D> texture(const Canvas& c) {
    return Texture2D::createWithPixels(c.width(), c.height(), c.rgbaPremultiplied(), true);
}

bool save(const Canvas& c, const std::string& path) {
    return Screenshot::writePng(path, c.width(), c.height(), c.rgba());
}

RefPtr<Texture2D> gradient() {
    Canvas c(4, 128);
    // From the surface (top) down into the deep.
    assetgen::setLinear(c.cr(), 0, 0.5, 0, 127.5,
                        {{0, {70 / 255.0, 180 / 255.0, 225 / 255.0}}, {1, {8 / 255.0, 40 / 255.0, 105 / 255.0}}});
    cairo_paint(c.cr());
    return texture(c);
}

RefPtr<Texture2D> fish(Color4B body, Color4B stripe) {
    Canvas c(96, 48);
    cairo_t* cr = c.cr();
    // Tail: a triangle on the left, body: an ellipse, facing right.
    cairo_move_to(cr, 4, 4.2);
    cairo_line_to(cr, 26, 24);
    cairo_line_to(cr, 4, 43.8);
    cairo_close_path(cr);
    setColor(cr, Color4B(stripe.r, stripe.g, stripe.b, 255));
    cairo_fill(cr);
    fillEllipse(cr, 54, 24, 38, 19, body);
    // A band across the body.
    cairo_save(cr);
    assetgen::ellipsePath(cr, 54, 24, 38, 19);
    cairo_clip(cr);
    cairo_rectangle(cr, 44, 0, 8, 48);
    setColor(cr, stripe);
    cairo_fill(cr);
    cairo_restore(cr);
    fillEllipse(cr, 76, 19, 5, 5, Color4B(255, 255, 255, 255));
    fillEllipse(cr, 77.5, 19, 2.5, 2.5, Color4B(20, 20, 30, 255));
    return texture(c);
}

// White, opaque out to `hardness` of the radius, fading to nothing at the rim.
RefPtr<Texture2D> softDisc(int size, float hardness) {
    Canvas c(size, size);
    const double r = size / 2.0;
    const assetgen::Rgb white{1, 1, 1};
    assetgen::setRadial(c.cr(), r, r, 0, r, r, r, {{0, white, 1}, {hardness, white, 1}, {1, white, 0}});
    cairo_paint(c.cr());
    return texture(c);
}

RefPtr<Texture2D> panel() {
    Canvas c(48, 48);
    cairo_t* cr = c.cr();
    assetgen::roundedRectPath(cr, 1, 1, 46, 46, 12);
    setColor(cr, Color4B(250, 220, 120, 255));
    cairo_fill(cr);
    assetgen::roundedRectPath(cr, 5, 5, 38, 38, 8);
    setColor(cr, Color4B(10, 40, 80, 215));
    cairo_fill(cr);
    return texture(c);
}

RefPtr<Texture2D> pattern() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            cairo_rectangle(cr, x * 16, y * 16, 16, 16);
            setColor(cr, (x + y) % 2 == 0 ? Color4B(255, 120, 40, 255) : Color4B(255, 230, 90, 255));
            cairo_fill(cr);
        }
    fillEllipse(cr, 32, 32, 12, 12, Color4B(40, 200, 120, 255));
    return texture(c);
}

// A ring 144 pixels across; `lit` shades it around from teal (top) to gold, else a dim track.
RefPtr<Texture2D> ring(bool lit) {
    Canvas c(144, 144);
    cairo_t* cr = c.cr();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_arc(cr, 72, 72, 72, 0, 2 * kPi);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 72, 72, 52, 0, 2 * kPi);
    if (!lit) {
        setColor(cr, Color4B(20, 50, 70, 170));
        cairo_fill(cr);
        return texture(c);
    }
    // A sweep of wedges from twelve o'clock clockwise, each shading into the next.
    auto colourAt = [](double t, double& r, double& g, double& b) {
        r = (60 + 195 * t) / 255;
        g = (220 - 10 * t) / 255;
        b = (200 - 140 * t) / 255;
    };
    cairo_pattern_t* sweep = cairo_pattern_create_mesh();
    const int wedges = 72;
    for (int i = 0; i < wedges; ++i) {
        double t0 = static_cast<double>(i) / wedges, t1 = static_cast<double>(i + 1) / wedges;
        // Angle 0 at twelve o'clock, clockwise on screen (y down).
        auto at = [](double t, double& x, double& y) {
            x = 72 + 80 * std::sin(2 * kPi * t);
            y = 72 - 80 * std::cos(2 * kPi * t);
        };
        double x0, y0, x1, y1, r, g, b;
        at(t0, x0, y0);
        at(t1, x1, y1);
        cairo_mesh_pattern_begin_patch(sweep);
        cairo_mesh_pattern_move_to(sweep, 72, 72);
        cairo_mesh_pattern_line_to(sweep, x0, y0);
        cairo_mesh_pattern_line_to(sweep, x1, y1);
        cairo_mesh_pattern_line_to(sweep, 72, 72);
        colourAt(t0, r, g, b);
        cairo_mesh_pattern_set_corner_color_rgb(sweep, 0, r, g, b);
        cairo_mesh_pattern_set_corner_color_rgb(sweep, 1, r, g, b);
        colourAt(t1, r, g, b);
        cairo_mesh_pattern_set_corner_color_rgb(sweep, 2, r, g, b);
        cairo_mesh_pattern_set_corner_color_rgb(sweep, 3, r, g, b);
        cairo_mesh_pattern_end_patch(sweep);
    }
    cairo_set_source(cr, sweep);
    cairo_fill(cr);
    cairo_pattern_destroy(sweep);
    return texture(c);
}

// The glyph's coverage (alpha of an SDL surface) as a Cairo mask; null when it cannot be made.
cairo_surface_t* glyphMask(SDL_Surface* rgba) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, rgba->w, rgba->h);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return nullptr;
    }
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            data[y * stride + x] = static_cast<const uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
    cairo_surface_mark_dirty(mask);
    return mask;
}

// One character rendered by SDL_ttf in white, as RGBA32; null on failure.
SDL_Surface* renderGlyph(TTF_Font* font, int c) {
    char text[2] = {static_cast<char>(c), 0};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return rgba;
}

// Digits 0-9 in cells of 24 x 32, drawn with the system font: a character map for LabelAtlas.
bool writeCharMap(TTF_Font* font, const std::string& path) {
    Canvas c(240, 32);
    cairo_t* cr = c.cr();
    for (int i = 0; i < 10; ++i) {
        SDL_Surface* rgba = renderGlyph(font, '0' + i);
        if (!rgba) return false;
        cairo_surface_t* mask = glyphMask(rgba);
        const int ox = i * 24 + (24 - rgba->w) / 2, oy = (32 - rgba->h) / 2;
        SDL_FreeSurface(rgba);
        if (!mask) return false;
        // Gold digits, each kept inside its cell: the cells line up.
        cairo_save(cr);
        cairo_rectangle(cr, i * 24, 0, 24, 32);
        cairo_clip(cr);
        setColor(cr, Color4B(255, 215, 60, 255));
        cairo_mask_surface(cr, mask, ox, oy);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }
    return save(c, path);
}

// Printable ASCII on one page with its .fnt description: a bitmap font for LabelBMFont.
bool writeBitmapFont(TTF_Font* font, const std::string& dir, const std::string& name) {
    const int pageW = 512, pageH = 256;
    Canvas page(pageW, pageH);
    std::string fnt;
    char line[256];
    int lineHeight = TTF_FontLineSkip(font), base = TTF_FontAscent(font);
    std::snprintf(line, sizeof line,
                  "info face=\"DejaVu Sans\" size=%d\ncommon lineHeight=%d base=%d scaleW=%d scaleH=%d "
                  "pages=1\npage id=0 file=\"%s.png\"\nchars count=95\n",
                  TTF_FontHeight(font), lineHeight, base, pageW, pageH, name.c_str());
    fnt += line;
    int penX = 1, penY = 1, rowH = 0;
    for (int c = 32; c < 127; ++c) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics(font, static_cast<Uint16>(c), &minx, &maxx, &miny, &maxy, &advance);
        int gw = 0, gh = 0, x = penX, y = penY;
        if (c != ' ') {
            SDL_Surface* rgba = renderGlyph(font, c);
            if (!rgba) return false;
            gw = rgba->w;
            gh = rgba->h;
            if (penX + gw + 1 > pageW) {
                penX = 1;
                penY += rowH + 1;
                rowH = 0;
            }
            x = penX;
            y = penY;
            if (y + gh > pageH) {
                SDL_FreeSurface(rgba);
                return false;
            }
            cairo_surface_t* mask = glyphMask(rgba);
            SDL_FreeSurface(rgba);
            if (!mask) return false;
            cairo_set_source_rgb(page.cr(), 1, 1, 1);
            cairo_mask_surface(page.cr(), mask, x, y);
            cairo_surface_destroy(mask);
            penX += gw + 1;
            rowH = std::max(rowH, gh);
        }
        // The rendered glyph box spans the whole line height, so it sits at the line's top.
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=0\n", c,
                      x, y, gw, gh, advance);
        fnt += line;
    }
    if (!save(page, dir + name + ".png")) return false;
    return FileUtils::getInstance()->writeDataAtomically(fnt, dir + name + ".fnt");
}

// A tapered stroke from (cx, y0) down to (cx, y1), radius r0 at the top and r1 at the bottom, grown by
// `grow` all round.
void fillTaper(cairo_t* cr, double cx, double y0, double r0, double y1, double r1, double grow, Color4B c) {
    setColor(cr, c);
    cairo_move_to(cr, cx - r0 - grow, y0);
    cairo_line_to(cr, cx + r0 + grow, y0);
    cairo_line_to(cr, cx + r1 + grow, y1);
    cairo_line_to(cr, cx - r1 - grow, y1);
    cairo_close_path(cr);
    cairo_fill(cr);
    assetgen::ellipsePath(cr, cx, y0, r0 + grow, r0 + grow);
    cairo_fill(cr);
    assetgen::ellipsePath(cr, cx, y1, r1 + grow, r1 + grow);
    cairo_fill(cr);
}

// An arc of the circle (cx, cy, r) below the line y = fromY, stroked `width` wide.
void strokeLowerArc(cairo_t* cr, double cx, double cy, double r, double fromY, double width, Color4B c) {
    cairo_save(cr);
    cairo_rectangle(cr, cx - r - width, fromY, 2 * (r + width), r + width + cy - fromY + 1);
    cairo_clip(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_set_line_width(cr, width);
    setColor(cr, c);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The octopus: its pictures, the sheet that holds them and the armature that moves them.
const Color4B kOctopusSkin(242, 106, 122, 255), kOctopusRim(150, 40, 70, 255), kOctopusSpot(214, 78, 100, 255),
    kOctopusSucker(255, 196, 196, 255), kInk(40, 20, 40, 255);

struct SheetPicture {
    std::string name;
    Canvas picture;
    float anchorY;  // where the bone sits on the picture, 0 bottom .. 1 top
};

// Mantle, 96 x 80: the rim (row 60 from the top) sits on the bone.
Canvas octopusHead() {
    Canvas c(96, 80);
    cairo_t* cr = c.cr();
    // A dome over a skirt, outlined: the outline is stroked first and the skin covers its inner half.
    for (double grow : {2.0, 0.0}) {
        assetgen::ellipsePath(cr, 48, 36, 42 + grow, 34 + grow);
        cairo_new_sub_path(cr);
        assetgen::ellipsePath(cr, 48, 60, 46 + grow, 12 + grow);
        setColor(cr, grow > 0 ? kOctopusRim : kOctopusSkin);
        cairo_fill(cr);
    }
    fillEllipse(cr, 62, 15, 4, 4, kOctopusSpot);
    fillEllipse(cr, 72, 27, 3, 3, kOctopusSpot);
    fillEllipse(cr, 22, 28, 3, 3, kOctopusSpot);
    fillEllipse(cr, 32, 16, 9, 5, Color4B(255, 255, 255, 120));
    fillEllipse(cr, 22, 50, 7, 4, Color4B(255, 150, 170, 255));
    fillEllipse(cr, 74, 50, 7, 4, Color4B(255, 150, 170, 255));
    // A small smile under the eyes.
    strokeLowerArc(cr, 48, 48, 5, 50, 2.4, kInk);
    return c;
}

// Two eyes, 56 x 24: open, or shut as two curved lids.
Canvas octopusEyes(bool open) {
    Canvas c(56, 24);
    cairo_t* cr = c.cr();
    for (double cx : {14.0, 42.0}) {
        if (open) {
            fillEllipse(cr, cx, 12, 10, 11, Color4B(255, 255, 255, 255));
            fillEllipse(cr, cx + 2, 14, 5, 6, kInk);
            fillEllipse(cr, cx + 3.5, 11, 1.8, 1.8, Color4B(255, 255, 255, 255));
        } else {
            strokeLowerArc(cr, cx, 8, 8, 10, 3.2, kInk);
        }
    }
    return c;
}

// One arm segment hanging from its joint: 20 x 46 (upper) or 16 x 44 (lower), suckers down the middle.
Canvas octopusArm(bool upper) {
    const int w = upper ? 20 : 16, h = upper ? 46 : 44;
    const double cx = w / 2.0, top = upper ? 9 : 7, bottom = upper ? 40 : 38;
    const double r0 = upper ? 8.5 : 6.5, r1 = upper ? 6.5 : 3.0;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    fillTaper(cr, cx, top, r0, bottom, r1, 1.5, kOctopusRim);
    fillTaper(cr, cx, top, r0, bottom, r1, 0, kOctopusSkin);
    for (int i = 0; i < 3; ++i) {
        double sy = top + 9 + 8.0 * i, sr = (upper ? 2.6 : 2.0) - 0.3 * i;
        fillEllipse(cr, cx, sy, sr, sr, kOctopusSucker);
    }
    return c;
}

// Packs the pictures side by side into `name`.png and describes them in `name`.plist.
bool writeSheet(const std::vector<SheetPicture>& pictures, const std::string& dir, const std::string& name) {
    int w = 0, h = 0;
    for (const SheetPicture& s : pictures) {
        w += s.picture.width() + 2;
        h = std::max(h, s.picture.height());
    }
    Canvas sheet(w, h);
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    int x = 0;
    char line[512];
    for (const SheetPicture& s : pictures) {
        const Canvas& p = s.picture;
        cairo_set_source_surface(sheet.cr(), p.surface(), x, 0);
        cairo_paint(sheet.cr());
        std::snprintf(line, sizeof line,
                      "<key>%s</key>\n<dict><key>frame</key><string>{{%d,0},{%d,%d}}</string>"
                      "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>"
                      "<key>sourceSize</key><string>{%d,%d}</string></dict>\n",
                      s.name.c_str(), x, p.width(), p.height(), p.width(), p.height(), p.width(), p.height());
        plist += line;
        x += p.width() + 2;
    }
    std::snprintf(line, sizeof line,
                  "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>%s.png</string><key>size</key><string>{%d,%d}</string>"
                  "</dict>\n</dict>\n</plist>\n",
                  name.c_str(), w, h);
    plist += line;
    return save(sheet, dir + name + ".png") &&
           FileUtils::getInstance()->writeDataAtomically(plist, dir + name + ".plist");
}

// The armature file: a root bone that bobs and squashes, the mantle rocking on it with blinking eyes, and
// six two-part arms that spread and close as it swims, their tips curling a quarter beat behind.
std::string octopusArmatureXml(const std::vector<SheetPicture>& pictures) {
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
    for (int i = 0; i < 6; ++i) {
        float open = armSpread[i] * 1.15f, closed = armSpread[i] * 0.55f, side = armSpread[i] > 0 ? 1.0f : -1.0f;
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
    float from = toRight ? -80.0f : width + 80, to = toRight ? width + 80 : -80.0f;
    fishSprite->setFlippedX(!toRight);
    fishSprite->setPosition(startX, y);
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
    std::error_code ec;
    std::filesystem::remove_all(workDir_, ec);
}

bool EngineDemo::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    director->getOpenGLView()->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_HEIGHT);
    director->setAnimationInterval(1.0f / 60);
    if (workDir_.empty()) return false;
    RefPtr<Scene> scene = createScene(workDir_);
    if (!scene) return false;
    director->runWithScene(scene);
    return true;
}

RefPtr<Scene> EngineDemo::createScene(const std::string& workDir) {
    Director* director = Director::getInstance();
    const Size vis = director->getVisibleSize();
    const float W = vis.width, H = vis.height;

    // Fonts for the character map and the bitmap font, drawn once into the work directory.
    bool ttfStarted = false;
    if (!TTF_WasInit()) {
        if (TTF_Init() != 0) {
            log("EngineDemo: no font renderer (%s)", TTF_GetError());
            return nullptr;
        }
        ttfStarted = true;
    }
    bool fontsOk = false;
    if (TTF_Font* font = TTF_OpenFont(LabelTTF::kFallbackFont, 26)) {
        fontsOk = writeCharMap(font, workDir + "demo_digits.png") && writeBitmapFont(font, workDir, "demo_font");
        TTF_CloseFont(font);
    } else {
        log("EngineDemo: cannot open %s (%s)", LabelTTF::kFallbackFont, TTF_GetError());
    }
    if (ttfStarted) TTF_Quit();
    if (!fontsOk) log("EngineDemo: the bitmap fonts could not be drawn; those labels stay empty");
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
    auto card = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(panelTex, Rect(0, 0, 48, 48)),
                                                    Rect(16, 16, 16, 16));
    card->setContentSize(Size(430, 230));
    card->setPosition(40 + 215, 40 + 115);
    scene->addChild(card, 2);
    auto ttf = LabelTTF::create("TrueType: DejaVu Sans", LabelTTF::kFallbackFont, 26);
    ttf->setAnchorPoint(Vec2(0, 0.5f));
    ttf->setPosition(70, 220);
    scene->addChild(ttf, 3);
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
    ProgressTimer* meter = progress.get();
    LabelTTF* percentText = ringLabel.get();
    const int ticks = 30;  // 3 s in tenths
    auto tick = std::make_shared<int>(0);
    ringLabel->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([=] {
                              *tick = (*tick + 1) % (ticks + 1);
                              meter->setPercentage(100.0f * static_cast<float>(*tick) / ticks);
                              percentText->setString(std::to_string(*tick * 100 / ticks) + "%");
                          })})));

    // A spotlight: a soft disc stencil sweeping over a pattern that is hidden everywhere else.
    const float px0 = W - 470, py0 = 40, pw = 430, ph = 230;
    auto frame = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(panelTex, Rect(0, 0, 48, 48)),
                                                     Rect(16, 16, 16, 16));
    frame->setContentSize(Size(pw, ph));
    frame->setPosition(px0 + pw / 2, py0 + ph / 2);
    scene->addChild(frame, 2);
    auto spot = Sprite::createWithTexture(softDisc(64, 0.7f));
    spot->setScale(2.6f);
    spot->setPosition(px0 + 90, py0 + ph / 2);
    spot->runAction(
        RepeatForever::create(Sequence::create({MoveTo::create(2.0f, Vec2(px0 + pw - 90, py0 + ph / 2 + 40)),
                                                MoveTo::create(2.0f, Vec2(px0 + pw / 2, py0 + 80)),
                                                MoveTo::create(2.0f, Vec2(px0 + 90, py0 + ph / 2))})));
    auto clip = ClippingNode::create(spot);
    clip->setAlphaThreshold(0.3f);
    auto tex = pattern();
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
    bubbles->setEndColor(Color4F(0.7f, 0.9f, 1.0f, 0.0f));
    bubbles->setBlendAdditive(true);
    bubbles->setPosition(W / 2, 250);
    bubbles->setPosVar(Vec2(W / 2 - 80, 0));
    scene->addChild(bubbles, 0);
    return scene;
}

}  // namespace eng
