// The README's table of options and the program's --help say the same thing: the same options, each with
// the same word for its value and the same meaning (the README's markdown aside).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Meaning {
    std::string value, text;
};
// By the option's names, joined by commas: "-h,--help", "--frames".
using Options = std::map<std::string, Meaning>;

std::string withoutMarkdown(std::string text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '`') continue;
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '|') continue;
        plain += text[i];
    }
    return plain;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// A table row's cells; "\|" stays inside its cell.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|' && row[i - 1] != '\\') {
            out.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

// "--store approve|decline" -> the name and the value's word.
void splitName(const std::string& entry, std::string& name, std::string& value) {
    size_t space = entry.find(' ');
    name = entry.substr(0, space);
    value = space == std::string::npos ? std::string() : entry.substr(space + 1);
}

// The rows of the table under "## Command line"; the row "(none)" under the name "".
Options readmeOptions(const std::string& readme) {
    Options options;
    std::istringstream in(readme);
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Command line";
        if (!inSection || line.rfind("| ", 0) != 0) continue;
        std::vector<std::string> row = cells(line);
        if (row.size() != 2 || row[0] == "Option") continue;
        std::string names, value;
        std::istringstream entries(row[0]);
        for (std::string entry; std::getline(entries, entry, ',');) {
            std::string name;
            splitName(withoutMarkdown(trimmed(entry)), name, value);
            if (name != "(none)") names += (names.empty() ? "" : ",") + name;
        }
        options[names] = {value, withoutMarkdown(row[1])};
    }
    return options;
}

// The lines after "Options:"; the line that starts the text ("with no options: ...") under the name "".
Options helpOptions(const std::string& help) {
    Options options;
    std::istringstream in(help);
    bool listed = false;
    for (std::string line; std::getline(in, line);) {
        const std::string kAlone = "with no options: ";
        if (line.rfind(kAlone, 0) == 0) options[""] = {"", line.substr(kAlone.size())};
        if (line == "Options:") listed = true;
        if (!listed || line.rfind("  -", 0) != 0) continue;
        size_t gap = line.find("  ", 2);
        if (gap == std::string::npos) gap = line.size();  // a line without its meaning compares as such
        std::string names, value;
        splitName(line.substr(2, gap - 2), names, value);
        options[names] = {value, trimmed(line.substr(gap))};
    }
    return options;
}

std::string read(const std::filesystem::path& path) {
    std::ifstream f(path);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

TEST(ProgramHelp, TheReadmeTableAndHelpSayTheSame) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    const std::string out =
        (std::filesystem::temp_directory_path() / ("reefshot-help-" + std::to_string(::getpid()))).string();
    const int status = std::system(("./reefshot --help > " + out + " 2>&1").c_str());
    const std::string help = read(out);
    std::filesystem::remove(out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << help;

    const Options fromHelp = helpOptions(help);
    const Options fromReadme =
        readmeOptions(read(std::filesystem::path(REEFSHOT_SOURCE_ASSET_DIR).parent_path() / "README.md"));
    // The game's own options are all there on both sides.
    for (const char* name : {"", "--headless", "--control", "--autoplay", "--seed", "--replay", "-h,--help"}) {
        EXPECT_TRUE(fromHelp.count(name)) << name << " in --help";
        EXPECT_TRUE(fromReadme.count(name)) << name << " in the README";
    }
    for (const auto& [names, help] : fromHelp) {
        auto row = fromReadme.find(names);
        if (row == fromReadme.end()) {
            ADD_FAILURE() << names << " is in --help, not in the README's table";
            continue;
        }
        EXPECT_EQ(row->second.value, help.value) << names;
        EXPECT_EQ(row->second.text, help.text) << names;
    }
    for (const auto& [names, row] : fromReadme)
        EXPECT_TRUE(fromHelp.count(names)) << names << " is in the README's table, not in --help";
}

}  // namespace
