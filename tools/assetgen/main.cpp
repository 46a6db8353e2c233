// assetgen: draws every generated picture, sprite sheet, font and sound of the game into an asset directory.
//
//   assetgen [OUTDIR] [--copy-tree SRC] [--contact-sheets DIR] [--only NAME,...] [--jobs N] [--list] [--verbose]
//
// OUTDIR defaults to the build tree's asset directory. --copy-tree first copies a hand-written asset tree
// into OUTDIR. --contact-sheets writes, for every sheet, a picture of all its frames with their names.
#include "assetgen/Generator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef REEFSHOT_BUILD_ASSET_DIR
// Fallback for builds that don't define the macro. It is a relative path, so it resolves against
// the current working directory.
#define REEFSHOT_BUILD_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: assetgen [OUTDIR] [--copy-tree SRC] [--contact-sheets DIR] [--only NAME,...] [--jobs N]\n"
                 "                [--list] [--verbose]\n");
}

// Merges one tree into another: files of the same name are overwritten, while other files already
// in the target stay. A missing source counts as success.
bool copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from)) return true;  // nothing hand-written yet
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: copying %s to %s failed: %s\n", from.c_str(), to.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

// Parses the arguments, narrows the generator list, prepares the directories, runs the generators
// in parallel, then reports. Exit code 2 means a bad command line, 1 a failure while copying,
// creating directories or generating, and 0 success.
int main(int argc, char** argv) {
    fs::path out = REEFSHOT_BUILD_ASSET_DIR, contact, copyFrom;
    std::set<std::string> only;
    // hardware_concurrency() may return 0 when the count is unknown, so at least one job is
    // forced.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool list = false, verbose = false, outGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument as the option's value and advances i, so the loop doesn't parse
        // it again. A value starting with a dash is accepted too: "--only --list" looks for a
        // generator named "--list".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--contact-sheets") {
            contact = value();
        } else if (a == "--copy-tree") {
            copyFrom = value();
        } else if (a == "--only") {
            // Empty parts are dropped, so "a,,b" gives a and b. Repeated --only options add up in
            // the same set.
            std::stringstream names(value());
            for (std::string n; std::getline(names, n, ',');)
                if (!n.empty()) only.insert(n);
        } else if (a == "--jobs") {
            // atoi yields 0 for text that isn't a number, which max raises to 1.
            jobs = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
        } else if (a == "--list") {
            list = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] != '-' && !outGiven) {
            // Just the first bare argument is the output directory; a second one ends in the error
            // branch below.
            out = a;
            outGiven = true;
        } else {
            std::fprintf(stderr, "assetgen: unknown argument %s\n", a.c_str());
            usage();
            return 2;
        }
    }

    std::vector<assetgen::Generator> generators = assetgen::registeredGenerators();
    // Listing ends before --only is checked and before the disk is touched.
    if (list) {
        for (const auto& g : generators) std::printf("%s\n", g.name.c_str());
        return 0;
    }
    if (!only.empty()) {
        // Names are checked before the list is filtered, so a mistyped one stops the run with
        // nothing written.
        for (const std::string& n : only)
            if (std::none_of(generators.begin(), generators.end(), [&](const auto& g) { return g.name == n; })) {
                std::fprintf(stderr, "assetgen: no generator named %s (see --list)\n", n.c_str());
                return 2;
            }
        std::erase_if(generators, [&](const auto& g) { return !only.count(g.name); });
    }

    const auto start = std::chrono::steady_clock::now();
    // The copy finishes before the workers start, so it can't overwrite a freshly generated file.
    if (!copyFrom.empty() && !copyTree(copyFrom, out)) return 1;
    std::error_code ec;
    fs::create_directories(out, ec);
    if (!contact.empty()) fs::create_directories(contact, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create output directories: %s\n", ec.message().c_str());
        return 1;
    }

    assetgen::GenContext ctx(out, contact);
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // fetch_add returns the old value, so each index goes to one thread. With 3 generators, 0,
        // 1 and 2 are handed out, and a thread that gets 3 or more stops. Generators share ctx and
        // run concurrently.
        for (size_t i; (i = next.fetch_add(1)) < generators.size();) generators[i].fn(ctx);
    };
    std::vector<std::thread> threads;
    // Counting starts at 1 because the main thread works as well: 8 jobs and 3 generators start
    // two extra threads.
    for (unsigned t = 1; t < std::min<size_t>(jobs, generators.size()); ++t) threads.emplace_back(worker);
    worker();
    // Results in ctx are read only after this point, when no generator is still running.
    for (auto& t : threads) t.join();
    if (!ctx.writeStandaloneContactSheet()) ctx.fail("standalone contact sheet failed");

    const std::vector<std::string> written = ctx.written();
    if (verbose)
        for (const std::string& f : written) std::printf("%s\n", f.c_str());
    // Repeated frame names are only warnings and leave the exit code alone.
    for (const std::string& d : ctx.duplicateFrames())
        std::fprintf(stderr, "assetgen: warning: frame name in several sheets: %s\n", d.c_str());
    // A set drops repeats, so 5 written paths with one repeated give 4. This check must come
    // before failures() is read below, or it would miss the report and the exit code.
    std::set<std::string> unique(written.begin(), written.end());
    if (unique.size() != written.size()) ctx.fail("some files were written by more than one generator");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::vector<std::string> failures = ctx.failures();
    for (const std::string& f : failures) std::fprintf(stderr, "assetgen: error: %s\n", f.c_str());
    // The summary goes to stderr, which keeps stdout for the --list and --verbose lines.
    std::fprintf(stderr, "assetgen: %zu generators wrote %zu files into %s in %.2f s%s\n", generators.size(),
                 written.size(), out.c_str(), seconds, failures.empty() ? "" : " (with errors)");
    return failures.empty() ? 0 : 1;
}
