/*
 * Collects drawing functions during static initialisation and hands them out as a sorted copy. A
 * GenContext then writes what they draw and keeps lists of files, failures, sheet frames and
 * thumbnails for the reports made later. Generators may use it from several threads, so these
 * lists are touched only under mutex_, while drawing and file writing happen outside the lock. The
 * mutex is not recursive: code that holds it must not call fail() or a note method. The reports
 * are complete only once the generators have finished.
 */
#include "assetgen/Generator.h"

#include "assetgen/AssetWriter.h"
#include "assetgen/Canvas.h"
#include "assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace assetgen {

namespace {
// The vector lives inside the function so that it is constructed on first use: registrars in
// different source files run in no guaranteed order, and a plain global might not exist yet when
// the first one pushes to it.
std::vector<Generator>& registry() {
    static std::vector<Generator> generators;
    return generators;
}
}  // namespace

GeneratorRegistrar::GeneratorRegistrar(const char* name, GeneratorFn fn) { registry().push_back({name, fn}); }

// Sorting a copy hides the registration order, which can depend on how the program is linked.
// Generators with equal names both stay, in no fixed order.
std::vector<Generator> registeredGenerators() {
    std::vector<Generator> out = registry();
    std::sort(out.begin(), out.end(), [](const Generator& a, const Generator& b) { return a.name < b.name; });
    return out;
}

GenContext::GenContext(std::filesystem::path outDir, std::filesystem::path contactDir)
    : outDir_(std::move(outDir)), contactDir_(std::move(contactDir)) {}

// A failed write is recorded and ends the call, so a file is listed, and its thumbnail kept, only
// after the write succeeded. The other writers keep this order too.
bool GenContext::png(const std::string& relative, const Canvas& canvas) {
    if (!writePng(path(relative), canvas)) {
        fail(relative + ": writing failed");
        return false;
    }
    noteWritten(relative);
    noteStandalone(relative, canvas);
    return true;
}

bool GenContext::jpeg(const std::string& relative, const Canvas& canvas, int quality) {
    if (!writeJpeg(path(relative), canvas, quality)) {
        fail(relative + ": writing failed");
        return false;
    }
    noteWritten(relative);
    noteStandalone(relative, canvas);
    if (wantsContactSheets()) {
        // Full-size PNG beside the contact sheets: some viewers show PNG only.
        std::string flat = relative;
        // "image/a.jpg" is previewed as "full_image_a.jpg.png"; with the slash left in, the name
        // would point into a subdirectory. A failed preview is recorded, yet the method returns
        // true because the JPEG itself was written.
        std::replace(flat.begin(), flat.end(), '/', '_');
        if (!writePng(contactDir_ / ("full_" + flat + ".png"), canvas)) fail(relative + ": preview failed");
    }
    return true;
}

bool GenContext::pvrCcz(const std::string& relative, const Canvas& canvas) {
    if (!writePvrCcz(path(relative), canvas)) {
        fail(relative + ": writing failed");
        return false;
    }
    noteWritten(relative);
    noteStandalone(relative, canvas);
    return true;
}

bool GenContext::text(const std::string& relative, const std::string& content) {
    if (!writeText(path(relative), content)) {
        fail(relative + ": writing failed");
        return false;
    }
    noteWritten(relative);
    return true;
}

bool GenContext::bytes(const std::string& relative, const std::vector<uint8_t>& data) {
    if (!writeBytes(path(relative), data.data(), data.size())) {
        fail(relative + ": writing failed");
        return false;
    }
    noteWritten(relative);
    return true;
}

void GenContext::fail(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_.push_back(message);
}

void GenContext::noteWritten(const std::string& relative) {
    std::lock_guard<std::mutex> lock(mutex_);
    written_.push_back(relative);
}

// Stores the pairs unfiltered. duplicateFrames() compares them later, since a clash may come from
// a sheet that another thread writes afterwards.
void GenContext::noteFrames(const std::string& sheet, const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& n : names) frames_.push_back({n, sheet});
}

