#pragma once
// The game's delegate derives from Application. The platform calls the hooks; run() belongs to the
// platform layer (the desktop window loop); runHeadless steps the Director without a window.
namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    // The live application, null when none.
    static Application* getInstance();

    // Builds the first scene; false aborts the run.
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Runs until Director::end(): here headless at exactly 1/60 s a frame (the window build overrides it).
    virtual int run();
    // Launches (once) and runs `frames` frames of exactly 1/60 s, stopping early when the Director is
    // ending; frames < 0 runs until then. Returns 0, or 1 when launching failed.
    int runHeadless(long frames);
    // Frames run by runHeadless so far.
    long getFramesRun() const { return framesRun_; }

    static constexpr float kHeadlessStep = 1.0f / 60;

private:
    bool launched_ = false;
    long framesRun_ = 0;
};

}  // namespace eng
