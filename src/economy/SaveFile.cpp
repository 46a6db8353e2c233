/*
 * Keeps each record as scrambled JSON in the writable folder, with the file it replaced beside it
 * as a backup. SaveTogether turns all documents into text, writes them all as temporaries and only
 * then, file by file, backs up the current save and puts the new one in its place, so a failure
 * before that last stage leaves the old files as they were. Load decodes, parses and checks the
 * main file, falls back to the backup and moves corrupt files aside. A main file that cannot be
 * read enters blockedSaves(), which SaveTogether obeys, so a name should be loaded before it is
 * first saved.
 */
#include "economy/SaveFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/FileAside.h"
#include "economy/DataEncode.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace SaveFile {

namespace {

// Saves whose file could not be read this run: writing would destroy what we could not look at.
std::set<std::string>& blockedSaves() {
    static std::set<std::string> names;
    return names;
}

// Builds the document as the plain parser would, but reads every number itself: a double comes back as
// the very double that was written (so nothing drifts from save to save), without the library's own
// full-precision path.
struct ExactNumbers {
    rapidjson::Document& doc;
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool String(const char* str, rapidjson::SizeType length, bool copy) { return doc.String(str, length, copy); }
    bool StartObject() { return doc.StartObject(); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) { return doc.Key(str, length, copy); }
    bool EndObject(rapidjson::SizeType members) { return doc.EndObject(members); }
    bool StartArray() { return doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return doc.EndArray(elements); }
    // The text is a JSON number already checked by the reader.
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        std::string text(str, length);
        // Numbers without '.', 'e' or 'E' stay integers: -5 becomes an Int, 5 a Uint, 4294967296 a
        // Uint64. One that does not fit 64 bits sets errno and goes on to strtod.
        bool integral = text.find_first_of(".eE") == std::string::npos;
        char* end = nullptr;
        errno = 0;
        if (integral && text[0] == '-') {
            long long i = std::strtoll(text.c_str(), &end, 10);
            if (errno == 0)
                return i >= INT32_MIN ? doc.Int(static_cast<int>(i)) : doc.Int64(static_cast<int64_t>(i));
        } else if (integral) {
            unsigned long long u = std::strtoull(text.c_str(), &end, 10);
            if (errno == 0)
                return u <= UINT32_MAX ? doc.Uint(static_cast<unsigned>(u)) : doc.Uint64(static_cast<uint64_t>(u));
        }
        errno = 0;
        double d = std::strtod(text.c_str(), &end);
        if (!std::isfinite(d)) return false;  // too big for a double: not a save of ours
        return doc.Double(d);
    }
};

// The number flag makes the reader call RawNumber in place of Int or Double, and Populate lets the
// handler build on the document's own stack. After a failure doc is null, so no earlier content is
// mistaken for the record.
bool parseExactly(const std::string& text, rapidjson::Document& doc) {
    bool ok = false;
    auto generate = [&](rapidjson::Document& d) {
        rapidjson::MemoryStream bytes(text.data(), text.size());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
        rapidjson::Reader reader;
        ExactNumbers handler{d};
        // The iterative parser keeps any nesting depth off the stack.
        ok = !reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(in, handler)
                  .IsError();
        return ok;
    };
    doc.Populate(generate);
    if (!ok) doc.SetNull();
    return ok;
}

// The whole file, up to kMaxBytes + 1 bytes (so that an oversized file shows as such).
ReadResult readBytes(const std::string& path, std::string& out, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    // Tested before open, because opening a FIFO for reading would wait for a writer.
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return ReadResult::Unreadable;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return ReadResult::Unreadable;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Taken before close, which may change errno.
            why = std::strerror(errno);
            ::close(fd);
            return ReadResult::Unreadable;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // Too large counts as Corrupt, not Unreadable, so Load moves the file aside instead of
        // blocking the save.
        if (out.size() > kMaxBytes) {
            ::close(fd);
            why = "too large: over " + std::to_string(kMaxBytes) + " bytes";
            return ReadResult::Corrupt;
        }
    }
    ::close(fd);
    return ReadResult::Loaded;
}

// Gives the text after the last inner whitespace and ignores whitespace at the end: "abc def\n"
// gives "def". A blank file gives an empty string, which ReadFile takes for Missing.
std::string lastWord(const std::string& text) {
    size_t end = text.size();
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    size_t start = end;
    while (start > 0 && !std::isspace(static_cast<unsigned char>(text[start - 1]))) --start;
    return text.substr(start, end - start);
}

