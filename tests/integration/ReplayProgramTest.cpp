// The real program records a driven session and replays it to the same state hash; a file of another
// version, or a damaged one, is refused with a clear message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What one call of Start leaves behind: the raw status from std::system and both output streams as
// whole strings. The files they came from are overwritten by the next run, so a test can keep
// several of these side by side and compare their hashes.
struct ProgramRun {
    int status = 0;
    std::string out, err;
    // std::system returns a wait status, not an exit code: an exit with 2 has to be unpacked
    // before it compares equal to 2. An end that was no normal exit gives -1, which matches no
    // expected code.
    int exitCode() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
    // The hash the run printed at its end, empty when none.
    std::string hash() const {
        // Searches from the back, so the last hash printed counts. The label "state-hash " is 11
        // characters long and the 16 after it are the hash; output cut short gives fewer, which is
        // why the first test checks the length.
        size_t at = out.rfind("state-hash ");
        return at == std::string::npos ? std::string() : out.substr(at + 11, 16);
    }
};

// Gives each test an empty folder for its saves, recordings and captured output, and runs the
// program there through the shell.
class ReplayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the path one after another, so it is emptied before use as well as after.
        dir_ =
            (std::filesystem::temp_directory_path() / ("reefshot-replay-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ + "/data");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs the program to its end and collects its results. The arguments reach the shell
    // unquoted, so variables placed before ./reefshot work as assignments for that one command,
    // and a space in a path would split it.
    ProgramRun Start(const std::string& args, const std::string& input = "") {
        // The unnamed stream is closed at the end of this statement, so the input is on disk
        // before the shell opens it. Without input the file is empty and the program reads end of
        // file at once.
        std::ofstream(dir_ + "/in.txt") << input;
        // `args` may start with variables and the program itself; plain options run ./reefshot.
        std::string program = args.find("./reefshot") == std::string::npos ? "./reefshot " : "";
        // Leak detection is off because in a sanitizer build a leak report at exit would change
        // the exit code that the tests compare.
        std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + program + args + " < " + dir_ + "/in.txt > " + dir_ +
                          "/out.txt 2> " + dir_ + "/err.txt";
        ProgramRun r;
        r.status = std::system(cmd.c_str());
        r.out = Read(dir_ + "/out.txt");
        r.err = Read(dir_ + "/err.txt");
        return r;
    }
    // A file that cannot be opened reads as an empty string, not as an error; tests that depend on
    // a save check that it exists first.
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

    std::string dir_;
};

// A session of 20 + 3 + 150 = 173 frames with a touch, a key and a query between the steps. The
// moved touch has fractional coordinates, so a recording that rounded them would not keep the same
// input.
const char* kDriven =
    "{\"op\":\"step\",\"frames\":20}\n"
    "{\"op\":\"touch\",\"phase\":\"began\",\"x\":300,\"y\":300}\n"
    "{\"op\":\"touch\",\"phase\":\"moved\",\"x\":310.5,\"y\":320.25}\n"
    "{\"op\":\"step\",\"frames\":3}\n"
    "{\"op\":\"touch\",\"phase\":\"ended\",\"x\":320,\"y\":330}\n"
    "{\"op\":\"key\",\"key\":\"back\",\"phase\":\"tap\"}\n"
    "{\"op\":\"state\"}\n"
    "{\"op\":\"step\",\"frames\":150}\n"
    "{\"op\":\"quit\"}\n";

TEST_F(ReplayProgram, RecordedControlSessionReplaysToTheSameHash) {
    std::string file = dir_ + "/session.replay";
    ProgramRun recorded = Start("--headless --control --seed 11 --channel orumm --record " + file +
                                    " --state-hash --data-dir " + dir_ + "/data",
                                kDriven);
    ASSERT_EQ(recorded.exitCode(), 0) << recorded.err;
    ASSERT_EQ(recorded.hash().size(), 16u) << recorded.out;
    std::string text = Read(file);
    // The closing brackets are part of the match: the channel is the only option in this entry,
    // without the seed, the data directory or the record file.
    EXPECT_NE(text.find("[\"args\",[\"--channel\",\"orumm\"]]"), std::string::npos) << "the options are kept";
    // Each command is kept as a JSON string inside a JSON line, so its own quotes appear in the
    // file with a backslash before them.
    EXPECT_NE(text.find("\"control\",\"{\\\"op\\\":\\\"state\\\"}\""), std::string::npos) << "commands are kept";
    // Taken after the recording has ended and before the replay starts, so a difference later can
    // only come from the replay.
    std::string saveBefore = Read(dir_ + "/data/_0");

    // Neither seed, channel nor data directory is given here; the replay has to get them from the
    // recording.
    ProgramRun replayed = Start("--headless --replay " + file + " --state-hash");
    EXPECT_EQ(replayed.exitCode(), 0) << replayed.err;
    EXPECT_EQ(replayed.hash(), recorded.hash()) << replayed.err;
    EXPECT_NE(replayed.err.find("ended in the recorded state"), std::string::npos) << replayed.err;
    EXPECT_EQ(Read(dir_ + "/data/_0"), saveBefore) << "a replay keeps its hands off the player's saves";

    // A different seed is a different session.
    ProgramRun other = Start(
        "--headless --control --seed 12 --channel orumm --state-hash --data-dir " + dir_ + "/data2", kDriven);
    // Guards the comparisons above: a hash that never changed would pass all of them. The run uses
    // a data folder of its own, so it does not start from the saves of the first session.
    EXPECT_NE(other.hash(), recorded.hash());
}

TEST_F(ReplayProgram, RecordedSceneAndLocationAreReplayed) {
    // The fishing scene opened directly at another location than the player's must open again on replay.
    std::string file = dir_ + "/sea.replay";
    ProgramRun recorded =
        Start("--headless --scene game --location 2 --frames 130 --seed 5 --state-hash --record " + file +
              " --data-dir " + dir_ + "/data");
    ASSERT_EQ(recorded.exitCode(), 0) << recorded.err;
    // Scene, location, seed and frame count are left out on purpose, since the recording must
    // supply them.
    ProgramRun replayed = Start("--headless --replay " + file + " --state-hash");
    EXPECT_EQ(replayed.exitCode(), 0) << replayed.err;
    EXPECT_EQ(replayed.hash(), recorded.hash()) << replayed.err;
}

TEST_F(ReplayProgram, ReplayStartsFromTheSavesOfTheDefaultSaveFolder) {
    // No --data-dir: the saves live where the game's own variable points, and a recording takes them
    // from there. A first session leaves saves behind; the recorded second one starts from them.
    std::string env = "REEFSHOT_DATA_DIR=" + dir_ + "/data ";
    std::string file = dir_ + "/session.replay";
    ASSERT_EQ(Start(env + "./reefshot --headless --control --seed 4", kDriven).exitCode(), 0);
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/data/_0"));
    ProgramRun recorded = Start(env + "./reefshot --headless --frames 130 --seed 5 --state-hash --record " + file);
    ASSERT_EQ(recorded.exitCode(), 0) << recorded.err;
    EXPECT_NE(Read(file).find("[\"file\",\"_0\","), std::string::npos) << "the saves are in the recording";
    // The variable is not passed this time, and the recorded run may have changed the saves on
    // disk since it began. The matching hash therefore rests on the saves stored in the recording.
    ProgramRun replayed = Start("./reefshot --headless --replay " + file + " --state-hash");
    EXPECT_EQ(replayed.exitCode(), 0) << replayed.err;
    EXPECT_EQ(replayed.hash(), recorded.hash());
}

TEST_F(ReplayProgram, ForeignAndDamagedFilesAreRefused) {
    std::string file = dir_ + "/session.replay";
    ASSERT_EQ(
        Start("--headless --frames 70 --seed 3 --record " + file + " --data-dir " + dir_ + "/data").exitCode(), 0);
    std::string text = Read(file);
    size_t lineEnd = text.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);

    // Only the header line is replaced. The rest is taken from the line break onwards, so the body
    // stays as recorded and the version is the one thing to refuse.
    std::ofstream(dir_ + "/foreign.replay")
        << "[\"reefshot-replay\",1,\"0.0.1+elsewhere\"]" << text.substr(lineEnd);
    ProgramRun foreign = Start("--headless --replay " + dir_ + "/foreign.replay");
    EXPECT_EQ(foreign.exitCode(), 2);
    EXPECT_NE(foreign.err.find("was recorded by Reefshot 0.0.1+elsewhere; this is Reefshot"), std::string::npos)
        << foreign.err;

    // The run had 70 frames, so its closing entry starts with 70; cutting there drops the end and
    // leaves the lines before it whole. Were the entry not found, the whole text would be written
    // and the checks below would fail.
    std::ofstream(dir_ + "/cut.replay") << text.substr(0, text.rfind("[70,\"end\""));
    ProgramRun cut = Start("--headless --replay " + dir_ + "/cut.replay");
    EXPECT_EQ(cut.exitCode(), 2);
    EXPECT_NE(cut.err.find("truncated"), std::string::npos) << cut.err;

    ProgramRun missing = Start("--headless --replay " + dir_ + "/nothing-here.replay");
    EXPECT_EQ(missing.exitCode(), 2);
    EXPECT_NE(missing.err.find("cannot read the replay file"), std::string::npos) << missing.err;

    // The recording itself is intact here, so the refusal comes from asking for replay and record
    // together.
    ProgramRun both = Start("--headless --replay " + file + " --record " + dir_ + "/again.replay");
    EXPECT_EQ(both.exitCode(), 2);
}

