/*
 * Loads image files into textures and keeps one per resolved path, either at once or in the
 * background. An asynchronous request is noted in pending_ and its path queued; the worker, or the
 * main thread in its place, decodes it into the inbox, and pollTick() has deliver() make the
 * texture and run the completions. textures_ and pending_ belong to the main thread and have no
 * lock. The worker shares only the path queue and the inbox, each under its own mutex.
 */
#include "engine/cache/TextureCache.h"

#include <chrono>
#include <filesystem>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/io/FileUtils.h"

namespace eng {
namespace {
std::unique_ptr<TextureCache>& instance() {
    static std::unique_ptr<TextureCache> p;
    return p;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    if (!instance()) instance().reset(new TextureCache());
    return instance().get();
}

void TextureCache::destroyInstance() { instance().reset(); }

TextureCache::~TextureCache() {
    {
        // Detaching the owner first turns a poll that is still posted into a no-op.
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        inbox_->owner = nullptr;
        inbox_->results.clear();
    }
    {
        // The flag is set under the mutex the worker waits with, so the worker cannot miss it
        // between testing its condition and going to sleep.
        std::lock_guard<std::mutex> lock(queueMutex_);
        stop_ = true;
        queue_.clear();
    }
    queueCv_.notify_all();
    // A decode already running is finished first. The join must come before the members go,
    // because the worker uses the queue and the inbox, and destroying a joinable std::thread
    // terminates the program.
    if (worker_.joinable()) worker_.join();
}

// Returns an empty string when the file cannot be found, which callers use as their "not found"
// test.
std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // One key per file however it was named ("image/../image/a.png", "./a.png").
    return full.empty() ? full : std::filesystem::path(full).lexically_normal().string();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) {
        log("TextureCache: empty image path");
        return nullptr;
    }
    auto added = textures_.find(path);  // a texture added under this very name
    if (added != textures_.end()) return added->second.get();
    std::string key = keyFor(path);
    if (key.empty()) {
        log("TextureCache: image %s not found", path.c_str());
        return nullptr;
    }
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Image image;
    if (!image.initWithFile(key)) {
        log("TextureCache: cannot load image %s (%s)", path.c_str(), image.getError().c_str());
        return nullptr;
    }
    RefPtr<Texture2D> t = Texture2D::createWithImage(image, key);
    if (!t) return nullptr;
    // Reached only with a valid texture, so a failed load leaves no entry and the next call tries
    // the file again.
    textures_[key] = t;
    return t.get();
}

// The key is stored exactly as given, without path resolution, which is why addImage() and
// getTextureForKey() try the raw name first.
void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (!texture || key.empty()) return;
    textures_[key] = texture;
}

void TextureCache::addImageAsync(const std::string& path, Completion done) {
    std::string key = path.empty() ? "" : keyFor(path);
    const RuntimeServices& runtime = Runtime::get();
    if (key.empty()) {
        log("TextureCache: image %s not found", path.c_str());
        runtime.performInMainThread([done] {
            if (done) done(nullptr);
        });
        return;
    }
    auto cached = textures_.find(key);
    if (cached != textures_.end()) {
        // The posted task holds its own reference, so the texture survives until the completion
        // runs even if it is removed from the cache in between.
        RefPtr<Texture2D> t = cached->second;
        runtime.performInMainThread([done, t] {
            if (done) done(t.get());
        });
        return;
    }
    // A second request for a path still loading only joins the list. There is thus one decode per
    // pending path, a count that pollTick() relies on.
    auto waiting = pending_.find(key);
    if (waiting != pending_.end()) {
        waiting->second.push_back(std::move(done));
        return;
    }
    pending_[key].push_back(std::move(done));
    ensurePoll();
    if (decodeOnMainThread_) {
        mainThreadQueue_.push_back(key);
        return;
    }
    startWorker();
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(key);
    }
    queueCv_.notify_one();
}

// Only the callbacks are cleared. The entry itself must stay until the result arrives, since
// pollTick() keeps polling, and compares result counts, by the size of pending_.
void TextureCache::unbindImageAsync(const std::string& path) {
    auto it = pending_.find(keyFor(path));
    if (it != pending_.end()) it->second.clear();
}

// The thread stays joinable from its first start until the destructor joins it, so at most one
// worker is started.
void TextureCache::startWorker() {
    if (worker_.joinable()) return;
    worker_ = std::thread([this] { workerLoop(); });
}