// Keeps an unusable save beside itself as `path.corrupt-<local date and time>[-n]`.
void moveAside(const std::string& path, const std::string& why) {
    std::string aside;
    if (!FileAside::Move(path, "corrupt", aside)) {
        eng::log("save %s is unusable (%s) and cannot be moved aside: %s; it is left as it is", path.c_str(),
                 why.c_str(), std::strerror(errno));
        return;
    }
    eng::log("save %s is unusable (%s); kept as %s", path.c_str(), why.c_str(), aside.c_str());
}

// Temporary files that a writer killed half-way left behind.
void removeStaleTemporaries(const std::string& name) {
    std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    // Only the prefix is matched, for "_0" that is "_0.tmp-" and "_0.bak.tmp-", so temporaries of
    // any process id go. This must not run while a save of the same name has a temporary waiting
    // to be put in place.
    const std::string prefixes[] = {name + ".tmp-", name + ".bak.tmp-"};
    while (dirent* e = ::readdir(d)) {
        std::string file = e->d_name;
        for (const std::string& p : prefixes)
            if (file.compare(0, p.size(), p) == 0) ::unlink((dir + file).c_str());
    }
    ::closedir(d);
}

// Makes `backup` the file `path` is now: a second name for the same file, or a copy where the file
// system has no hard links.
void keepBackup(const std::string& path, const std::string& backup) {
    // Without a main file, as on a first save or after a corrupt one was moved aside, the existing
    // backup is left alone.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    for (int n = 0; n < 100; ++n) {
        std::string tmp = backup + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n);
        // link refuses a name that exists, so the link is made under a free temporary name and
        // renamed over the backup, which is then not absent in between. Both names share one file
        // until a new file takes over path; writing into the old one in place would change the
        // backup too.
        if (::link(path.c_str(), tmp.c_str()) == 0) {
            if (::rename(tmp.c_str(), backup.c_str()) != 0) {
                eng::log("cannot keep the backup %s: %s", backup.c_str(), std::strerror(errno));
                ::unlink(tmp.c_str());
            }
            return;
        }
        if (errno != EEXIST) break;
    }
    std::string bytes, why;
    if (readBytes(path, bytes, why) == ReadResult::Loaded)
        eng::FileUtils::getInstance()->writeDataAtomically(bytes, backup);
}

}  // namespace

// The name is appended directly, so the writable path has to end with a slash.
std::string PathFor(const std::string& name) { return eng::FileUtils::getInstance()->getWritablePath() + name; }

std::string BackupPathFor(const std::string& name) { return PathFor(name) + ".bak"; }

// doc is meant for use only on Loaded. check runs last, on a decoded object, and its refusal
// counts as Corrupt, like text that does not parse.
ReadResult ReadFile(const std::string& fullPath, rapidjson::Document& doc, std::string& why, const Check& check) {
    std::string bytes;
    ReadResult r = readBytes(fullPath, bytes, why);
    if (r != ReadResult::Loaded) return r;
    std::string word = lastWord(bytes);
    if (word.empty()) return ReadResult::Missing;
    std::string text = DataEncode::GetInstance()->GetDecodeData(word);
    bool parsed = parseExactly(text, doc);
    if (!parsed || !doc.IsObject()) {
        why = !parsed ? "does not decode to a record" : "not a record";
        return ReadResult::Corrupt;
    }
    if (check && !check(doc, why)) {
        doc.SetNull();
        return ReadResult::Corrupt;
    }
    return ReadResult::Loaded;
}

// Tries the backup whatever was wrong with the main file. Loaded may therefore come from the
// backup while the main file is unreadable; the name is then still blocked and later saves of it
// are skipped. Missing means that both files are absent or blank; other failures give Corrupt,
// even a missing main file with an unreadable backup.
LoadResult Load(const std::string& name, rapidjson::Document& doc, const Check& check) {
    blockedSaves().erase(name);
    removeStaleTemporaries(name);
    const std::string path = PathFor(name), backup = BackupPathFor(name);
    std::string why;
    ReadResult main = ReadFile(path, doc, why, check);
    if (main == ReadResult::Loaded) return LoadResult::Loaded;
    if (main == ReadResult::Corrupt) {
        eng::log("userData load error");
        moveAside(path, why);
    } else if (main == ReadResult::Unreadable) {
        eng::log("save %s cannot be read (%s); it is kept and this run does not overwrite it", path.c_str(),
                 why.c_str());
        blockedSaves().insert(name);
    }
    rapidjson::Document fromBackup;
    std::string backupWhy;
    ReadResult kept = ReadFile(backup, fromBackup, backupWhy, check);
    if (kept == ReadResult::Loaded) {
        eng::log("save %s restored from its backup %s", path.c_str(), backup.c_str());
        // Swapping documents exchanges their allocators along with the values, so the record
        // outlives fromBackup.
        doc.Swap(fromBackup);
        return LoadResult::Loaded;
    }
    if (kept == ReadResult::Corrupt) {
        eng::log("userData load error");
        moveAside(backup, backupWhy);
    } else if (kept == ReadResult::Unreadable) {
        eng::log("backup %s cannot be read (%s); it is kept", backup.c_str(), backupWhy.c_str());
    }
    return main == ReadResult::Missing && kept == ReadResult::Missing ? LoadResult::Missing : LoadResult::Corrupt;
}