// A recording carries the game's own saves and nothing else of the data folder: no other file, and no
// save that is a link to somewhere else.
TEST_F(ReplayProgram, ARecordingCarriesOnlyTheGamesOwnSaves) {
    // An ordinary session first, so that real saves lie in the folder before the other files are
    // added.
    ASSERT_EQ(Start("--headless --control --seed 4 --data-dir " + dir_ + "/data", kDriven).exitCode(), 0);
    ASSERT_TRUE(std::filesystem::exists(dir_ + "/data/_0"));
    std::ofstream(dir_ + "/private.txt") << "the player's own notes";
    std::filesystem::create_symlink(dir_ + "/private.txt", dir_ + "/data/notes.txt");
    std::ofstream(dir_ + "/data/picture.png", std::ios::binary) << std::string(900 * 1024, 'p');
    // The real save must go first, because create_symlink fails when the name is already taken.
    std::filesystem::remove(dir_ + "/data/_1");
    std::filesystem::create_symlink(dir_ + "/private.txt", dir_ + "/data/_1");
    std::string file = dir_ + "/session.replay";
    ProgramRun recorded =
        Start("--headless --frames 30 --seed 5 --record " + file + " --data-dir " + dir_ + "/data");
    ASSERT_EQ(recorded.exitCode(), 0) << recorded.err;
    std::string text = Read(file);
    // Shows that saves do get into the recording; without it, the absences checked below would
    // also hold for one that stored no files.
    EXPECT_NE(text.find("[\"file\",\"_0\","), std::string::npos);
    EXPECT_EQ(text.find("notes.txt"), std::string::npos);
    EXPECT_EQ(text.find("picture.png"), std::string::npos);
    EXPECT_EQ(text.find("[\"file\",\"_1\","), std::string::npos) << "a save that is a link stays out";
    EXPECT_EQ(text.find("[\"file\",\"lock\""), std::string::npos);
}

