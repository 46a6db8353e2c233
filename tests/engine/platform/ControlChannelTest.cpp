/*
 * Drives a ControlChannel with lines of JSON and compares the answers with exact text or a prefix,
 * checking the Director, its scene, the listeners and the clock for the effects. Most tests pass
 * one line to handleLine; three hand whole streams to run, two of them with stream buffers made to
 * be endless or closed. The channel works on the Director singleton, so the fixture replaces that
 * before each test and the frame numbers in the expected answers count from zero.
 */
#include "engine/platform/ControlChannel.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <sstream>
#include <streambuf>

#include "engine/input/EventListener.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

class ControlChannelTest : public ::testing::Test {
protected:
    // Destroying the Director first clears whatever an earlier test left in the singleton. The
    // scene's name is set here because the state command reports it.
    void SetUp() override {
        Director::destroyInstance();
        scene_ = Scene::create();
        scene_->setName("TestScene");
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override { Director::destroyInstance(); }
    RefPtr<Scene> scene_;
    ControlChannel channel_;
};

TEST_F(ControlChannelTest, StepRunsFramesAndAnswersTheCount) {
    EXPECT_EQ(channel_.handleLine(R"({"op":"step","frames":60})"), R"({"ok":true,"frame":60})");
    // A step without "frames" runs one, and the answer is the running total, not the frames of
    // this step: 60 + 1 = 61.
    EXPECT_EQ(channel_.handleLine(R"({"op":"step"})"), R"({"ok":true,"frame":61})");
}

TEST_F(ControlChannelTest, BadCommandsAnswerAnErrorAndTheRunGoesOn) {
    const char* lines[] = {
        "not json",
        "[1,2]",
        R"({"op":"fly"})",
        R"({"frames":3})",
        R"({"op":"step","frames":-1})",
        R"({"op":"step","frames":"many"})",
        R"({"op":"touch","phase":"began"})",
        R"({"op":"touch","phase":"hover","x":1,"y":2})",
        R"({"op":"key","key":"home"})",
        R"({"op":"screenshot","path":"x.png"})",
    };
    for (const char* line : lines) {
        std::string answer = channel_.handleLine(line);
        // rfind with position 0 can match only at the start, so this is a prefix test; the wording
        // of the error stays free.
        EXPECT_EQ(answer.rfind(R"({"ok":false,"error":)", 0), 0u) << line << " -> " << answer;
    }
    EXPECT_FALSE(channel_.quitRequested());
    // Frame 2 shows that none of the refused lines, bad steps included, advanced the frame count.
    EXPECT_EQ(channel_.handleLine(R"({"op":"step","frames":2})"), R"({"ok":true,"frame":2})");
}

TEST_F(ControlChannelTest, TouchesReachListenersOnTheNextStep) {
    auto layer = Layer::create();
    scene_->addChild(layer);
    std::vector<std::string> heard;
    // The callbacks hold heard by reference, so it has to outlive the steps that fire them.
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        heard.push_back("began " + std::to_string(static_cast<int>(t->getLocation().x)));
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { heard.push_back("ended"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    channel_.handleLine(R"({"op":"touch","phase":"began","x":568,"y":400})");
    // The touch command only queues the event. Dispatch happens inside a step, so nothing is heard
    // yet.
    EXPECT_TRUE(heard.empty());
    channel_.handleLine(R"({"op":"step","frames":1})");
    channel_.handleLine(R"({"op":"touch","phase":"ended","x":568,"y":400})");
    channel_.handleLine(R"({"op":"step","frames":1})");
    EXPECT_EQ(heard, (std::vector<std::string>{"began 568", "ended"}));
}

TEST_F(ControlChannelTest, StateCarriesTheSceneAndTheGamesFields) {
    channel_.setStateProvider([](ValueMap& state) { state["coins"] = 500; });
    // The provider's fields are merged with the channel's own, so "coins" sorts ahead of "frame"
    // while "ok" stays in front. An integer prints as 500, the sizes as floating point with ".0".
    EXPECT_EQ(channel_.handleLine(R"({"op":"state"})"),
              R"({"ok":true,"coins":500,"frame":0,"height":640.0,"scene":"TestScene","width":1136.0})")
        << "keys are written in sorted order";
}

TEST_F(ControlChannelTest, RunReadsLinesUntilQuit) {
    // The blank line gets no answer, and the step after quit is never run: four lines in, two
    // answers out.
    std::istringstream in("{\"op\":\"step\",\"frames\":3}\n\n{\"op\":\"quit\"}\n{\"op\":\"step\"}\n");
    std::ostringstream out;
    channel_.run(in, out);
    EXPECT_EQ(out.str(), "{\"ok\":true,\"frame\":3}\n{\"ok\":true}\n");
    EXPECT_TRUE(channel_.quitRequested());
}

bool IsValidUtf8Json(const std::string& line) {
    rapidjson::Document doc;
    // Without this flag RapidJSON accepts malformed UTF-8 inside strings, and an answer echoing
    // bad bytes would pass.
    doc.Parse<rapidjson::kParseValidateEncodingFlag>(line.c_str(), line.size());
    return !doc.HasParseError() && doc.IsObject();
}

// Hostile lines: each is answered with an error that is valid UTF-8 JSON, and none reaches a conversion
// out of range (the sanitizer build would stop there).
TEST_F(ControlChannelTest, HostileLinesGetValidErrors) {
    const std::string lines[] = {
        R"({"op":"touch","phase":"began","x":1,"y":2,"id":1e300})",
        R"({"op":"touch","phase":"began","x":1,"y":2,"id":-1})",
        R"({"op":"touch","phase":"began","x":1,"y":2,"id":1.5})",
        R"({"op":"touch","phase":"began","x":1e300,"y":2})",
        R"({"op":"touch","phase":"began","x":1,"y":-1e39})",
        "{\"op\":\"\xff\xfe\"}",
        "{\"op\":\"caf\xc3\"}",
        "{\"op\":\"\xed\xa0\x80\"}",
        R"({"op":"quit\u0000now"})",
        R"({"op":"screenshot","path":"a\u0000b"})",
        R"({"op":"key","key":"back","phase":7})",
    };
    for (const std::string& line : lines) {
        std::string answer = channel_.handleLine(line);
        EXPECT_TRUE(IsValidUtf8Json(answer)) << answer;
        EXPECT_NE(answer.find("\"ok\":false"), std::string::npos) << line;
    }
    EXPECT_FALSE(channel_.quitRequested()) << "\"quit\" followed by a NUL is not quit";
    EXPECT_EQ(channel_.handleLine(R"({"op":"touch","phase":"began","x":1,"y":2,"id":7})"), R"({"ok":true})");
}

// A touch's id runs from 0 to 2^20 in whole numbers and its coordinates to a million either way; the edges
// themselves are touches.
TEST_F(ControlChannelTest, TouchLimitsHoldAtTheirEdges) {
    struct Case {
        const char* fields;
        bool accepted;
    };
    // 1048576 is 2^20. The value 1000000.5 is exact in a float as well as a double, so rounding
    // cannot pull it back onto the limit.
    const Case cases[] = {
        {R"("x":1,"y":2,"id":0)", true},       {R"("x":1,"y":2,"id":1048576)", true},
        {R"("x":1,"y":2,"id":-1)", false},     {R"("x":1,"y":2,"id":1048577)", false},
        {R"("x":1,"y":2,"id":1.5)", false},    {R"("x":1000000,"y":-1000000)", true},
        {R"("x":-1000000,"y":1000000)", true}, {R"("x":1000000.5,"y":2)", false},
        {R"("x":-1000000.5,"y":2)", false},    {R"("x":1,"y":1000000.5)", false},
        {R"("x":1,"y":-1000000.5)", false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string(R"({"op":"touch","phase":"began",)") + c.fields + "}";
        const std::string answer = channel_.handleLine(line);
        // The refusal prefix ends in a backslash, the start of the escaped quote around the
        // offending field's name.
        if (c.accepted)
            EXPECT_EQ(answer, R"({"ok":true})") << line;
        else
            EXPECT_EQ(answer.rfind(R"({"ok":false,"error":"bad \")", 0), 0u) << line << " -> " << answer;
    }
}

// Bytes of a line that pass the limit are dropped as they are read: a stream of megabytes without a line
// break costs no more than the limit, and the line after it is read as usual.
class EndlessLine : public std::streambuf {
public:
    explicit EndlessLine(size_t length, std::string after) : left_(length), after_(std::move(after)) {}
    size_t served = 0;

protected:
    // The stream calls this whenever its buffer runs out. It serves the filler in blocks of up to
    // 65536 bytes, then the tail once, then end of file; 8 MiB takes 128 blocks.
    int_type underflow() override {
        if (left_ > 0) {
            size_t n = std::min(left_, sizeof chunk_);
            std::fill(chunk_, chunk_ + n, 'x');
            left_ -= n;
            served += n;
            setg(chunk_, chunk_, chunk_ + n);
            return traits_type::to_int_type(chunk_[0]);
        }
        if (!after_.empty()) {
            // The text moves to a member because setg keeps pointers into it after the return. A
            // moved-from string has no specified content, so the clear makes sure the next call
            // reaches end of file.
            tail_ = std::move(after_);
            after_.clear();
            setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
            return traits_type::to_int_type(tail_[0]);
        }
        return traits_type::eof();
    }

private:
    size_t left_;
    std::string after_, tail_;
    char chunk_[65536];
};

TEST_F(ControlChannelTest, TheLineLimitHoldsWhileReading) {
    // The leading line break ends the long line, so the step after it is a command of its own.
    EndlessLine source(8u << 20, "\n{\"op\":\"step\",\"frames\":1}\n");
    std::istream in(&source);
    std::ostringstream out;
    channel_.run(in, out);
    EXPECT_EQ(out.str(), "{\"ok\":false,\"error\":\"line too long\"}\n{\"ok\":true,\"frame\":1}\n");
}

// A client that closes its end ends the session (the program then saves and exits).
TEST_F(ControlChannelTest, AClosedAnswerChannelEndsTheSession) {
    class Closed : public std::streambuf {
    protected:
        // Refusing both single characters and blocks makes any write set the stream's bad state,
        // as a closed pipe would.
        int_type overflow(int_type) override { return traits_type::eof(); }
        std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
    } closed;
    std::ostream out(&closed);
    std::istringstream in("{\"op\":\"step\"}\n{\"op\":\"step\"}\n{\"op\":\"step\"}\n");
    channel_.run(in, out);
    EXPECT_TRUE(channel_.quitRequested());
    // The first step runs before its answer fails to go out; the other two are not run, hence one
    // frame.
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
}

}  // namespace

namespace {

TEST_F(ControlChannelTest, ClockSetsAndMovesTheWallClock) {
    EXPECT_EQ(channel_.handleLine(R"({"op":"clock","now":1773115200})"), R"({"ok":true,"now":1773115200.0})");
    EXPECT_EQ(Clock::get().now(), 1773115200);
    channel_.handleLine(R"({"op":"step","frames":600})");
    EXPECT_EQ(Clock::get().now(), 1773115200) << "the clock stands still between commands";
    // Advance adds to the time set before: 1773115200 + 86400 = 1773201600.
    EXPECT_EQ(channel_.handleLine(R"({"op":"clock","advance":86400})"), R"({"ok":true,"now":1773201600.0})");
    EXPECT_EQ(Clock::get().now(), 1773201600);
    // In order: neither field, both at once, a negative time, a fraction, a string, and a number
    // beyond any integer type.
    for (const char* bad :
         {R"({"op":"clock"})", R"({"op":"clock","now":1,"advance":2})", R"({"op":"clock","now":-5})",
          R"({"op":"clock","now":1.5})", R"({"op":"clock","advance":"soon"})", R"({"op":"clock","now":1e300})"}) {
        EXPECT_NE(channel_.handleLine(bad).find(R"("ok":false)"), std::string::npos) << bad;
    }
    EXPECT_EQ(Clock::get().now(), 1773201600) << "a refused command leaves the clock";
    // TearDown resets just the Director, while the clock is reached through static calls, so the
    // test resets it itself. The EXPECT checks above do not return on failure, so this line is
    // still reached.
    Clock::set(nullptr);
}

}  // namespace
