/*
 * Reads text font descriptions into glyph, kerning and page tables, and decodes UTF-8 text into
 * the code points used to look glyphs up. load() resolves the path, returns a cached font if there
 * is one, and otherwise hands the file's text to parse(). parse() goes line by line, choosing by
 * the leading tag, then checks the font as a whole before loading page textures through the
 * TextureCache. Any failure there returns null, so a half-built font never reaches the cache.
 */
#include "engine/cache/BitmapFont.h"

#include <cstdlib>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {

std::unordered_map<std::string, RefPtr<BitmapFont>>& cache() {
    // These references keep alive the raw pointers that load() returns, until purgeCache() drops
    // them.
    static std::unordered_map<std::string, RefPtr<BitmapFont>> c;
    return c;
}

// key=value pairs of one line; values may be quoted.
std::unordered_map<std::string, std::string> fields(const std::string& line, size_t from) {
    std::unordered_map<std::string, std::string> out;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') {
            // A word without '=' is kept with an empty value, which toInt later treats as absent.
            if (!key.empty()) out[key] = "";
            continue;
        }
        ++i;
        std::string value;
        if (i < n && line[i] == '"') {
            // Searching for the closing quote lets a value contain spaces, as in face="Open Sans".
            size_t end = line.find('"', i + 1);
            // Without a closing quote the value runs to the end of the line, and i then passes n,
            // which ends the loop.
            if (end == std::string::npos) end = n;
            value = line.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t start = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            value = line.substr(start, i - start);
        }
        out[key] = value;
    }
    return out;
}