void GenContext::noteStandalone(const std::string& relative, const Canvas& canvas) {
    if (!wantsContactSheets() || !canvas.valid()) return;
    // Pictures are shrunk but not enlarged: 640 x 320 gives scale 0.5 and a 320 x 160 thumbnail,
    // 100 x 50 keeps scale 1. The lower bound of 1 is for thin pictures: 1000 x 2 has scale 0.32,
    // and its height of 0.64 would be cut to 0.
    const double scale = std::min(1.0, 320.0 / std::max(canvas.width(), canvas.height()));
    Thumb t{relative,
            canvas.width(),
            canvas.height(),
            {},
            std::max(1, int(canvas.width() * scale)),
            std::max(1, int(canvas.height() * scale))};
    Canvas small(t.thumbWidth, t.thumbHeight);
    cairo_t* cr = small.cr();
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, canvas.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_surface_flush(small.surface());
    const int stride = cairo_image_surface_get_stride(small.surface());
    const uint8_t* data = cairo_image_surface_get_data(small.surface());
    // Rows are copied one by one because Cairo's stride may exceed width * 4, while pixels is
    // packed without gaps. writeStandaloneContactSheet() relies on that layout.
    t.pixels.resize(static_cast<size_t>(t.thumbWidth) * t.thumbHeight * 4);
    for (int y = 0; y < t.thumbHeight; ++y)
        std::memcpy(&t.pixels[static_cast<size_t>(y) * t.thumbWidth * 4], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(t.thumbWidth) * 4);
    std::lock_guard<std::mutex> lock(mutex_);
    thumbs_.push_back(std::move(t));
}

std::vector<std::string> GenContext::written() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out = written_;
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> GenContext::failures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failures_;
}

std::vector<std::string> GenContext::duplicateFrames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::string, std::vector<std::string>> sheetsByFrame;
    // The map yields frames in name order; the sheets are sorted below because threads note them
    // in varying order. Frame "a.png" in "x.plist" and "y.plist" gives "a.png (x.plist, y.plist)".
    for (const auto& [frame, sheet] : frames_) sheetsByFrame[frame].push_back(sheet);
    std::vector<std::string> out;
    for (auto& [frame, sheets] : sheetsByFrame) {
        if (sheets.size() < 2) continue;
        std::sort(sheets.begin(), sheets.end());
        std::string line = frame + " (";
        for (size_t i = 0; i < sheets.size(); ++i) line += (i ? ", " : "") + sheets[i];
        out.push_back(line + ")");
    }
    return out;
}

bool GenContext::writeStandaloneContactSheet() {
    if (!wantsContactSheets()) return true;
    std::vector<Thumb> thumbs;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        thumbs = thumbs_;
    }
    if (thumbs.empty()) return true;
    std::sort(thumbs.begin(), thumbs.end(), [](const Thumb& a, const Thumb& b) { return a.name < b.name; });
    std::vector<Canvas> canvases;
    std::vector<std::string> labels;
    for (const Thumb& t : thumbs) {
        Canvas c(t.thumbWidth, t.thumbHeight);
        cairo_surface_flush(c.surface());
        uint8_t* data = cairo_image_surface_get_data(c.surface());
        const int stride = cairo_image_surface_get_stride(c.surface());
        for (int y = 0; y < t.thumbHeight; ++y)
            std::memcpy(data + static_cast<size_t>(y) * stride,
                        &t.pixels[static_cast<size_t>(y) * t.thumbWidth * 4],
                        static_cast<size_t>(t.thumbWidth) * 4);
        // The pixels were changed without Cairo's drawing calls, so it must be told before the
        // surface is used as a source.
        cairo_surface_mark_dirty(c.surface());
        canvases.push_back(std::move(c));
        char label[300];
        std::snprintf(label, sizeof label, "%s (%dx%d)", t.name.c_str(), t.width, t.height);
        labels.push_back(label);
    }
    std::vector<std::pair<std::string, const Canvas*>> list;
    // Pointers are taken only once canvases is complete, since a push_back could reallocate the
    // vector and leave earlier ones dangling.
    for (size_t i = 0; i < canvases.size(); ++i) list.push_back({labels[i], &canvases[i]});
    char title[100];
    std::snprintf(title, sizeof title, "standalone pictures (%zu)", list.size());
    return writeContactSheet((contactDir_ / "standalone.png").string(), title, list);
}

}  // namespace assetgen
