#pragma once
// Textures by file, decoded once. Asynchronous loads decode on one worker thread; their completions run
// on the main thread at the start of a frame (through the runtime's main-thread queue). While loads are
// pending the cache looks for finished ones at the start of every frame; only the main thread ever
// touches the queue. Where there are no threads (the browser) they decode on the main thread instead,
// one file at the start of each frame, so a scene change never stalls a frame by more than one picture.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace eng {

class TextureCache {
public:
    using Completion = std::function<void(Texture2D*)>;

    static TextureCache* getInstance();
    // Stops and joins the worker; completions not yet delivered are dropped.
    static void destroyInstance();
    TextureCache() { inbox_->owner = this; }
    ~TextureCache();

    // Decodes now, or returns the cached texture. Null and a log line when the file is missing or bad.
    // The cache keeps the texture until it is removed.
    Texture2D* addImage(const std::string& path);
    // Adds a texture made elsewhere (rendered text, generated pictures) under `key`; addImage(key) and
    // getTextureForKey(key) find it.
    void addTexture(Texture2D* texture, const std::string& key);
    // Decodes on the worker thread; `done` runs on the main thread at the start of a later frame with the
    // texture, or with null (and a log line) when the file is missing or bad. A texture already cached
    // still completes at the start of the next frame, never inside this call.
    void addImageAsync(const std::string& path, Completion done);
    // Forgets the completions of a path still loading (the texture is still cached when it arrives).
    void unbindImageAsync(const std::string& path);

    // By the path given to addImage (or its full path); null when not cached.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }
    // Stepped runs (headless, fixed 1/60 s frames) wait at the start of the next frame for every queued
    // decode, so completions arrive at the same frame whatever the machine's speed. Off by default.
    void setWaitForAsyncLoads(bool wait) { waitForAsyncLoads_ = wait; }
    bool isWaitingForAsyncLoads() const { return waitForAsyncLoads_; }
    // Decodes asynchronous loads on the main thread, one file per frame (all of them at once when waiting
    // for loads), instead of on the worker. On by default where the platform has no threads.
    void setDecodeOnMainThread(bool on) { decodeOnMainThread_ = on; }
    bool isDecodingOnMainThread() const { return decodeOnMainThread_; }
    // Loads queued or decoding on the worker, plus decoded ones awaiting delivery.
    size_t getPendingAsyncCount() const { return pending_.size(); }

private:
    struct Result {
        std::string fullPath;
        Image image;
        bool ok = false;
    };
    // Shared with posted completions, so a completion that outlives the cache does nothing.
    struct Inbox {
        std::mutex mutex;
        std::deque<Result> results;
        std::condition_variable arrived;
        TextureCache* owner = nullptr;
    };

    std::string keyFor(const std::string& path) const;
    void startWorker();
    void workerLoop();
    void decodeQueuedOnMainThread();
    void deliver();
    // Asks the main-thread queue (from the main thread only) to run pollTick at the start of the next frame.
    void ensurePoll();
    void pollTick();

    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    // full path -> completions waiting for it
    std::unordered_map<std::string, std::vector<Completion>> pending_;

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    std::thread worker_;
    std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::deque<std::string> queue_;
    bool stop_ = false;
    bool waitForAsyncLoads_ = false;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    bool decodeOnMainThread_ = true;
#else
    bool decodeOnMainThread_ = false;
#endif
    std::deque<std::string> mainThreadQueue_;
    uint64_t pollQueuedOn_ = 0;  // serial of the director holding our queued poll; 0 = none
};

}  // namespace eng
