/*
 * Writes a run to a file as it happens and passes its events on unchanged. Start opens the file
 * and keeps the header; Attach writes that header with the saves, then puts a fixed clock, a frame
 * tap, an input filter and a message tap in place. From then on each hook builds a ReplayRecord
 * stamped with a frame number and hands it to write, which falls silent after the first failure.
 * Finish adds the end record, detaches and closes the file.
 */
#include "app/ReplayRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "app/StateHash.h"
#include "base/AndroidEventMgr.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"

namespace {
// Saves bigger than this are not carried in a replay (the game's are a few kilobytes).
constexpr uintmax_t kMaxSavedFileBytes = 1u << 20;
// The save at `path` when it is a plain file (not a link) of at most kMaxSavedFileBytes.
bool readSave(const std::string& path, std::string& bytes) {
    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open from waiting on a
    // FIFO that has no writer. The type is then checked on the open descriptor, so the file tested
    // is the file read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ELOOP)
            eng::log("replay: %s is a link; a recording carries only plain save files", path.c_str());
        // Other failures to open, such as a save that does not exist yet, leave the file out
        // without a message.
        return false;
    }
    struct stat st {};
    bool plain =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) <= kMaxSavedFileBytes;
    char buf[65536];
    while (plain) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
        // The size is checked again here because the file can grow after fstat. The limit is
        // 1048576 bytes: 16 full reads of 65536 just reach it and pass, one byte more refuses the
        // file.
        plain = bytes.size() <= kMaxSavedFileBytes;
    }
    ::close(fd);
    if (!plain) eng::log("replay: %s is not a save of the game's; it stays out of the recording", path.c_str());
    return plain;
}
}  // namespace

bool ReplayRecorder::Start(const std::string& path, ReplayFile start, std::vector<std::string> saves,
                           std::string& error) {
    saves_ = std::move(saves);
    start.records.clear();
    start.files.clear();
    // Starting from the header's clock, beginFrame writes a Clock record only once the time has
    // moved away from it.
    lastClock_ = start.startClock;
    start_ = std::move(start);
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write the replay file " + path;
        return false;
    }
    path_ = path;
    return true;
}

void ReplayRecorder::writeStart() {
    // The run starts from the saves as they are now (the application has named its save folder by
    // now); a replay starts from the same. Only the game's own saves, each a plain file of its own: a
    // link is not followed, and nothing else of the folder leaves it.
    std::string dir = eng::FileUtils::getInstance()->getWritablePath();
    std::vector<std::string> names = saves_;
    // Sorting gives the saves the same order in the header however the caller listed them.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string bytes;
        if (readSave(dir + name, bytes)) start_.files.emplace_back(name, std::move(bytes));
    }
    out_ << start_.HeaderText();
    // The flush pushes the buffered header out now, so that a write error can show in the test
    // below.
    out_.flush();
    if (!out_) {
        failed_ = true;
        eng::log("replay: cannot write %s; the recording stops here", path_.c_str());
    }
}

void ReplayRecorder::Attach() {
    writeStart();
    // The clock in use must be fetched before the fixed one replaces it: beginFrame reads the time
    // from it and detach puts it back. Fetched afterwards, it would be the fixed clock itself and
    // time would stand still.
    source_ = eng::Clock::getShared();
    clock_ = std::make_shared<eng::FixedClock>(lastClock_);
    eng::Clock::set(clock_);
    eng::FrameStepper::setTap(this);
    eng::Director::getInstance()->setInputFilter([this](const eng::QueuedInput& in) { return acceptInput(in); });
    AndroidEventMgr::SetMessageTap([this](int type, const std::string& text) {
        ReplayRecord r;
        r.frame = currentFrame();
        r.kind = ReplayRecord::Kind::Bridge;
        r.type = type;
        r.text = text;
        write(r);
    });
    attached_ = true;
}

// The Director's count at the moment of the event; the player hands a record in at the beginFrame
// that carries the same number.
uint64_t ReplayRecorder::currentFrame() const { return eng::Director::getInstance()->getTotalFrames(); }

