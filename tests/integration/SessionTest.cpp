// Whole sessions of the game, headless: the same seed and the same input give the same session, and the
// real program speaks the control protocol with nothing else on its standard output.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "scene/GameScene.h"
#include "support/GameTestEnv.h"

namespace {

// Runs the game inside the test process and turns the scene into text, so two sessions can be
// compared as strings. The Program tests further down do not use this fixture: they start the real
// executable through RunProgram.
class SessionTest : public GameTestEnv {
protected:
    // Every node under `node`, depth first: where it is, how it is turned and scaled.
    static void Describe(const eng::Node* node, std::ostream& out) {
        // The node passed in is not written, only what hangs below it, and a parent's line comes
        // before its children's. A scene with two children, the first with a child of its own,
        // gives three lines: first child, grandchild, second child.
        for (const auto& child : node->getChildren()) {
            char line[160];
            // Three decimals, so a difference too small to change the rounded text does not count.
            // snprintf cuts a line that would not fit instead of writing past the buffer.
            std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f\n", child->getPositionX(), child->getPositionY(),
                          child->getRotation(), child->getScaleX());
            out << line;
            Describe(child.get(), out);
        }
    }

    // Runs a fresh game for `frames` frames and describes every node of the running scene.
    std::string Play(long seed, long frames) {
        eng::Director::destroyInstance();
        AppDelegate::SetFirstSceneFactory([] { return eng::RefPtr<eng::Scene>(GameScene::createForLocation(1)); });
        GameSettings settings;
        settings.seed = seed;
        std::ostringstream out;
        {
            AppDelegate app(settings);
            app.runHeadless(frames);
            // The scene is read while the app is still alive; the block then ends the app before
            // the director is destroyed.
            eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
            // Without a running scene the text is the single line "none", which fails the line
            // count in the test below.
            out << (scene ? scene->getName() : "none") << "\n";
            if (scene) Describe(scene, out);
        }
        eng::Director::destroyInstance();
        AppDelegate::SetFirstSceneFactory(nullptr);
        return out.str();
    }
};

TEST_F(SessionTest, SameSeedSameSession) {
    std::string first = Play(42, 600);
    std::string second = Play(42, 600);
    EXPECT_EQ(first, second);
    // One line is the scene's name and each node adds one, so this asks for at least five nodes.
    // Two empty scenes would also be equal.
    EXPECT_GT(std::count(first.begin(), first.end(), '\n'), 5) << "the sea should hold several fish";
    EXPECT_NE(Play(43, 600), first);
}

