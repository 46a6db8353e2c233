// A picture asked through the control channel before the first frame never moves the game: the same seed
// and input give the same session with or without it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Plays sessions of the real program from command files and compares the answers line by line. The
// folder carries the process id, so test processes running at the same time do not share one.
class ControlScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
        dir_ = (std::filesystem::temp_directory_path() / ("reefshot-control-shot-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // When SetUp skips, dir_ is still empty and there is nothing to remove.
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // The answers of a fresh player's session in the fishing scene, one line each.
    std::vector<std::string> Run(const std::string& name, const std::vector<std::string>& commands) {
        const std::string in = dir_ + "/" + name + ".in", out = dir_ + "/" + name + ".out";
        {
            // The inner block closes the file, which flushes the commands to disk before the
            // program reads them.
            std::ofstream f(in);
            for (const std::string& c : commands) f << c << "\n";
        }
        // Removing the saves makes every run start as a new player; otherwise the second session
        // would continue from the first one's coins.
        std::filesystem::remove_all(dir_ + "/data");
        const std::string cmd =
            "TZ=Asia/Shanghai ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy ./reefshot --headless --control "
            "--render --seed 7 --clock 1773115200 --scene game --data-dir " +
            dir_ + "/data < " + in + " > " + out + " 2>" + dir_ + "/" + name + ".err";
        // A failed exit is recorded without stopping here, so the callers check the number of
        // answers before indexing them.
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream f(out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(f, line);) lines.push_back(line);
        return lines;
    }
    std::string dir_;
};

TEST_F(ControlScreenshotTest, AScreenshotAtLaunchLeavesTheSessionAsItWouldBe) {
    const std::string shot = "{\"op\":\"screenshot\",\"path\":\"" + dir_ + "/launch.png\"}";
    const std::vector<std::string> play = {"{\"op\":\"step\",\"frames\":600}", "{\"op\":\"state\"}"};
    std::vector<std::string> withShot = {shot};
    withShot.insert(withShot.end(), play.begin(), play.end());
    const std::vector<std::string> a = Run("with", withShot);
    ASSERT_EQ(a.size(), 3u);
    rapidjson::Document answer;
    answer.Parse(a[0].c_str());
    // A refused picture means this machine cannot draw offscreen, so the test is skipped and not
    // failed.
    if (!answer.IsObject() || !answer["ok"].GetBool()) GTEST_SKIP() << "no offscreen GL here: " << a[0];
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/launch.png"));
    const std::vector<std::string> b = Run("without", play);
    ASSERT_EQ(b.size(), 2u);
    // The first run has the screenshot's answer in front, so its answers sit one place later: a[1]
    // pairs with b[0] for the step and a[2] with b[1] for the state.
    EXPECT_EQ(a[1], b[0]) << "the same frame count";
    EXPECT_EQ(a[2], b[1]) << "and the same sea, coins and ledger";
}

}  // namespace