void ReplayRecorder::write(const ReplayRecord& record) {
    // After a failure nothing more is tried, so the error is logged once and not for each later
    // record.
    if (!out_.is_open() || failed_) return;
    out_ << ReplayFile::RecordLine(record);
    if (!out_) {
        failed_ = true;
        eng::log("replay: cannot write %s; the recording stops here", path_.c_str());
    }
}

float ReplayRecorder::beginFrame(uint64_t frame, float dt) {
    int64_t now = source_ ? source_->now() : lastClock_;
    // With a start clock of 100 and readings of 100, 100 and 101, only the third frame writes a
    // record.
    if (now != lastClock_) {
        lastClock_ = now;
        ReplayRecord r;
        r.frame = frame;
        r.kind = ReplayRecord::Kind::Clock;
        r.number = static_cast<double>(now);
        write(r);
    }
    if (clock_) clock_->setNow(now);
    // lastDt_ starts at 1/60, as the player's dt_ does, so a steady run at that rate needs no Dt
    // record. The two defaults must stay equal, or such a replay would run with the wrong frame
    // time.
    if (dt != lastDt_) {
        lastDt_ = dt;
        ReplayRecord r;
        r.frame = frame;
        r.kind = ReplayRecord::Kind::Dt;
        r.number = dt;
        write(r);
    }
    return dt;
}

void ReplayRecorder::endFrame(uint64_t frames) {
    // Checks fall on frames 60, 120, 180 and so on; at 90 the remainder is 30 and nothing is
    // hashed.
    if (frames % kCheckInterval) return;
    ReplayRecord r;
    r.frame = frames;
    r.kind = ReplayRecord::Kind::Check;
    r.text = StateHash::ToHex(StateHash::Compute());
    write(r);
    out_.flush();  // a run that dies leaves a file that says where it stopped
}

bool ReplayRecorder::acceptInput(const eng::QueuedInput& input) {
    ReplayRecord r;
    r.frame = currentFrame();
    switch (input.kind) {
        case eng::QueuedInput::Kind::Touch: r.kind = ReplayRecord::Kind::Touch; break;
        case eng::QueuedInput::Kind::Key: r.kind = ReplayRecord::Kind::Key; break;
        case eng::QueuedInput::Kind::Stick: r.kind = ReplayRecord::Kind::Stick; break;
        case eng::QueuedInput::Kind::Focus: r.kind = ReplayRecord::Kind::Focus; break;
    }
    r.input = input;
    write(r);
    return true;
}

void ReplayRecorder::RecordControl(const std::string& line) {
    ReplayRecord r;
    r.frame = currentFrame();
    r.kind = ReplayRecord::Kind::Control;
    r.text = line;
    write(r);
}

void ReplayRecorder::detach() {
    if (!attached_) return;
    attached_ = false;
    if (eng::FrameStepper::getTap() == this) eng::FrameStepper::setTap(nullptr);
    eng::Director::getInstance()->setInputFilter(nullptr);
    AndroidEventMgr::SetMessageTap(nullptr);
    // The source clock returns only while the recorder's own is still installed, so a clock set by
    // someone else since is kept.
    if (&eng::Clock::get() == clock_.get()) eng::Clock::set(source_);
}

bool ReplayRecorder::Finish(uint64_t stateHash) {
    ReplayRecord r;
    r.frame = currentFrame();
    r.kind = ReplayRecord::Kind::End;
    r.text = StateHash::ToHex(stateHash);
    write(r);
    // The hooks come off right after the end record, so that no tap or filter can add anything
    // behind it.
    detach();
    if (!out_.is_open()) return false;
    // Closing writes out what is still buffered and can fail, on a full disk for example, so the
    // stream is judged only afterwards.
    out_.close();
    bool ok = !failed_ && !out_.fail();
    if (!ok) eng::log("replay: %s is incomplete", path_.c_str());
    return ok;
}

ReplayRecorder::~ReplayRecorder() { detach(); }
