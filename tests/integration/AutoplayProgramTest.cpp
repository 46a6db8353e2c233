// The program's autoplay: a bot plays headless on simulated time and prints one summary line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace {

// Runs ./reefshot with a fresh save folder (and `input` on standard input); returns its standard output.
std::string RunGame(const std::string& args, int& status, const std::string& input = "") {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("reefshot-autoplay-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string out = dir + "/out.txt", in = dir + "/in.txt";
    std::ofstream(in) << input;
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 ./reefshot " + args + " --data-dir " + dir + "/data > " +
                            out + " 2>/dev/null <" + in;
    status = std::system(cmd.c_str());
    std::ifstream f(out);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    return text;
}

TEST(AutoplayProgram, PlaysAndPrintsWhatItShotCaughtSpentAndWon) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    int status = 0;
    const std::string out = RunGame("--headless --autoplay --seconds 40 --seed 3 --clock 1773115200", status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    std::smatch m;
    const std::regex line(
        "autoplay: 40 s played; shots (\\d+), catches (\\d+), coins spent (\\d+), won (\\d+), free coins (\\d+); "
        "coins (\\d+), level (\\d+); (\\d+) frames per second of simulation\n");
    ASSERT_TRUE(std::regex_match(out, m, line)) << out;
    EXPECT_GT(std::stoi(m[1]), 10) << "it fires";
    EXPECT_GT(std::stoi(m[3]), 0);
    // Each level reached also paid its reward of 100 coins a level.
    int rewards = 0;
    for (int level = 2; level <= std::stoi(m[7]); ++level) rewards += 100 * level;
    EXPECT_EQ(std::stoi(m[6]), 500 - std::stoi(m[3]) + std::stoi(m[4]) + std::stoi(m[5]) + rewards)
        << "a fresh player's 500";
    // The same seed plays the same session (the speed of the machine aside).
    const std::string again = RunGame("--headless --autoplay --seconds 40 --seed 3 --clock 1773115200", status);
    auto played = [](const std::string& s) { return s.substr(0, s.rfind(';')); };
    EXPECT_EQ(played(again), played(out));
}

// One seeded session run twice, seconds apart, ends in one state: with a start clock nothing in the
// player record comes from the moment the run began. Autoplay, and a control session that sets the
// clock first.
TEST(AutoplayProgram, ASeededSessionWithAStartClockEndsInOneStateWheneverItRuns) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    auto hash = [](const std::string& out) {
        size_t at = out.rfind("state-hash ");
        return at == std::string::npos ? std::string() : out.substr(at, 27);
    };
    const std::string session = "{\"op\":\"clock\",\"now\":1773115200}\n{\"op\":\"step\",\"frames\":600}\n";
    struct Run {
        const char* args;
        const std::string& input;
    };
    const std::string none;
    for (const Run& run :
         {Run{"--headless --autoplay --seconds 20 --seed 1 --clock 1773115200 --state-hash", none},
          Run{"--headless --control --seed 1 --clock 1773115200 --state-hash", session}}) {
        int status = 0;
        const std::string first = hash(RunGame(run.args, status, run.input));
        ::sleep(2);
        const std::string second = hash(RunGame(run.args, status, run.input));
        EXPECT_EQ(first.size(), 27u) << run.args;
        EXPECT_EQ(first, second) << run.args;
    }
}

TEST(AutoplayProgram, GoesOnlyWithHeadlessAndAlone) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    for (const char* args :
         {"--autoplay", "--headless --autoplay --control", "--headless --autoplay --engine-demo"}) {
        int status = 0;
        RunGame(args, status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }
}

}  // namespace
