// The day rules against the system's own clock: the program runs under faketime in a given time zone,
// signs in, and starts again later; the sign-in panel opens exactly when a new day has come.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

class RealClock : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
        if (std::system("faketime -f '@2030-01-01 00:00:00' true >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "faketime is not installed (scripts/bootstrap installs it)";
        dir_ = (std::filesystem::temp_directory_path() / ("reefshot-realclock-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // The program at local time `when` in `zone`, on the test's data directory: 150 frames, then the
    // state; with `signIn` it taps the day-1 box of the sign-in panel first. Returns the last state.
    rapidjson::Document Run(const std::string& zone, const std::string& when, bool signIn) {
        const std::string in = dir_ + "/in.txt", out = dir_ + "/out.txt";
        {
            std::ofstream f(in);
            f << "{\"op\":\"step\",\"frames\":150}\n";
            if (signIn)
                f << "{\"op\":\"touch\",\"phase\":\"began\",\"x\":307,\"y\":350}\n{\"op\":\"step\",\"frames\":2}\n"
                     "{\"op\":\"touch\",\"phase\":\"ended\",\"x\":307,\"y\":350}\n{\"op\":\"step\",\"frames\":2}"
                     "\n";
            f << "{\"op\":\"state\"}\n{\"op\":\"quit\"}\n";
        }
        const std::string cmd = "TZ=" + zone + " faketime -f '@" + when +
                                "' env ASAN_OPTIONS=detect_leaks=0 ./reefshot --headless --control --data-dir " +
                                dir_ + "/data < " + in + " > " + out + " 2>" + dir_ + "/err.txt";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream f(out);
        std::string line, last;
        while (std::getline(f, line))
            if (line.find("\"scene\"") != std::string::npos) last = line;
        rapidjson::Document state;
        state.Parse(last.c_str());
        EXPECT_TRUE(state.IsObject()) << "no state answer; " << cmd;
        return state;
    }
    static bool SignInShown(const rapidjson::Document& state) {
        if (!state.IsObject() || !state.HasMember("dialogs")) return false;
        for (const auto& d : state["dialogs"].GetArray())
            if (std::string(d.GetString()) == "SignInLayer") return true;
        return false;
    }

    std::string dir_;
};

TEST_F(RealClock, TheSignInComesWithTheNextCalendarDay) {
    struct Case {
        const char* what;
        const char* zone;
        const char* signedIn;  // local time of the first run, which takes the day-1 reward
        const char* later;     // local time of the second run
        bool due;              // the second run offers the next day's reward
    };
    const Case cases[] = {
        {"a clock four years ahead once, then put right", "Europe/Berlin", "2031-05-02 12:00:00",
         "2027-05-02 12:00:00", true},
        {"the day after the spring change", "Europe/Berlin", "2027-03-28 12:00:00", "2027-03-29 00:30:00", true},
        {"late on the autumn change day", "Europe/Berlin", "2027-10-31 00:30:00", "2027-10-31 23:30:00", false},
        {"the day after the autumn change", "Europe/Berlin", "2027-10-31 12:00:00", "2027-11-01 00:10:00", true},
        {"east of Greenwich, the day after the spring change", "Australia/Sydney", "2027-10-03 12:00:00",
         "2027-10-04 00:30:00", true},
        {"east of Greenwich, late on the autumn change day", "Australia/Sydney", "2027-04-04 00:30:00",
         "2027-04-04 23:30:00", false},
        {"2107, an hour later", "Europe/Berlin", "2107-01-01 12:00:00", "2107-01-01 13:00:00", false},
        {"2107, the next morning", "Europe/Berlin", "2107-01-01 12:00:00", "2107-01-02 08:00:00", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(dir_ + "/data");
        rapidjson::Document first = Run(k.zone, k.signedIn, true);
        ASSERT_TRUE(first.IsObject());
        EXPECT_EQ(first["signInCount"].GetInt(), 1);
        rapidjson::Document second = Run(k.zone, k.later, false);
        ASSERT_TRUE(second.IsObject());
        EXPECT_EQ(SignInShown(second), k.due);
        EXPECT_EQ(second["signInCount"].GetInt(), 1);
    }
}

// Coins a wrong clock put years ahead: put right, the countdown starts again from now.
TEST_F(RealClock, FreeCoinsAfterAClockPutRightStartTheirCountdownAgain) {
    Run("Europe/Berlin", "2031-05-02 12:00:00", false);
    rapidjson::Document later = Run("Europe/Berlin", "2027-05-02 12:00:00", false);
    ASSERT_TRUE(later.IsObject());
    const double next = later["nextFreeGoldTime"].GetDouble();
    // 2027-05-02 12:00:00 in Berlin (summer time, UTC+2) is 1809252000; the run took a few seconds.
    EXPECT_GE(next, 1809252000.0 + 300);
    EXPECT_LE(next, 1809252000.0 + 300 + 120);
}

}  // namespace
