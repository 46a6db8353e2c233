// A player's session through the real program's control channel: the location select, the sign-in, a
// purchase through the desktop store, the way into the fishing scene, and what a restart finds.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 2026-03-10 12:00:00 in Asia/Shanghai.
constexpr long kNoon = 1773115200;

class FrontEndSession : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
        dir_ = (std::filesystem::temp_directory_path() /
                ("reefshot-front-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                   .string();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Runs the program on the session's data directory; one parsed answer per command line.
    std::vector<rapidjson::Document> Run(const std::string& store, const std::vector<std::string>& commands) {
        std::string in = dir_ + "/in.txt", out = dir_ + "/out.txt";
        {
            std::ofstream f(in);
            for (const std::string& c : commands) f << c << "\n";
        }
        std::string cmd =
            "TZ=Asia/Shanghai ASAN_OPTIONS=detect_leaks=0 ./reefshot --headless --control --seed 7 --store " +
            store + " --data-dir " + dir_ + "/data < " + in + " > " + out + " 2>" + dir_ + "/err.txt";
        int status = std::system(cmd.c_str());
        EXPECT_EQ(status, 0) << cmd;
        std::ifstream f(out);
        std::vector<rapidjson::Document> answers;
        for (std::string line; std::getline(f, line);) {
            answers.emplace_back();
            answers.back().Parse(line.c_str());
            EXPECT_TRUE(answers.back().IsObject() && answers.back()["ok"].GetBool()) << line;
        }
        EXPECT_EQ(answers.size(), commands.size());
        return answers;
    }
    static std::string Clock(long now) { return "{\"op\":\"clock\",\"now\":" + std::to_string(now) + "}"; }
    static std::string Step(int frames) { return "{\"op\":\"step\",\"frames\":" + std::to_string(frames) + "}"; }
    static std::vector<std::string> Tap(int x, int y) {
        std::string at = ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
        return {"{\"op\":\"touch\",\"phase\":\"began\"" + at, Step(2),
                "{\"op\":\"touch\",\"phase\":\"ended\"" + at, Step(2)};
    }
    static std::vector<std::string> Dialogs(const rapidjson::Document& state) {
        std::vector<std::string> out;
        for (const auto& d : state["dialogs"].GetArray()) out.push_back(d.GetString());
        return out;
    }

    // The answers worth reading in a player's session.
    struct Marks {
        size_t start, signedIn, atSea, shot, shop, answered, later, leave, stayed, settings, back;
    };
    // Signs in on day 1, sets sail for the first location, fires one shot, buys the first coin pack in the
    // shop, closes it, answers the Back key's leave dialog by staying and goes back to the location select
    // through the settings' return button (the leave dialog only quits or stays).
    std::vector<std::string> PlayerSession(Marks& m) {
        std::vector<std::string> c;
        auto add = [&](const std::vector<std::string>& more) { c.insert(c.end(), more.begin(), more.end()); };
        auto state = [&] {
            c.push_back("{\"op\":\"state\"}");
            return c.size() - 1;
        };
        add({Clock(kNoon), Step(150)});
        m.start = state();
        add(Tap(307, 350));  // the day-1 box of the sign-in panel
        m.signedIn = state();
        add(Tap(568, 60));  // the sail
        add({Step(420)});
        m.atSea = state();
        add(Tap(568, 400));  // a shot at the open sea
        add({Step(60)});
        m.shot = state();
        add(Tap(1068, 580));  // the HUD's shop button
        add({Step(30)});
        m.shop = state();
        add(Tap(400, 375));  // the first coin pack
        add({Step(60)});     // the store answers half a second later
        m.answered = state();
        add({Step(60)});
        m.later = state();
        add(Tap(953, 533));  // the shop's close button
        // The Back key asks whether to leave the game; the player stays.
        add({"{\"op\":\"key\",\"key\":\"back\",\"phase\":\"tap\"}", Step(30)});
        m.leave = state();
        add(Tap(697, 185));  // the leave dialog's stay button
        m.stayed = state();
        add(Tap(1085, 32));  // the HUD's settings button
        add({Step(30)});
        m.settings = state();
        add(Tap(461, 163));  // the settings' return button (under the volume sliders)
        add({Step(150)});
        m.back = state();
        c.push_back("{\"op\":\"quit\"}");
        return c;
    }
    // The shots' cost came off the coins (what the catches brought is added back): each shot costs the
    // cannon's level times the bet, and the first cannon is of level 5.
    static void ExpectShotsCharged(const rapidjson::Document& before, const rapidjson::Document& after) {
        const int shots = after["shots"].GetInt();
        const int cost = 5 * after["bet"].GetInt();
        EXPECT_GE(shots, 1);
        EXPECT_EQ(after["coinsSpent"].GetInt(), shots * cost);
        EXPECT_EQ(after["coins"].GetInt(), before["coins"].GetInt() - shots * cost + after["coinsWon"].GetInt());
    }
    // The first pack of the shop at level 1.
    static constexpr int kFirstPack = 10000;
    std::string dir_;
};

TEST_F(FrontEndSession, ApprovedPurchaseSignInAndPlaySurviveARestart) {
    Marks m{};
    auto commands = PlayerSession(m);
    auto a = Run("approve", commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_STREQ(a[m.start]["scene"].GetString(), "LoginScene");
    EXPECT_EQ(Dialogs(a[m.start]), std::vector<std::string>{"SignInLayer"});
    EXPECT_EQ(a[m.start]["coins"].GetInt(), 500);
    EXPECT_EQ(a[m.signedIn]["signInCount"].GetInt(), 1);
    EXPECT_EQ(a[m.signedIn]["coins"].GetInt(), 1000);
    EXPECT_EQ(Dialogs(a[m.signedIn]), std::vector<std::string>{});
    EXPECT_STREQ(a[m.atSea]["scene"].GetString(), "GameScene");
    EXPECT_EQ(a[m.atSea]["location"].GetInt(), 1);
    EXPECT_EQ(a[m.atSea]["coins"].GetInt(), 1000);
    ExpectShotsCharged(a[m.atSea], a[m.shot]);
    EXPECT_EQ(Dialogs(a[m.shop]), std::vector<std::string>{"ShopUILayerNew"});
    const int coinsShopping = a[m.shop]["coins"].GetInt();
    EXPECT_EQ(a[m.answered]["coins"].GetInt(), coinsShopping + kFirstPack) << "answered by the desktop store";
    EXPECT_EQ(a[m.answered]["payTimes"].GetInt(), 1);
    EXPECT_EQ(a[m.later]["coins"].GetInt(), coinsShopping + kFirstPack) << "received once";
    EXPECT_EQ(a[m.later]["payTimes"].GetInt(), 1);
    EXPECT_EQ(Dialogs(a[m.leave]), std::vector<std::string>{"LeaveDialog"});
    EXPECT_STREQ(a[m.stayed]["scene"].GetString(), "GameScene");
    EXPECT_EQ(Dialogs(a[m.stayed]), std::vector<std::string>{});
    EXPECT_EQ(a[m.stayed]["coins"].GetInt(), coinsShopping + kFirstPack);
    EXPECT_EQ(Dialogs(a[m.settings]), std::vector<std::string>{"SettingLayer"});
    EXPECT_STREQ(a[m.back]["scene"].GetString(), "LoginScene");
    EXPECT_FALSE(a[m.back].HasMember("transition"));
    EXPECT_EQ(Dialogs(a[m.back]), std::vector<std::string>{});
    EXPECT_EQ(a[m.back]["coins"].GetInt(), coinsShopping + kFirstPack);
    EXPECT_EQ(a[m.back]["payTimes"].GetInt(), 1);
    const int coinsLeft = a[m.back]["coins"].GetInt();

    // The same data directory the same day: what was left, and no second sign-in.
    auto b = Run("approve", {Clock(kNoon + 600), Step(150), "{\"op\":\"state\"}", "{\"op\":\"quit\"}"});
    ASSERT_EQ(b.size(), 4u);
    EXPECT_STREQ(b[2]["scene"].GetString(), "LoginScene");
    EXPECT_EQ(b[2]["coins"].GetInt(), coinsLeft);
    EXPECT_EQ(b[2]["level"].GetInt(), a[m.back]["level"].GetInt());
    EXPECT_EQ(b[2]["exp"].GetInt(), a[m.back]["exp"].GetInt());
    EXPECT_EQ(b[2]["signInCount"].GetInt(), 1);
    EXPECT_EQ(b[2]["lastSignInTime"].GetDouble(), a[m.signedIn]["lastSignInTime"].GetDouble());
    EXPECT_EQ(b[2]["payTimes"].GetInt(), 1);
    EXPECT_EQ(Dialogs(b[2]), std::vector<std::string>{});

    // The next day the panel offers day 2.
    auto c = Run("approve", {Clock(kNoon + 86400), Step(150), "{\"op\":\"state\"}", "{\"op\":\"quit\"}"});
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(Dialogs(c[2]), std::vector<std::string>{"SignInLayer"});
}

TEST_F(FrontEndSession, DeclinedPurchaseCreditsNothingAndLosesNothing) {
    Marks m{};
    auto commands = PlayerSession(m);
    auto a = Run("decline", commands);
    ASSERT_EQ(a.size(), commands.size());
    EXPECT_EQ(a[m.signedIn]["coins"].GetInt(), 1000);
    ExpectShotsCharged(a[m.atSea], a[m.shot]);
    EXPECT_EQ(Dialogs(a[m.shop]), std::vector<std::string>{"ShopUILayerNew"});
    const int coinsShopping = a[m.shop]["coins"].GetInt();
    EXPECT_EQ(a[m.answered]["coins"].GetInt(), coinsShopping);
    EXPECT_EQ(a[m.later]["coins"].GetInt(), coinsShopping);
    EXPECT_EQ(a[m.later]["payTimes"].GetInt(), 0);
    EXPECT_STREQ(a[m.back]["scene"].GetString(), "LoginScene");
    EXPECT_EQ(a[m.back]["coins"].GetInt(), coinsShopping);
    auto b = Run("decline", {Clock(kNoon + 600), Step(150), "{\"op\":\"state\"}", "{\"op\":\"quit\"}"});
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(b[2]["coins"].GetInt(), coinsShopping);
    EXPECT_EQ(b[2]["level"].GetInt(), a[m.back]["level"].GetInt());
    EXPECT_EQ(b[2]["signInCount"].GetInt(), 1);
    EXPECT_EQ(b[2]["payTimes"].GetInt(), 0);
}

}  // namespace
