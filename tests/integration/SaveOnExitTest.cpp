// The real program ends its session with a save however it is told to stop: a stop signal, a control
// client that goes away; and it refuses a data directory it cannot use or that another instance holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "economy/AutoSave.h"
#include "economy/SaveFile.h"

namespace {

namespace fs = std::filesystem;

// One run of ./reefshot with pipes on standard input and output; standard error goes to a file.
class Program {
public:
    explicit Program(const std::vector<std::string>& args, const std::string& errFile) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, 2);
            ::close(in[1]);
            ::close(out[0]);
            std::vector<char*> argv{const_cast<char*>("./reefshot")};
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            ::execv("./reefshot", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Program() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        closeInput();
        closeOutput();
    }
    void send(const std::string& line) {
        std::string l = line + "\n";
        (void)!::write(in_, l.data(), l.size());
    }
    // One answer line (empty at the end of output).
    std::string readLine() {
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void closeInput() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
    }
    void closeOutput() {
        if (out_ >= 0) ::close(out_);
        out_ = -1;
    }
    void signal(int s) { ::kill(pid_, s); }
    // The exit status, or -1 when the program was killed by a signal.
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool waited_ = false;
};

class SaveOnExitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::signal(SIGPIPE, SIG_IGN);
        dir_ = (fs::temp_directory_path() / ("reefshot-exit-" + std::to_string(::getpid()))).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_ + "/data");
        err_ = dir_ + "/stderr.txt";
    }
    void TearDown() override { fs::remove_all(dir_); }
    bool Saved() const { return fs::exists(dir_ + "/data/_0") && fs::exists(dir_ + "/data/_1"); }
    std::string Errors() const {
        std::ifstream in(err_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::vector<std::string> Control() const {
        return {"--headless", "--control", "--seed", "1", "--data-dir", dir_ + "/data"};
    }
    std::string dir_, err_;
};

TEST_F(SaveOnExitTest, AStopSignalSavesAndExitsCleanly) {
    for (int s : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(s));
        fs::remove_all(dir_ + "/data");
        fs::create_directories(dir_ + "/data");
        Program game(Control(), err_);
        game.send(R"({"op":"step","frames":2})");
        ASSERT_NE(game.readLine().find("\"ok\":true"), std::string::npos);
        // Waiting for the next line, as a control session mostly is.
        game.signal(s);
        EXPECT_EQ(game.wait(), 0) << Errors();
        EXPECT_TRUE(Saved());
    }
    // A plain headless run, busy stepping frames.
    fs::remove_all(dir_ + "/data");
    Program busy({"--headless", "--frames", "100000000", "--data-dir", dir_ + "/data"}, err_);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    busy.signal(SIGTERM);
    EXPECT_EQ(busy.wait(), 0) << Errors();
    EXPECT_TRUE(Saved());
}

// Killed without a chance to save after a minute of play, the game has lost at most the autosave's
// few seconds: the record on disk is the one of a frame in the last interval.
TEST_F(SaveOnExitTest, AKillAfterAMinuteOfPlayLosesAtMostTheAutosaveInterval) {
    std::vector<std::string> args = Control();
    for (const char* a : {"--scene", "game", "--clock", "1773115200"}) args.emplace_back(a);
    Program game(args, err_);
    // A minute and a bit: the kill falls between two autosaves.
    const int played = 3600 + 173, interval = static_cast<int>(AutoSave::INTERVAL_SECONDS * 60),
              watched = interval + 60;
    // The cannon fires as long as the touch is held.
    game.send(R"({"op":"touch","phase":"began","x":568,"y":420})");
    ASSERT_NE(game.readLine().find("\"ok\":true"), std::string::npos) << Errors();
    game.send("{\"op\":\"step\",\"frames\":" + std::to_string(played - watched) + "}");
    ASSERT_NE(game.readLine().find("\"ok\":true"), std::string::npos);
    std::vector<int> coins;  // after each of the last watched frames
    for (int f = 0; f < watched; ++f) {
        game.send(R"({"op":"step","frames":1})");
        game.readLine();
        game.send(R"({"op":"state"})");
        rapidjson::Document state;
        state.Parse(game.readLine().c_str());
        ASSERT_TRUE(state.IsObject() && state.HasMember("coins"));
        coins.push_back(state["coins"].GetInt());
    }
    game.signal(SIGKILL);
    EXPECT_EQ(game.wait(), -1);
    rapidjson::Document saved;
    std::string why;
    ASSERT_EQ(SaveFile::ReadFile(dir_ + "/data/_0", saved, why), SaveFile::ReadResult::Loaded) << why;
    const int gold = saved["Gold"].GetInt();
    std::set<int> lastInterval(coins.end() - interval, coins.end());
    EXPECT_GT(lastInterval.size(), 1u) << "the coins moved while the game played";
    EXPECT_TRUE(lastInterval.count(gold)) << "saved " << gold << " coins; the last frames had " << coins.back();
    // The frames between the last one that had the saved coins and the kill.
    auto last = std::find(coins.rbegin(), coins.rend(), gold);
    if (last != coins.rend())
        std::printf("killed after %d frames of play: the save holds the coins of %ld frames before the end\n",
                    played, static_cast<long>(last - coins.rbegin()));
}

TEST_F(SaveOnExitTest, AClientThatClosesThePipeEndsTheSessionWithASave) {
    Program game(Control(), err_);
    game.send(R"({"op":"state"})");
    ASSERT_NE(game.readLine().find("\"ok\":true"), std::string::npos);
    game.closeOutput();
    game.send(R"({"op":"step","frames":1})");
    game.send(R"({"op":"step","frames":1})");
    EXPECT_EQ(game.wait(), 0) << Errors();
    EXPECT_TRUE(Saved());
}

TEST_F(SaveOnExitTest, AnUnusableDataDirectoryIsAnError) {
    std::ofstream(dir_ + "/file") << "x";
    for (const std::string& bad : {dir_ + "/file", dir_ + "/file/below"}) {
        Program game({"--headless", "--frames", "1", "--data-dir", bad}, err_);
        EXPECT_EQ(game.wait(), 1) << bad;
        EXPECT_NE(Errors().find("cannot use the data directory"), std::string::npos) << Errors();
    }
}

TEST_F(SaveOnExitTest, ASecondInstanceOnOneDataDirectorySaysSoAndExits) {
    Program first(Control(), err_);
    first.send(R"({"op":"state"})");
    ASSERT_NE(first.readLine().find("\"ok\":true"), std::string::npos);
    std::string secondErr = dir_ + "/second.txt";
    Program second(Control(), secondErr);
    second.closeInput();  // were it to run, it would end at once instead of waiting for commands
    EXPECT_EQ(second.wait(), 1);
    std::ifstream in(secondErr);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("one Reefshot at a time"), std::string::npos) << text;
    first.send(R"({"op":"quit"})");
    EXPECT_EQ(first.wait(), 0);
    EXPECT_TRUE(Saved());
}

// A lock file that cannot be a lock is no other instance: the game says what is wrong with it.
TEST_F(SaveOnExitTest, ABrokenLockFileIsNamedNotTakenForAnotherInstance) {
    fs::create_directory(dir_ + "/data/lock");
    Program game(Control(), err_);
    game.closeInput();
    EXPECT_EQ(game.wait(), 1);
    EXPECT_NE(Errors().find("is a directory; remove it (rmdir"), std::string::npos) << Errors();
    EXPECT_EQ(Errors().find("one Reefshot at a time"), std::string::npos) << Errors();
}

}  // namespace
