/*
 * Packs the frames of a sheet into one texture and writes it with a plist that tells where each
 * frame lies. SheetBuilder gathers named canvases; write() checks them, compose() has packRects()
 * choose size and positions by running a Skyline for several widths, and sheetPlist() turns the
 * positions into text. Frames, names and rectangles are matched by index, so they keep the order
 * of the add() calls and sorting is done on index lists. Written files and frames are noted in the
 * GenContext, and writeContactSheet() lays out preview pages, for standalone pictures too.
 */
#include "assetgen/SheetPacker.h"

#include "assetgen/AssetWriter.h"
#include "assetgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <set>
#include <sstream>

namespace assetgen {

namespace {

// Skyline bottom-left packing into a strip of fixed width.
struct Skyline {
    // A flat stretch of the skyline: from x to x + w the strip is occupied up to y. Segments run
    // from left to right without gaps or overlaps and together span width_, which fits() and add()
    // rely on.
    struct Segment {
        int x, y, w;
    };
    explicit Skyline(int width) : width_(width) { segments_.push_back({0, 0, width}); }

    // Finds the lowest (then leftmost) place for w x h; returns false when w is wider than the strip.
    bool place(int w, int h, int& outX, int& outY) {
        int bestY = std::numeric_limits<int>::max(), bestX = 0;
        // Only the left edges of segments are tried as positions. An index equal to
        // segments_.size() means that no place has been found yet.
        size_t bestIndex = segments_.size();
        for (size_t i = 0; i < segments_.size(); ++i) {
            int y;
            if (!fits(i, w, y)) continue;
            if (bestIndex == segments_.size() || y < bestY || (y == bestY && segments_[i].x < bestX)) {
                bestY = y;
                bestX = segments_[i].x;
                bestIndex = i;
            }
        }
        if (bestIndex == segments_.size()) return false;
        outX = bestX;
        outY = bestY;
        add(bestIndex, w, h, bestY);
        return true;
    }

    // A new segment sits on top of the highest one it covers, so the skyline never sinks and its
    // highest segment is the height used so far.
    int height() const {
        int h = 0;
        for (const Segment& s : segments_) h = std::max(h, s.y);
        return h;
    }

private:
    // Tests a rectangle whose left edge is that of segment index. It rests on the highest segment
    // beneath it, and the space over lower ones is lost: across a segment 30 wide at height 10 and
    // one 20 wide at height 4, a rectangle 40 wide gets y = 10. When the result is false, y is not
    // usable.
    bool fits(size_t index, int w, int& y) const {
        if (segments_[index].x + w > width_) return false;
        int remaining = w;
        y = 0;
        for (size_t i = index; remaining > 0; ++i) {
            if (i >= segments_.size()) return false;
            y = std::max(y, segments_[i].y);
            remaining -= segments_[i].w;
        }
        return true;
    }

    void add(size_t index, int w, int h, int y) {
        Segment seg{segments_[index].x, y + h, w};
        // The new segment goes in front of the one it starts on, so the two overlap until the loop
        // below has trimmed the old ones.
        segments_.insert(segments_.begin() + static_cast<long>(index), seg);
        // Shrink or drop the segments the new one now covers.
        for (size_t i = index + 1; i < segments_.size();) {
            // Take a new segment from x 0 to 40 over old ones at 0 (30 wide) and 30 (20 wide): the
            // first ends with width -10 and is erased, the second moves to x 40 with width 10 and
            // ends the loop.
            const int end = seg.x + seg.w;
            if (segments_[i].x >= end) break;
            const int shrink = end - segments_[i].x;
            segments_[i].x += shrink;
            segments_[i].w -= shrink;
            if (segments_[i].w <= 0)
                segments_.erase(segments_.begin() + static_cast<long>(i));
            else
                break;
        }
        // Merge neighbours of equal height.
        for (size_t i = 0; i + 1 < segments_.size();) {
            if (segments_[i].y == segments_[i + 1].y) {
                // After a merge i stays put, so the widened segment is also compared with its next
                // neighbour.
                segments_[i].w += segments_[i + 1].w;
                segments_.erase(segments_.begin() + static_cast<long>(i) + 1);
            } else {
                ++i;
            }
        }
    }

