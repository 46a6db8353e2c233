#pragma once
// The generator registry. Each art file registers the functions that draw its files:
//
//   ASSETGEN_GENERATOR(cuteSheet, ctx) {
//       assetgen::SheetBuilder sheet("image/cute.plist");
//       sheet.add("g_0001.png", drawFish(...));
//       sheet.write(ctx);
//   }
//
// Generators run in parallel on worker threads, so a generator touches only its own canvases and files.
// Everything a generator writes goes through its GenContext, with paths relative to the asset directory.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace assetgen {

class Canvas;

class GenContext {
public:
    // contactDir empty: no contact sheets are written.
    GenContext(std::filesystem::path outDir, std::filesystem::path contactDir);

    const std::filesystem::path& outDir() const { return outDir_; }
    const std::filesystem::path& contactDir() const { return contactDir_; }
    bool wantsContactSheets() const { return !contactDir_.empty(); }
    std::filesystem::path path(const std::string& relative) const { return outDir_ / relative; }

    // Writers for standalone files; relative paths such as "image/Background_001.jpg".
    bool png(const std::string& relative, const Canvas& canvas);
    bool jpeg(const std::string& relative, const Canvas& canvas, int quality = 90);
    bool pvrCcz(const std::string& relative, const Canvas& canvas);
    bool text(const std::string& relative, const std::string& content);
    bool bytes(const std::string& relative, const std::vector<uint8_t>& data);

    // Records a failure: the run ends with a non-zero exit status after every generator has run.
    void fail(const std::string& message);
    // Records a file written by other means (e.g. a sheet's plist and texture).
    void noteWritten(const std::string& relative);
    // Records the frames of a sheet; frame names must be unique across all sheets.
    void noteFrames(const std::string& sheet, const std::vector<std::string>& names);
    // Keeps a thumbnail of a standalone picture for the contact sheets.
    void noteStandalone(const std::string& relative, const Canvas& canvas);

    std::vector<std::string> written() const;
    std::vector<std::string> failures() const;
    // Frame names that appear in more than one sheet, as "name (sheet1, sheet2)".
    std::vector<std::string> duplicateFrames() const;
    // Writes the contact sheet of standalone pictures (called once, after every generator ran).
    bool writeStandaloneContactSheet();

private:
    struct Thumb {
        std::string name;
        int width, height;            // original size
        std::vector<uint8_t> pixels;  // thumbnail, premultiplied ARGB32 (Cairo layout)
        int thumbWidth, thumbHeight;
    };
    std::filesystem::path outDir_;
    std::filesystem::path contactDir_;
    mutable std::mutex mutex_;
    std::vector<std::string> written_;
    std::vector<std::string> failures_;
    std::vector<std::pair<std::string, std::string>> frames_;  // (frame, sheet)
    std::vector<Thumb> thumbs_;
};

using GeneratorFn = void (*)(GenContext&);

struct Generator {
    std::string name;
    GeneratorFn fn;
};

// Every registered generator, sorted by name.
std::vector<Generator> registeredGenerators();

struct GeneratorRegistrar {
    GeneratorRegistrar(const char* name, GeneratorFn fn);
};

}  // namespace assetgen

#define ASSETGEN_GENERATOR(name, ctx)                                           \
    static void name(::assetgen::GenContext& ctx);                              \
    static const ::assetgen::GeneratorRegistrar name##Registrar_(#name, &name); \
    static void name(::assetgen::GenContext& ctx)
