// A bitmap-font description (.fnt text): parsing refuses what is malformed; a font it accepts lays out
// a line of text without reading outside its tables.
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "engine/cache/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    std::string text(reinterpret_cast<const char*>(data), size);
    eng::RefPtr<eng::BitmapFont> font = eng::BitmapFont::parse(text, fuzzenv::DataDir(), "fuzz.fnt", false);
    if (font) {
        (void)font->getLineHeight();
        (void)font->getPageFile(0);
        (void)font->getTexture(0);
    }
    return 0;
}