    int width_;
    std::vector<Segment> segments_;
};

}  // namespace

// Tries widths of 64, 128, 256 and so on up to maxSize and keeps the best atlas. ok stays false
// when a size is not positive or when no width gives a height within maxSize. The x and y of the
// input are ignored.
PackResult packRects(const std::vector<PackRect>& sizes, int padding, int maxSize) {
    PackResult best;
    if (sizes.empty()) {
        // No frames count as success, with a 1 x 1 atlas rather than one without area.
        best.ok = true;
        best.width = best.height = 1;
        return best;
    }
    // Tallest first, then widest, then input order: a stable, deterministic order.
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    int widest = 0;
    long long area = 0;
    for (const PackRect& r : sizes) {
        if (r.w <= 0 || r.h <= 0) return best;
        widest = std::max(widest, r.w + padding);
        area += static_cast<long long>(r.w + padding) * (r.h + padding);
    }
    long long bestArea = std::numeric_limits<long long>::max();
    for (int width = 64; width <= maxSize; width *= 2) {
        if (width < widest + padding) continue;
        // Each cell holds its padding at the left and top, and the strip is one padding narrower
        // to leave the right edge free. With padding 2, two 10 x 10 frames side by side land at x
        // = 2 and x = 14, and the skyline height of 12 becomes an atlas height of 14.
        Skyline sky(width - padding);
        std::vector<PackRect> rects(sizes.size());
        bool ok = true;
        for (size_t i : order) {
            int x, y;
            if (!sky.place(sizes[i].w + padding, sizes[i].h + padding, x, y)) {
                ok = false;
                break;
            }
            // Stored by input index, not in sorted order, so callers can pair rects[i] with their
            // own frame i.
            rects[i] = {x + padding, y + padding, sizes[i].w, sizes[i].h};
        }
        const int height = sky.height() + padding;
        if (!ok || height > maxSize) continue;
        // Prefer the atlas with the shorter long side (GPUs limit texture sides), then the smaller one.
        const long long a = static_cast<long long>(width) * height;
        // 256 x 150 beats 128 x 300 because its long side is shorter; 512 x 250 beats 256 x 512
        // because the long sides tie and its area is smaller.
        const int side = std::max(width, height), bestSide = std::max(best.width, best.height);
        if (!best.ok || side < bestSide || (side == bestSide && a < bestArea)) {
            bestArea = a;
            best.ok = true;
            best.width = width;
            best.height = height;
            best.rects = std::move(rects);
        }
        // One 100 x 100 frame with padding 2 has area 102 * 102 = 10404, so the loop ends after
        // width 256, as 65536 > 41616. Widths skipped by a continue don't reach this test, so the
        // search can't end here before some width has fitted.
        if (static_cast<long long>(width) * width > area * 4) break;  // wider strips only get longer
    }
    return best;
}

// names[i] must belong to result.rects[i]. Frames are packed whole and upright, hence the zero
// offset, the false rotation and a source size equal to the frame size. A 10 x 20 frame at (2, 14)
// is written as {{2,14},{10,20}}.
std::string sheetPlist(const std::string& textureFileName, const std::vector<std::string>& names,
                       const PackResult& result) {
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    // Frames listed by name so the file reads the same whatever the packing order.
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return names[a] < names[b]; });
    for (size_t i : order) {
        const PackRect& r = result.rects[i];
        s << "        <key>" << names[i] << "</key>\n        <dict>\n"
          << "            <key>frame</key>\n            <string>{{" << r.x << "," << r.y << "},{" << r.w << ","
          << r.h << "}}</string>\n"
          << "            <key>offset</key>\n            <string>{0,0}</string>\n"
          << "            <key>rotated</key>\n            <false/>\n"
          << "            <key>sourceColorRect</key>\n            <string>{{0,0},{" << r.w << "," << r.h
          << "}}</string>\n"
          << "            <key>sourceSize</key>\n            <string>{" << r.w << "," << r.h << "}</string>\n"
          << "        </dict>\n";
    }
    s << "    </dict>\n    <key>metadata</key>\n    <dict>\n"
      << "        <key>format</key>\n        <integer>2</integer>\n"
      << "        <key>realTextureFileName</key>\n        <string>" << textureFileName << "</string>\n"
      << "        <key>size</key>\n        <string>{" << result.width << "," << result.height << "}</string>\n"
      << "        <key>textureFileName</key>\n        <string>" << textureFileName << "</string>\n"
      << "    </dict>\n</dict>\n</plist>\n";
    return s.str();
}