// A replay works in a scratch folder of its own: a TMPDIR that is not there gives /tmp (and says so),
// the folders that killed replays left behind are cleared, and its own is gone when it ends.
TEST_F(ReplayProgram, AReplayKeepsToItsScratchFolder) {
    std::string file = dir_ + "/session.replay";
    ASSERT_EQ(
        Start("--headless --frames 30 --seed 5 --record " + file + " --data-dir " + dir_ + "/data").exitCode(), 0);
    ProgramRun lost = Start("TMPDIR=" + dir_ + "/no-such-folder ./reefshot --headless --replay " + file);
    EXPECT_EQ(lost.exitCode(), 0) << lost.err;
    EXPECT_NE(lost.err.find("TMPDIR=" + dir_ + "/no-such-folder"), std::string::npos) << lost.err;
    EXPECT_NE(lost.err.find("/tmp"), std::string::npos) << lost.err;

    const std::string tmp = dir_ + "/tmp";
    // The folder has something inside, so clearing it takes more than removing an empty directory.
    std::filesystem::create_directories(tmp + "/reefshot-replay-saves-killed/inside");
    std::filesystem::create_directories(tmp + "/reefshot-replay-saves-young");
    std::filesystem::create_directories(tmp + "/something-else");
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Set after the inner folder is made, because creating an entry renews the parent's
    // modification time. The other old folder has the same age but another name, which shows that
    // age alone does not get a folder cleared.
    std::filesystem::last_write_time(tmp + "/reefshot-replay-saves-killed", hourAgo);
    std::filesystem::last_write_time(tmp + "/something-else", hourAgo);
    ProgramRun replayed = Start("TMPDIR=" + tmp + " ./reefshot --headless --replay " + file);
    EXPECT_EQ(replayed.exitCode(), 0) << replayed.err;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(tmp)) left.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"reefshot-replay-saves-young", "something-else"}))
        << "the stale one is cleared, a young one may be starting, the replay's own is gone";
}

// Every op a control session used runs again in its replay, the game's own ones too.
TEST_F(ReplayProgram, TheGamesOwnControlOpsAreReplayed) {
    // The touch is never ended, so it stays held through the last 120 of the 170 frames.
    const char* session =
        "{\"op\":\"step\",\"frames\":30}\n"
        "{\"op\":\"giveItem\",\"item\":4,\"bet\":2,\"value\":3000}\n"
        "{\"op\":\"hud\",\"event\":\"item1\"}\n"
        "{\"op\":\"step\",\"frames\":20}\n"
        "{\"op\":\"hud\",\"event\":\"skillPause\"}\n"
        "{\"op\":\"touch\",\"phase\":\"began\",\"x\":568,\"y\":420}\n"
        "{\"op\":\"step\",\"frames\":120}\n"
        "{\"op\":\"quit\"}\n";
    std::string file = dir_ + "/ops.replay";
    ProgramRun recorded = Start("--headless --control --scene game --seed 21 --record " + file +
                                    " --state-hash --data-dir " + dir_ + "/data",
                                session);
    ASSERT_EQ(recorded.exitCode(), 0) << recorded.err;
    // A refused command could be refused again in the replay and still give equal hashes, so each
    // one must have been accepted for the comparison to mean anything.
    ASSERT_EQ(recorded.out.find("\"ok\":false"), std::string::npos) << recorded.out;
    ProgramRun replayed = Start("--headless --replay " + file + " --state-hash");
    EXPECT_EQ(replayed.exitCode(), 0) << replayed.err;
    EXPECT_EQ(replayed.hash(), recorded.hash()) << replayed.err;
}

}  // namespace