void TextureCache::workerLoop() {
    for (;;) {
        std::string path;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            // The condition guards against spurious wake-ups. Stopping takes precedence over paths
            // still queued.
            queueCv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            path = std::move(queue_.front());
            queue_.pop_front();
        }
        // Decoding runs with neither mutex held, so the main thread can queue more paths or
        // collect results meanwhile. Failures are passed on too, with ok false, so that their
        // completions still get an answer.
        Result r;
        r.fullPath = path;
        r.ok = r.image.initWithFile(path);
        {
            std::lock_guard<std::mutex> lock(inbox_->mutex);
            inbox_->results.push_back(std::move(r));
        }
        inbox_->arrived.notify_all();
    }
}

void TextureCache::decodeQueuedOnMainThread() {
    // With three files queued this takes three ticks normally, or a single tick when waiting for
    // loads. Results go through the same inbox as the worker's, so deliver() treats both alike.
    for (size_t n = waitForAsyncLoads_ ? mainThreadQueue_.size() : 1; n > 0 && !mainThreadQueue_.empty(); --n) {
        Result r;
        r.fullPath = std::move(mainThreadQueue_.front());
        mainThreadQueue_.pop_front();
        r.ok = r.image.initWithFile(r.fullPath);
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        inbox_->results.push_back(std::move(r));
    }
}

void TextureCache::ensurePoll() {
    const RuntimeServices& runtime = Runtime::get();
    // A destroyed director dropped our queued poll with its tasks; its successor needs a new one.
    if (pollQueuedOn_ == runtime.serial) return;
    pollQueuedOn_ = runtime.serial;
    // The posted task may outlive the cache, so it carries a weak reference to the inbox instead
    // of `this`.
    std::weak_ptr<Inbox> weak = inbox_;
    runtime.performInMainThread([weak] {
        std::shared_ptr<Inbox> inbox = weak.lock();
        if (inbox && inbox->owner) inbox->owner->pollTick();
    });
}

void TextureCache::pollTick() {
    // Cleared first, because the queued poll is now being spent; otherwise ensurePoll() would take
    // it as still waiting and polling would stop.
    pollQueuedOn_ = 0;
    if (!mainThreadQueue_.empty()) decodeQueuedOnMainThread();
    if (waitForAsyncLoads_ && !pending_.empty() && worker_.joinable()) {
        // One decode is queued per pending path; a broken worker must not hang the run for ever.
        std::unique_lock<std::mutex> lock(inbox_->mutex);
        // Waiting releases the mutex, which lets the worker add its results. With three paths
        // pending it wakes once three results are in; after a timeout, whatever has arrived is
        // delivered and the rest is polled for again.
        inbox_->arrived.wait_for(lock, std::chrono::seconds(30),
                                 [this] { return inbox_->results.size() >= pending_.size(); });
    }
    deliver();
    if (!pending_.empty()) ensurePoll();
}

void TextureCache::deliver() {
    std::deque<Result> results;
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        // Taking the whole batch in one swap keeps the lock short and lets completions run without
        // it.
        results.swap(inbox_->results);
    }
    for (Result& r : results) {
        RefPtr<Texture2D> texture;
        auto cached = textures_.find(r.fullPath);
        if (cached != textures_.end()) {
            texture = cached->second;  // loaded synchronously meanwhile
        } else if (r.ok) {
            // Textures are created here on the main thread; the worker only decodes pixels. If
            // creation fails, the completions receive null.
            texture = Texture2D::createWithImage(r.image, r.fullPath);
            if (texture) textures_[r.fullPath] = texture;
        } else {
            log("TextureCache: cannot load image %s (%s)", r.fullPath.c_str(), r.image.getError().c_str());
        }
        std::vector<Completion> callbacks;
        auto it = pending_.find(r.fullPath);
        if (it != pending_.end()) {
            // The list is moved out and its entry erased before any callback runs, because a
            // callback may call addImageAsync() and change pending_. The local `texture` reference
            // keeps the picture alive even if a callback removes it from the cache.
            callbacks = std::move(it->second);
            pending_.erase(it);
        }
        for (Completion& cb : callbacks)
            if (cb) cb(texture.get());
    }
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    std::string full = keyFor(key);
    if (full.empty()) return nullptr;
    it = textures_.find(full);
    return it == textures_.end() ? nullptr : it->second.get();
}

// Walks the whole map, since addTexture() can put one texture under several keys. Holders outside
// the cache keep theirs alive.
void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // The exact key goes first, and the file system is consulted only if nothing was stored under
    // it.
    if (textures_.erase(key)) return;
    std::string full = keyFor(key);
    if (!full.empty()) textures_.erase(full);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that the cache's own reference is the last one.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

// Loads still pending are not cancelled; their textures enter the cache when they arrive.
void TextureCache::removeAllTextures() { textures_.clear(); }

}  // namespace eng