SheetBuilder::SheetBuilder(std::string plistPath, std::string texturePath)
    : plistPath_(std::move(plistPath)), texturePath_(std::move(texturePath)) {
    // Without a texture path the name follows the plist: "image/cute.plist" gives
    // "image/cute.png". A path without ".plist" just gets ".png" appended.
    if (texturePath_.empty()) {
        texturePath_ = plistPath_;
        const size_t dot = texturePath_.rfind(".plist");
        if (dot != std::string::npos) texturePath_.erase(dot);
        texturePath_ += ".png";
    }
}

// Nothing is checked here; write() reports repeated names and invalid canvases.
void SheetBuilder::add(const std::string& name, Canvas canvas) { frames_.push_back({name, std::move(canvas)}); }

std::vector<std::string> SheetBuilder::names() const {
    std::vector<std::string> out;
    for (const Frame& f : frames_) out.push_back(f.name);
    return out;
}

// Gives no reason for a failure, and atlas and result may already have been changed by then.
bool SheetBuilder::compose(Canvas& atlas, PackResult& result, int padding) const {
    std::vector<PackRect> sizes;
    for (const Frame& f : frames_) {
        if (!f.canvas.valid()) return false;
        sizes.push_back({0, 0, f.canvas.width(), f.canvas.height()});
    }
    result = packRects(sizes, padding);
    if (!result.ok) return false;
    atlas = Canvas(result.width, result.height);
    if (!atlas.valid()) return false;
    cairo_t* cr = atlas.cr();
    // SOURCE replaces the atlas pixels, alpha included, instead of blending. The rectangles keep
    // each fill inside its own frame, so the padding stays clear.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (size_t i = 0; i < frames_.size(); ++i) {
        cairo_set_source_surface(cr, frames_[i].canvas.surface(), result.rects[i].x, result.rects[i].y);
        cairo_rectangle(cr, result.rects[i].x, result.rects[i].y, result.rects[i].w, result.rects[i].h);
        cairo_fill(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return true;
}

bool SheetBuilder::write(GenContext& ctx, int padding) {
    // Both checks come before packing, so a rejected sheet writes nothing and the message can name
    // the frame. A repeated name would put the same key into the plist twice.
    std::set<std::string> seen;
    for (const Frame& f : frames_) {
        if (!seen.insert(f.name).second) {
            ctx.fail(plistPath_ + ": frame \"" + f.name + "\" added twice");
            return false;
        }
        if (!f.canvas.valid()) {
            ctx.fail(plistPath_ + ": frame \"" + f.name + "\" has no picture");
            return false;
        }
    }
    Canvas atlas;
    PackResult result;
    if (!compose(atlas, result, padding)) {
        ctx.fail(plistPath_ + ": frames do not fit in one 4096 x 4096 texture");
        return false;
    }
    const std::string textureName = std::filesystem::path(texturePath_).filename().string();
    // The length is tested first because size() - 8 would wrap around for a shorter path.
    // "image/a.pvr.ccz" is written as PVR, other endings as PNG.
    const bool pvr = texturePath_.size() > 8 && texturePath_.compare(texturePath_.size() - 8, 8, ".pvr.ccz") == 0;
    bool ok = pvr ? writePvrCcz(ctx.path(texturePath_), atlas) : writePng(ctx.path(texturePath_), atlas);
    // The plist is written only when its texture succeeded. If the plist then fails, the texture
    // stays on disk but is not noted.
    ok = ok && writeText(ctx.path(plistPath_), sheetPlist(textureName, names(), result));
    if (!ok) {
        ctx.fail(plistPath_ + ": writing failed");
        return false;
    }
    ctx.noteWritten(texturePath_);
    ctx.noteWritten(plistPath_);
    ctx.noteFrames(plistPath_, names());
    // A failed preview is recorded but does not change the return value, since the sheet itself is
    // already written.
    if (ctx.wantsContactSheets()) {
        std::vector<std::pair<std::string, const Canvas*>> list;
        std::vector<size_t> order(frames_.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return frames_[a].name < frames_[b].name; });
        for (size_t i : order) list.push_back({frames_[i].name, &frames_[i].canvas});
        std::string file = plistPath_;
        // Previews go straight into the contact directory, so "image/cute.plist" becomes
        // "image_cute.png".
        std::replace(file.begin(), file.end(), '/', '_');
        file.erase(file.rfind(".plist"));
        char title[256];
        std::snprintf(title, sizeof title, "%s  (%zu frames, texture %s %d x %d)", plistPath_.c_str(),
                      frames_.size(), textureName.c_str(), result.width, result.height);
        if (!writeContactSheet((ctx.contactDir() / (file + ".png")).string(), title, list))
            ctx.fail(plistPath_ + ": contact sheet failed");
    }
    return true;
}