namespace {
std::function<void(const std::string&)>& savedListener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}
}  // namespace

// Holds one listener, and a new one replaces it. It runs inside SaveTogether, once for each file
// put in place, after all replacements were tried.
void SetSavedListener(std::function<void(const std::string& name)> listener) {
    savedListener() = std::move(listener);
}

// Writes the text as given: unlike SaveTogether it does not scramble, keep a backup, look at
// blockedSaves() or set LastFailure.
bool Write(const std::string& fullPath, const std::string& text) {
    if (!eng::FileUtils::getInstance()->writeDataAtomically(text, fullPath)) {
        eng::log("save failed: %s", fullPath.c_str());
        return false;
    }
    return true;
}

namespace {
std::string& lastFailure() {
    static std::string text;
    return text;
}

std::string inPlayersWords(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case EROFS: return "the disk is read-only";
        case EACCES:
        case EPERM: return "the game may not write in its folder";
        case ENOENT:
        case ENOTDIR: return "its folder is gone";
        default: return std::strerror(error);
    }
}
}  // namespace

// Empty after a save that went through and after one where all names were blocked; GameSaves
// relies on this to post a notice only for a failed write.
const std::string& LastFailure() { return lastFailure(); }

bool Save(const std::string& name, const rapidjson::Document& doc) { return SaveTogether({{name, &doc}}); }

bool SaveTogether(const std::vector<std::pair<std::string, const rapidjson::Document*>>& saves) {
    struct Pending {
        std::string name, path, text, tmp;
        bool written = false;
    };
    lastFailure().clear();
    std::vector<Pending> pending;
    // A record refused in this loop stops the whole save before anything reaches the disk. A
    // blocked name is merely left out, and the result then speaks for the others; with none left
    // it is false and LastFailure stays empty.
    for (const auto& save : saves) {
        const std::string& name = save.first;
        if (blockedSaves().count(name)) {
            eng::log("save %s skipped: the file there could not be read, so it is not overwritten", name.c_str());
            continue;
        }
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // The writer refuses an infinite or not-a-number value and stops half-way: keep the old save then.
        if (!save.second->Accept(writer)) {
            eng::log("save failed: %s holds a value that cannot be written; the old save is kept", name.c_str());
            lastFailure() = "the record holds a value that cannot be written";
            return false;
        }
        // readBytes refuses files above the same limit and scrambling keeps the length, so a
        // larger record could be written but not loaded again.
        if (buffer.GetSize() > kMaxBytes) {
            eng::log(
                "save failed: %s would be %zu bytes, over the %zu bytes a save may hold; the old save is kept",
                name.c_str(), buffer.GetSize(), kMaxBytes);
            lastFailure() = "the record is larger than a save may be";
            return false;
        }
        pending.push_back({name, PathFor(name), DataEncode::GetInstance()->GetEncodeData(buffer.GetString()), {}});
    }
    if (pending.empty()) return false;
    auto* files = eng::FileUtils::getInstance();
    int error = 0;
    // No save has been replaced yet at this stage. If one temporary fails, those already written
    // for the other records are removed and the old files stay.
    for (Pending& p : pending) {
        if (files->writeTemporary(p.text, p.path, p.tmp, error)) continue;
        for (Pending& written : pending)
            if (!written.tmp.empty() && &written != &p) ::unlink(written.tmp.c_str());
        for (const Pending& kept : pending) eng::log("save failed: %s; the last save is kept", kept.path.c_str());
        lastFailure() = inPlayersWords(error);
        return false;
    }
    bool all = true;
    for (Pending& p : pending) {
        // The backup has to come first: after the replacement, path already names the new file and
        // the last save would be lost.
        keepBackup(p.path, BackupPathFor(p.name));
        if (!files->replaceWithTemporary(p.tmp, p.path, error, false)) {
            eng::log("save failed: %s", p.path.c_str());
            lastFailure() = inPlayersWords(error);
            all = false;
        } else {
            p.written = true;
        }
    }
    files->syncDirectoryOf(pending.front().path);  // one directory holds them all
    // Files that were put in place are announced even when another one failed and the result is
    // false.
    if (savedListener())
        for (const Pending& p : pending)
            if (p.written) savedListener()(p.name);
    return all;
}

}  // namespace SaveFile