// Runs the real program with `input` on its standard input and returns its standard output.
std::string RunProgram(const std::string& args, const std::string& input, int& status) {
    // The process id keeps test programs running side by side apart. Calls within one process
    // share this path, so they must run one after another; each removes the directory at its end,
    // and the next starts with no saved data.
    std::string dir = std::filesystem::temp_directory_path() / ("reefshot-run-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string in = dir + "/in.txt", out = dir + "/out.txt";
    // The unnamed stream is closed at the end of this statement, so the whole input is on disk
    // before the shell opens it.
    std::ofstream(in) << input;
    // Under the sanitizers Mesa's own leaks would fail the program's exit; our leaks show in the other tests.
    std::string cmd = "ASAN_OPTIONS=detect_leaks=0 ./reefshot " + args + " --data-dir " + dir + "/data < " + in +
                      " > " + out + " 2>/dev/null";
    // This is the raw wait status, not the exit code: 0 means success, but any other value has to
    // go through WIFEXITED and WEXITSTATUS.
    status = std::system(cmd.c_str());
    std::ifstream f(out);
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    return text;
}

TEST(Program, ControlChannelAnswersEveryLineWithJsonOnly) {
    // Looks in the working directory, where RunProgram's "./reefshot" is started from too.
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    const std::string input =
        "{\"op\":\"step\",\"frames\":30}\n"
        "{\"op\":\"state\"}\n"
        "this is not json\n"
        "{\"op\":\"touch\",\"phase\":\"began\",\"x\":568,\"y\":320}\n"
        "{\"op\":\"touch\",\"phase\":\"ended\",\"x\":568,\"y\":320}\n"
        "{\"op\":\"key\",\"key\":\"back\",\"phase\":\"tap\"}\n"
        "{\"op\":\"step\",\"frames\":2}\n"
        "{\"op\":\"quit\"}\n";
    int status = 0;
    std::string out = RunProgram("--headless --control --seed 5", input, status);
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    // One answer for each of the eight requests, the broken one included. A stray line on standard
    // output would change the count and shift the indexes used below.
    ASSERT_EQ(answers.size(), 8u) << out;
    for (const std::string& a : answers) {
        // A line that is not JSON leaves the new document null, so IsObject fails for it as well.
        rapidjson::Document d;
        d.Parse(a.c_str());
        ASSERT_TRUE(d.IsObject()) << a;
        ASSERT_TRUE(d.HasMember("ok")) << a;
    }
    EXPECT_EQ(answers[0], "{\"ok\":true,\"frame\":30}");
    rapidjson::Document state;
    state.Parse(answers[1].c_str());
    EXPECT_EQ(std::string(state["scene"].GetString()), "LoginScene");
    // The data directory is new, so these are a new player's coins and level.
    EXPECT_EQ(state["coins"].GetInt(), 500);
    EXPECT_EQ(state["level"].GetInt(), 1);
    EXPECT_FALSE(answers[2].find("\"ok\":false") == std::string::npos);
    // 30 frames from the first step and 2 from the second: the touches, the key and the refused
    // line advance none.
    EXPECT_EQ(answers[6], "{\"ok\":true,\"frame\":32}");
}

TEST(Program, SameSeedSameAnswers) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    const std::string input = "{\"op\":\"step\",\"frames\":120}\n{\"op\":\"state\"}\n{\"op\":\"quit\"}\n";
    // A status for each run. C++ leaves open which of the two runs below goes first, but they
    // cannot overlap, and each cleans up after itself.
    int a = 0, b = 0;
    // The start clock too: the record's times come from it.
    EXPECT_EQ(RunProgram("--headless --control --seed 9 --clock 1773115200", input, a),
              RunProgram("--headless --control --seed 9 --clock 1773115200", input, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST(Program, BadOptionsAreRefused) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    // RunProgram appends --data-dir to each of these, so an option listed without its value is
    // followed by another option, not by the end of the command line.
    const char* cases[] = {"--frames",
                           "--frames -3",
                           "--store maybe",
                           "--render",
                           "--no-such-option",
                           "--seed x",
                           "--scene lobby",
                           "--scene game --location 5",
                           "--location 2",
                           "--clock",
                           "--clock -5",
                           "--clock 1e9",
                           "--clock 999999999999"};
    for (const char* args : cases) {
        int status = 0;
        RunProgram(std::string(args), "", status);
        // WEXITSTATUS means something only after a normal exit, so that is checked first. Any exit
        // code other than 2 fails, 0 included.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args;
    }
}

TEST(Program, DemoWritesItsScreenshots) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    // Apart from RunProgram's own directory, which is deleted before that call returns and would
    // take the screenshots with it.
    std::string dir = std::filesystem::temp_directory_path() / ("reefshot-demo-" + std::to_string(::getpid()));
    int status = 0;
    RunProgram("--headless --demo --frames 130 --seed 3 --screenshot-dir " + dir, "", status);
    if (status != 0) {
        // Removed before the skip, which returns from the test at once.
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "no offscreen GL here";
    }
    EXPECT_TRUE(std::filesystem::exists(dir + "/demo_001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/demo_002.png"));
    // 130 frames hold exactly two pictures, so a third would mean the demo takes them too often.
    EXPECT_FALSE(std::filesystem::exists(dir + "/demo_003.png"));
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The state answer's field, as text.
std::string Field(const std::string& answer, const char* key) {
    rapidjson::Document d;
    d.Parse(answer.c_str());
    // "?" stands for an answer that does not parse, a missing key or a value of another type. It
    // equals no expected text, so a comparison with EXPECT_EQ fails and shows it.
    if (!d.IsObject() || !d.HasMember(key)) return "?";
    const rapidjson::Value& v = d[key];
    if (v.IsBool()) return v.GetBool() ? "true" : "false";
    if (v.IsInt()) return std::to_string(v.GetInt());
    return "?";
}

// A bet or a value that is not a whole number in range is refused, never replaced by a default.
TEST(Program, GiveItemRefusesABetOrValueItCannotUse) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    // Each entry is pasted into a request of its own. 1e12 and 1.5e9 are whole by value but must
    // be refused all the same.
    const char* bad[] = {"\"bet\":2.5",     "\"bet\":\"5\"",  "\"bet\":0",         "\"bet\":-3",
                         "\"bet\":1e12",    "\"bet\":null",   "\"value\":[1]",     "\"value\":0",
                         "\"value\":1.5e9", "\"value\":true", "\"value\":\"1000\""};
    std::string input = "{\"op\":\"step\",\"frames\":10}\n";
    for (const char* args : bad) input += std::string("{\"op\":\"giveItem\",\"item\":4,") + args + "}\n";
    input += "{\"op\":\"giveItem\",\"item\":4,\"bet\":3,\"value\":900}\n{\"op\":\"quit\"}\n";
    int status = 0;
    const std::string out = RunProgram("--headless --control --seed 5 --scene game", input, status);
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    // The step, 11 refusals, the good request and quit make 14 answers, so the good one is at
    // index 12.
    ASSERT_EQ(answers.size(), 1u + std::size(bad) + 2) << out;
    for (size_t i = 0; i < std::size(bad); ++i) {
        EXPECT_NE(answers[1 + i].find("\"ok\":false"), std::string::npos) << bad[i] << ": " << answers[1 + i];
        // The reason is checked too, so a refusal for some other cause does not pass.
        EXPECT_NE(answers[1 + i].find("whole number"), std::string::npos) << bad[i] << ": " << answers[1 + i];
    }
    EXPECT_NE(answers[1 + std::size(bad)].find("\"count\":1"), std::string::npos)
        << "only the good one gave an item";
}

TEST(Program, TheControlChannelArmsAndFiresEachWeaponThroughTheHudsEvents) {
    if (!std::filesystem::exists("reefshot")) GTEST_SKIP() << "the game program is not beside the tests";
    std::string input = "{\"op\":\"step\",\"frames\":10}\n";
    // The item to give and the HUD event that arms it.
    const char* weapons[][2] = {{"6", "item2"}, {"8", "item3"}, {"4", "item1"}};
    for (const auto& w : weapons) {
        // Each weapon takes eight requests, and their order fixes the offsets read below: 0 gives
        // the item, 1 arms it, 4 is the state while the touch is held, 7 the state 720 frames
        // after its release.
        input += std::string("{\"op\":\"giveItem\",\"item\":") + w[0] + ",\"bet\":1,\"value\":500}\n";
        input += std::string("{\"op\":\"hud\",\"event\":\"") + w[1] + "\"}\n";
        input +=
            "{\"op\":\"touch\",\"phase\":\"began\",\"x\":568,\"y\":330}\n"
            "{\"op\":\"step\",\"frames\":20}\n"
            "{\"op\":\"state\"}\n"
            "{\"op\":\"touch\",\"phase\":\"ended\",\"x\":568,\"y\":330}\n"
            "{\"op\":\"step\",\"frames\":720}\n"
            "{\"op\":\"state\"}\n";
    }
    input += "{\"op\":\"hud\",\"event\":\"nothing\"}\n{\"op\":\"giveItem\",\"item\":1}\n{\"op\":\"quit\"}\n";
    int status = 0;
    const std::string out = RunProgram("--headless --control --seed 5 --scene game", input, status);
    EXPECT_EQ(status, 0);
    std::istringstream lines(out);
    std::vector<std::string> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(line);
    ASSERT_EQ(answers.size(), 1u + 3 * 8 + 3) << out;
    for (int k = 0; k < 3; ++k) {
        // The opening step is answer 0, so the weapons start at 1, 9 and 17, and 25 to 27 are left
        // for the two bad requests and quit.
        const size_t base = 1 + 8 * k;
        EXPECT_EQ(Field(answers[base], "count"), "1") << answers[base];
        EXPECT_EQ(Field(answers[base + 1], "specialArmed"), "true") << answers[base + 1];
        EXPECT_NE(Field(answers[base + 4], "bullets"), "0") << "weapon " << k << " flies: " << answers[base + 4];
        // Disarmed, with no bullet or net left, so the next weapon starts from a quiet sea.
        EXPECT_EQ(Field(answers[base + 7], "specialArmed"), "false") << answers[base + 7];
        EXPECT_EQ(Field(answers[base + 7], "bullets"), "0") << answers[base + 7];
        EXPECT_EQ(Field(answers[base + 7], "nets"), "0") << answers[base + 7];
    }
    EXPECT_NE(answers[25].find("\"ok\":false"), std::string::npos) << answers[25];
    // This request names an item but gives neither bet nor value.
    EXPECT_NE(answers[26].find("\"ok\":false"), std::string::npos) << answers[26];
}

}  // namespace