bool writeContactSheet(const std::string& path, const std::string& title,
                       const std::vector<std::pair<std::string, const Canvas*>>& frames) {
    // Pages of at most about 1300 pixels so that an image viewer shows them without shrinking much:
    // "x.png", then "x_2.png", "x_3.png" …
    const int maxCell = 256, label = 16, gap = 10, sheetWidth = 1800, header = 40, pageHeight = 1300;
    // cells[i] describes frame i: its corner on the page, its size including the label, and the
    // scale of the picture. The layout is finished before drawing starts, because the heading
    // shows the page count and each canvas needs its final height.
    struct Cell {
        int x, y, w, h;
        double scale;
    };
    // One page exists from the start, so an empty list still gives a sheet with just its heading.
    std::vector<std::vector<size_t>> pages(1);
    std::vector<Cell> cells;
    std::vector<int> pageBottom(1, header);
    int x = gap, y = header, rowHeight = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Canvas* canvas = frames[i].second;
        // Small frames are shown twice their size so that people can judge them.
        const double scale = std::min(2.0, double(maxCell) / std::max(canvas->width(), canvas->height()));
        // A 64 x 64 frame is doubled to 128 x 128, a 512 x 256 one halved to 256 x 128. Tiny
        // frames still get a cell 90 wide, which leaves some room for the label.
        const int w = std::max(90, int(std::ceil(canvas->width() * scale)));
        const int h = int(std::ceil(canvas->height() * scale)) + label;
        // The conditions x > gap and, below, y > header exempt the first cell of a row or page, so
        // no row or page is left empty.
        if (x + w + gap > sheetWidth && x > gap) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        // This can also break a page in mid-row, when a cell is taller than those before it; the
        // earlier cells stay on the old page.
        if (y + h > pageHeight && y > header) {
            pages.emplace_back();
            pageBottom.push_back(header);
            x = gap;
            y = header;
            rowHeight = 0;
        }
        cells.push_back({x, y, w, h, scale});
        pages.back().push_back(i);
        x += w + gap;
        rowHeight = std::max(rowHeight, h);
        pageBottom.back() = y + rowHeight;
    }
    bool ok = true;
    for (size_t page = 0; page < pages.size(); ++page) {
        Canvas sheet(sheetWidth, pageBottom[page] + gap);
        cairo_t* cr = sheet.cr();
        setColor(cr, 0x30343a);
        cairo_paint(cr);
        std::string heading = title;
        if (pages.size() > 1) heading += "  page " + std::to_string(page + 1) + "/" + std::to_string(pages.size());
        drawText(cr, heading, gap, header / 2.0, 16, rgb(0xffffff), Align::Left);
        for (size_t i : pages[page]) {
            const Cell& c = cells[i];
            const Canvas& f = *frames[i].second;
            const int fw = int(std::ceil(f.width() * c.scale)), fh = int(std::ceil(f.height() * c.scale));
            // Checkerboard under the frame so transparency shows.
            for (int cy = 0; cy < fh; cy += 8)
                for (int cx = 0; cx < fw; cx += 8) {
                    setColor(cr, ((cx / 8 + cy / 8) % 2) ? 0x9a9a9a : 0xd0d0d0);
                    // min() trims the last squares so that the board ends at the frame's edge.
                    cairo_rectangle(cr, c.x + cx, c.y + cy, std::min(8, fw - cx), std::min(8, fh - cy));
                    cairo_fill(cr);
                }
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            cairo_scale(cr, c.scale, c.scale);
            cairo_set_source_surface(cr, f.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            char text[200];
            std::snprintf(text, sizeof text, "%s %dx%d", frames[i].first.c_str(), f.width(), f.height());
            drawText(cr, text, c.x, c.y + fh + label / 2.0, 10, rgb(0xffffff), Align::Left, false);
        }
        std::string file = path;
        // The suffix goes in front of the last four characters, so path has to end in an extension
        // of that length such as ".png".
        if (page > 0) file.insert(file.size() - 4, "_" + std::to_string(page + 1));
        // writePng() stands before ok so that one failed page does not keep later pages from being
        // written.
        ok = writePng(file, sheet) && ok;
    }
    return ok;
}

}  // namespace assetgen