bool toInt(const std::unordered_map<std::string, std::string>& f, const char* key, int& out) {
    auto it = f.find(key);
    if (it == f.end() || it->second.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    // The whole value must be a number, so "12px" is refused. On any failure `out` keeps its old
    // value, which is how optional fields retain their defaults.
    if (*end != '\0') return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

std::u32string utf8ToUtf32(const std::string& s) {
    std::u32string out;
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length: 110 means 2, 1110 means 3, 11110
        // means 4. A continuation byte (0x80 to 0xBF) in this position matches none and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (len == 0 || i + len > n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2) ok = false;
            // Each continuation byte adds six bits. For E2 82 AC, cp goes from 2 to 0x82 and then
            // to 0x20AC, the euro sign.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skipping only the lead byte gives the following bytes their own chance: C3 41
            // becomes U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

BitmapFont* BitmapFont::load(const std::string& fntFile) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(fntFile);
    if (full.empty()) {
        log("BitmapFont: font file %s not found", fntFile.c_str());
        return nullptr;
    }
    // Keyed by the resolved path, so different spellings that resolve to one file share a font.
    auto it = cache().find(full);
    if (it != cache().end()) return it->second.get();
    std::string text = fu->getStringFromFile(full);
    size_t slash = full.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : full.substr(0, slash + 1);
    RefPtr<BitmapFont> font = parse(text, dir, fntFile);
    // Failures are not remembered; a later call reads the file again.
    if (!font) return nullptr;
    cache()[full] = font;
    return font.get();
}

void BitmapFont::purgeCache() { cache().clear(); }

RefPtr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& dir, const std::string& name,
                                     bool loadPages) {
    RefPtr<BitmapFont> font = makeRef<BitmapFont>();
    bool haveCommon = false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        size_t sp = line.find_first_of(" \t");
        std::string tag = line.substr(0, sp);
        // getline leaves the '\r' of a CRLF line, which would stop a tag standing alone on its
        // line from matching.
        if (!tag.empty() && tag.back() == '\r') tag.pop_back();
        auto f = fields(line, sp == std::string::npos ? line.size() : sp);
        if (tag == "info") {
            toInt(f, "size", font->fontSize_);
            // A negative size keeps only its magnitude: size=-32 gives 32.
            if (font->fontSize_ < 0) font->fontSize_ = -font->fontSize_;
        } else if (tag == "common") {
            if (!toInt(f, "lineHeight", font->lineHeight_) || font->lineHeight_ <= 0) {
                log("BitmapFont: %s line %d: bad lineHeight", name.c_str(), lineNo);
                return nullptr;
            }
            toInt(f, "base", font->base_);
            haveCommon = true;
        } else if (tag == "page") {
            int id = 0;
            auto file = f.find("file");
            if (!toInt(f, "id", id) || file == f.end() || file->second.empty()) {
                log("BitmapFont: %s line %d: bad page line", name.c_str(), lineNo);
                return nullptr;
            }
            // Pages are only noted here; their textures are loaded once the whole text has passed
            // its checks.
            font->pageFiles_[id] = file->second;
        } else if (tag == "char") {
            int id, x, y, w, h;
            BitmapGlyph g;
            // These six fields are required. The tests stop at the first failure, so id, w and h
            // are compared only after being set. Offsets and page below are optional and stay 0
            // when missing.
            if (!toInt(f, "id", id) || !toInt(f, "x", x) || !toInt(f, "y", y) || !toInt(f, "width", w) ||
                !toInt(f, "height", h) || !toInt(f, "xadvance", g.xAdvance) || id < 0 || w < 0 || h < 0) {
                log("BitmapFont: %s line %d: bad char line", name.c_str(), lineNo);
                return nullptr;
            }
            toInt(f, "xoffset", g.xOffset);
            toInt(f, "yoffset", g.yOffset);
            toInt(f, "page", g.page);
            g.rect =
                Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
            font->glyphs_[static_cast<uint32_t>(id)] = g;
        } else if (tag == "kerning") {
            int a, b, amount;
            // A kerning line lacking a number is skipped rather than failing the font. The pair is
            // packed into one key with the first code point in the upper 32 bits, so 49 then 48 is
            // distinct from 48 then 49.
            if (toInt(f, "first", a) && toInt(f, "second", b) && toInt(f, "amount", amount))
                font->kerning_[(static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) |
                               static_cast<uint32_t>(b)] = amount;
        }
    }
    if (!haveCommon || font->pageFiles_.empty() || font->glyphs_.empty()) {
        log("BitmapFont: %s is not a bitmap font (needs common, page and char lines)", name.c_str());
        return nullptr;
    }
    // Checked after the last line because a page line may follow the glyphs that use it.
    for (auto& [id, g] : font->glyphs_)
        if (!font->pageFiles_.count(g.page)) {
            log("BitmapFont: %s: glyph %u refers to missing page %d", name.c_str(), id, g.page);
            return nullptr;
        }
    // With loadPages false the font has metrics and page names, but getTexture() returns null.
    if (loadPages) {
        for (const auto& [id, file] : font->pageFiles_) {
            // Page names are relative to the font's directory unless they start with '/'. `dir`
            // must already end in a slash, since the two are simply joined.
            std::string path = (!file.empty() && file[0] == '/') ? file : dir + file;
            Texture2D* t = TextureCache::getInstance()->addImage(path);
            if (!t) {
                log("BitmapFont: %s: cannot load page %s", name.c_str(), path.c_str());
                return nullptr;
            }
            font->pages_[id] = t;
        }
    }
    return font;
}

const std::string& BitmapFont::getPageFile(int page) const {
    // Returned by reference, so the empty result has to outlive the call.
    static const std::string empty;
    auto it = pageFiles_.find(page);
    return it == pageFiles_.end() ? empty : it->second;
}

Texture2D* BitmapFont::getTexture(int page) const {
    auto it = pages_.find(page);
    return it == pages_.end() ? nullptr : it->second.get();
}

const BitmapGlyph* BitmapFont::getGlyph(uint32_t cp) const {
    auto it = glyphs_.find(cp);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(uint32_t a, uint32_t b) const {
    // Must pack the pair exactly as parse() does. Widening before the shift matters: shifting a
    // 32-bit value by 32 is undefined.
    auto it = kerning_.find((static_cast<uint64_t>(a) << 32) | b);
    return it == kerning_.end() ? 0 : it->second;
}

}  // namespace eng
