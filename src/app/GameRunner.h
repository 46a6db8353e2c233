#pragma once
// One run of the game as the command line asked for it: the saves' directory and its lock, the recording or
// the replay, the application, each run mode, and the end (the state hash, the saves, the report of a stop).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ReplaySession.h"
#include "app/RunOptions.h"

namespace eng {
class Application;
class DirectoryLock;
}  // namespace eng

class GameRunner {
public:
    // Reads the options a recording was made with; false when this game does not take them.
    using ReadOptions = std::function<bool(const std::vector<std::string>& args, RunOptions& options)>;
    // The engine's own demo (--engine-demo), which only the program links.
    using MakeEngineDemo = std::function<std::unique_ptr<eng::Application>()>;

    explicit GameRunner(RunOptions options);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // Everything before the first frame. `gameOptions` are the command line's options a recording keeps. 0, or
    // the exit code.
    int Prepare(const std::vector<std::string>& gameOptions, const ReadOptions& readRecorded,
                const MakeEngineDemo& makeEngineDemo);
    // The options the run goes by (a replay's are those it was recorded with).
    const RunOptions& GetOptions() const { return options_; }

    // The run modes; each returns the exit code.
    int PlayInWindow();
    int RunHeadless();
    int RunHeadlessRender();
    int RunDemo();
    int RunControl();
    int RunAutoplay();
    int RunRtpReport();
    int RunSoak();

    // The end of the run that returned `rc`: the recording closed or the replay compared, the state hash
    // printed when asked, the game saved. Returns the program's exit code.
    int Finish(int rc);

private:
    // Takes the recording's options, seed and view size in place of the command line's.
    int UseReplay(const ReplayFile& file, const ReadOptions& readRecorded);

    RunOptions options_;
    ReplaySession session_;
    std::unique_ptr<eng::DirectoryLock> dataLock_;
    std::unique_ptr<eng::Application> app_;
    std::string scratchDir_;  // the saves of a measuring run, removed at the end
};
