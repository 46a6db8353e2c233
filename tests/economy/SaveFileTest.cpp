#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/NoticeBoard.h"
#include "base/Observer.h"
#include "economy/GameSaves.h"
#include "economy/SaveFile.h"
#include "support/GameTestEnv.h"
#include "support/LogCapture.h"

namespace {

class SaveFileTest : public GameTestEnv {
protected:
    std::string Encode(const std::string& json) { return DataEncode::GetInstance()->GetEncodeData(json); }
    void WriteRaw(const char* name, const std::string& bytes) {
        std::ofstream(SavePath(name), std::ios::binary) << bytes;
    }
    std::string ReadRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The files that hold a save put aside, by their names' ends.
    std::vector<std::string> Aside(const char* name) {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) {
            std::string f = e.path().filename().string();
            if (f.rfind(std::string(name) + ".corrupt-", 0) == 0) out.push_back(e.path().string());
        }
        return out;
    }
    // A player record saved by the game: 12345 coins at level 7.
    std::string GoodSave() {
        UserDataMgr* user = UserDataMgr::GetInstance();
        user->setGold(12345);
        user->setLevel(7);
        user->save();
        std::string bytes = ReadRaw(SavePath("_0"));
        DestroyManagers();
        return bytes;
    }
};

// Every way a save can be unusable: the player is told by the log, starts afresh, and the file is put
// aside under a name that says so. The next save writes a new file and never touches the one put aside.
TEST_F(SaveFileTest, AnUnusableSaveIsMovedAsideAndKept) {
    const std::string good = GoodSave();
    std::filesystem::remove(SaveFile::BackupPathFor("_0"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"one byte short", good.substr(0, good.size() - 1)},
        {"a trailing word", good + " garbage"},
        {"not scrambled JSON", "hello"},
        {"over the size limit", std::string(SaveFile::kMaxBytes + 1, 'a')},
        {"a JSON array", Encode("[1,2,3]")},
        {"binary", std::string("\x01\x02\xff\xfe{", 5)},
        {"coins written as a text", Encode("{\"PlayerLevel\":7,\"Gold\":\"1000000\"}")},
        {"a time that is not a number", Encode("{\"Gold\":12345,\"NextFreeGoldTime\":true}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& f : Aside("_0")) std::filesystem::remove(f);
        WriteRaw("_0", c.bytes);
        LogCapture logs;
        UserDataMgr* user = UserDataMgr::GetInstance();
        EXPECT_EQ(user->getGold(), 500);
        EXPECT_TRUE(logs.contains("userData load error"));
        std::vector<std::string> aside = Aside("_0");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadRaw(aside[0]), c.bytes);
        user->save();
        DestroyManagers();
        EXPECT_EQ(ReadRaw(aside[0]), c.bytes) << "what was put aside stays as it was";
        EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 500) << "the new save reads back";
        DestroyManagers();
    }
}

TEST_F(SaveFileTest, TheBackupIsReadWhenTheSaveIsUnusable) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->setGold(111);
    user->save();
    user->setGold(222);
    user->save();  // 111 is now the backup
    DestroyManagers();
    WriteRaw("_0", "corrupt");
    LogCapture logs;
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 111);
    EXPECT_TRUE(logs.contains("restored from its backup"));
    EXPECT_EQ(Aside("_0").size(), 1u);
}

// A file that is there but cannot be read is not a missing file: it is kept, and this run never writes
// over it. (A directory in its place stands for any file the process may not read.)
TEST_F(SaveFileTest, AnUnreadableSaveIsNeitherMissingNorOverwritten) {
    std::filesystem::create_directories(SavePath("_0") + "/inside");
    LogCapture logs;
    UserDataMgr* user = UserDataMgr::GetInstance();
    EXPECT_TRUE(logs.contains("cannot be read"));
    user->setGold(999);
    user->save();
    EXPECT_TRUE(logs.contains("not overwritten"));
    EXPECT_TRUE(std::filesystem::is_directory(SavePath("_0") + "/inside"));
    EXPECT_TRUE(Aside("_0").empty());
}

TEST_F(SaveFileTest, TheWriterRefusesWhatTheReaderWouldRefuse) {
    GoodSave();
    const std::string before = ReadRaw(SavePath("_0"));
    UserDataMgr* user = UserDataMgr::GetInstance();
    // 30,000 owned items make a record larger than a save may be.
    for (int i = 0; i < 30000; ++i) ItemMgr::GetInstance()->AddOwnItem(4, 1000, 100000, 1, nullptr);
    LogCapture logs;
    user->save();
    EXPECT_TRUE(logs.contains("over the"));
    EXPECT_EQ(ReadRaw(SavePath("_0")), before) << "the last good save stays";
    DestroyManagers();
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 12345);
}

// A file under the limit whose items are written shorter than the game writes them: it loads, and
// saving it again (which would pass the limit) keeps it rather than writing what no start could read.
TEST_F(SaveFileTest, AShortFormFileNearTheLimitStaysReadable) {
    std::string json = "{\"Gold\":4242,\"ownitems\":[";
    while (json.size() < 900 * 1024) json += "{\"itemid\":4},";
    json.back() = ']';
    json += "}";
    WriteRaw("_0", Encode(json));
    UserDataMgr::GetInstance()->save();
    DestroyManagers();
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 4242);
    EXPECT_GT(ItemMgr::GetInstance()->getItemNum(2), 60000);
}

TEST_F(SaveFileTest, LoadedValuesAreCheckedAgainstWhatPlayCanReach) {
    struct Case {
        const char* json;
        int level, gold, signIn;
        double pauseCd;
    };
    const Case cases[] = {
        {R"({"PlayerLevel":-5})", 1, 500, 0, 0},
        {R"({"PlayerLevel":0,"Gold":-1})", 1, -1, 0, 0},
        {R"({"PlayerLevel":12,"Gold":2147483647})", 12, INT_MAX, 0, 0},
        {R"({"DailySignInCount":9,"Pause_UseCDTime":1e308})", 1, 500, 0, 0},
        {R"({"DailySignInCount":-1,"Pause_UseCDTime":-3})", 1, 500, 0, 0},
        {R"({"DailySignInCount":5,"Pause_UseCDTime":12.5,"PlayerLevel":30})", 30, 500, 5, 12.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        WriteRaw("_0", Encode(c.json));
        UserDataMgr* user = UserDataMgr::GetInstance();
        EXPECT_EQ(user->getLevel(), c.level);
        EXPECT_EQ(user->getGold(), c.gold);
        EXPECT_EQ(user->getDailySignInCount(), c.signIn);
        EXPECT_EQ(user->getSkill_Pause_UseCDTime(), c.pauseCd);
        DestroyManagers();
    }
    // The odds file likewise.
    WriteRaw("_1", Encode(R"({"ItemBuffer":1e300,"DedicateBuffer":900,"NextLevel":-2,"NegtiveBuffer":-7.5})"));
    ChanceMgr* chance = ChanceMgr::GetInstance();
    EXPECT_EQ(chance->getItemCycle().Buffer, 200.0);
    EXPECT_EQ(chance->getDedicateBuffer(), 0);
    EXPECT_EQ(chance->getNextLevel(), 0);
    EXPECT_EQ(chance->getNegtiveBuffer(), -7.5);
}

TEST_F(SaveFileTest, CoinsAndExperienceStopAtTheEndsInsteadOfWrapping) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->setGold(2147000000);
    user->AddGold(1000000);
    EXPECT_EQ(user->getGold(), INT_MAX);
    user->setGold(-2147000000);
    user->AddGold(-1000000);
    EXPECT_EQ(user->getGold(), INT_MIN);
    user->setGold(10);
    user->AddGold(-3);
    EXPECT_EQ(user->getGold(), 7);
    // Wrapped round, the experience would be negative and no level would follow.
    user->setPlayerNextLvExp(INT_MAX);
    user->setExp(INT_MAX - 5);
    user->AddExp(100);
    EXPECT_EQ(user->getLevel(), 2);
    EXPECT_EQ(user->getExp(), 0);
}

// Files written before open purchases were saved still load whole.
TEST_F(SaveFileTest, AFileWithoutOpenPurchasesLoads) {
    WriteRaw("_0", Encode(R"({"PlayerLevel":3,"Gold":800,"ownitems":[{"itemid":4,"bet":25,"value":1000}]})"));
    UserDataMgr* user = UserDataMgr::GetInstance();
    EXPECT_EQ(user->getLevel(), 3);
    EXPECT_EQ(user->getGold(), 800);
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(2), 1);
    EXPECT_TRUE(user->GetOpenPurchases().empty());
}

// Two writers of one file each write through a temporary file of their own: a reader sees one whole
// file or the other, never a mixture or an empty one.
TEST_F(SaveFileTest, ConcurrentWritersNeverShareATemporaryFile) {
    const std::string path = SavePath("shared");
    const std::string a(20000, 'a'), b(30000, 'b');
    ASSERT_TRUE(eng::FileUtils::getInstance()->writeDataAtomically(a, path));
    std::atomic<bool> done{false};
    auto writer = [&](const std::string& text) {
        for (int i = 0; i < 150; ++i) eng::FileUtils::getInstance()->writeDataAtomically(text, path);
    };
    int bad = 0, reads = 0;
    std::thread reader([&] {
        while (!done) {
            std::string got = ReadRaw(path);
            ++reads;
            if (got != a && got != b) ++bad;
        }
    });
    std::thread w1(writer, a), w2(writer, b);
    w1.join();
    w2.join();
    done = true;
    reader.join();
    EXPECT_EQ(bad, 0) << "of " << reads << " reads";
    for (const auto& e : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

}  // namespace

namespace {

// A double read back from a save is the very double that was written: saving again changes nothing.
TEST_F(SaveFileTest, DoublesReadBackExactly) {
    ChanceMgr* chance = ChanceMgr::GetInstance();
    chance->getBonusCycle().Buffer = -0.30811112158237423;
    chance->getItemCycle().Buffer = 1234.5678901234567;
    chance->save();
    std::string first = ReadRaw(SavePath("_1"));
    ChanceMgr::DestroyInstance();
    ChanceMgr::GetInstance()->save();
    EXPECT_EQ(ReadRaw(SavePath("_1")), first);
    EXPECT_EQ(ChanceMgr::GetInstance()->getBonusCycle().Buffer, -0.30811112158237423);
}

}  // namespace

namespace {

// Open purchases of a file written by hand: what cannot be one is skipped, the rest is kept.
TEST_F(SaveFileTest, OpenPurchasesThatCannotBeReadAreSkipped) {
    WriteRaw("_0",
             Encode(R"({"OpenPurchases":[7,"x",[],{"PayMode":9,"Amount":1,"ItemID":7,"Price":8,"Paid":false},)"
                    R"({"PayMode":2,"Amount":1,"ItemID":7,"Price":8},)"
                    R"({"PayMode":2,"Amount":1,"ItemID":7,"Price":8,"Paid":true}]})"));
    auto& open = UserDataMgr::GetInstance()->GetOpenPurchases();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0].paid);
    EXPECT_EQ(open[0].itemId, 7);
}

// Hears the notices put up for the player.
class SaveFailureListener : public Observer {
public:
    SaveFailureListener() { RegediterNotifier(NoticeBoard::GetInstance()); }
    ~SaveFailureListener() override { UnRegediterAllNotifier(); }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        if (name == "NoticeBoard" && event == NoticeBoard::EVENT_SHOW) notices.push_back(text);
    }
    std::vector<std::string> notices;
};

// A folder that gave way to a file under the game: every save fails, the player is told once, and
// told again only after a save went through and a later one failed.
TEST_F(SaveFileTest, AFailedSaveIsToldOnceUntilASaveSucceeds) {
    GameSaves::Reset();
    UserDataMgr* user = UserDataMgr::GetInstance();
    SaveFailureListener listener;
    auto folderGone = [&] {
        std::filesystem::remove_all(dir_);
        std::ofstream(dir_) << "not a folder";
    };
    auto folderBack = [&] {
        std::filesystem::remove(dir_);
        std::filesystem::create_directories(dir_);
    };
    folderGone();
    LogCapture logs;
    user->save();
    user->save();
    ASSERT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(listener.notices[0], "Your progress could not be saved: its folder is gone");
    EXPECT_TRUE(logs.contains("save failed"));
    folderBack();
    user->save();
    EXPECT_EQ(listener.notices.size(), 1u);
    folderGone();
    user->save();
    EXPECT_EQ(listener.notices.size(), 2u);
    folderBack();
}

// A small file system of its own (a tmpfs: needs the right to mount), filled so that one more page
// fits: the player record's new file would fit, the odds' would not.
class NearlyFullDiskTest : public SaveFileTest {
protected:
    void SetUp() override {
        SaveFileTest::SetUp();
        disk_ = dir_ + "/disk";
        std::filesystem::create_directories(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
        mounted_ = true;
        eng::FileUtils::getInstance()->setWritablePath(disk_);
    }
    void TearDown() override {
        DestroyManagers();
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        SaveFileTest::TearDown();
    }
    // Fills the disk, then frees `pages` pages of it.
    void FillLeaving(int pages) {
        int fd = ::open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        std::string page(4096, 'x');
        off_t size = 0;
        for (;;) {
            ssize_t n = ::write(fd, page.data(), page.size());
            if (n <= 0) break;
            size += n;
        }
        ASSERT_EQ(::ftruncate(fd, (size / 4096 - pages) * 4096), 0);
        ::close(fd);
    }
    void FreeTheDisk() { ::unlink((disk_ + "/filler").c_str()); }
    std::string Read(const char* name) { return ReadRaw(disk_ + "/" + name); }

    std::string disk_;
    bool mounted_ = false;
};

TEST_F(NearlyFullDiskTest, BothSavesAreWrittenOrBothKept) {
    GameSaves::Reset();
    UserDataMgr* user = UserDataMgr::GetInstance();
    ChanceMgr* odds = ChanceMgr::GetInstance();
    user->setGold(1000);
    user->save();
    const std::string user0 = Read("_0"), odds0 = Read("_1");
    ASSERT_FALSE(user0.empty());
    ASSERT_FALSE(odds0.empty());
    SaveFailureListener listener;
    FillLeaving(1);
    user->setGold(2000);
    odds->getItemCycle().Buffer = 77.5;
    LogCapture logs;
    EXPECT_FALSE(GameSaves::SaveAll());
    EXPECT_EQ(Read("_0"), user0) << "the record keeps its last save";
    EXPECT_EQ(Read("_1"), odds0) << "and so do the odds";
    ASSERT_EQ(listener.notices.size(), 1u);
    EXPECT_EQ(listener.notices[0], "Your progress could not be saved: the disk is full");
    for (const auto& e : std::filesystem::directory_iterator(disk_))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    FreeTheDisk();
    EXPECT_TRUE(GameSaves::SaveAll());
    DestroyManagers();
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 2000);
    EXPECT_DOUBLE_EQ(ChanceMgr::GetInstance()->getItemCycle().Buffer, 77.5);
}

}  // namespace

// The listener hears of the saves that reached the disk, after the file is there, and of no refused one.
TEST_F(SaveFileTest, TheSavedListenerHearsOfWrittenSavesOnly) {
    std::vector<std::string> heard;
    SaveFile::SetSavedListener([&](const std::string& name) {
        heard.push_back(name + (std::filesystem::exists(SavePath(name.c_str())) ? " on disk" : " missing"));
    });
    UserDataMgr::GetInstance();
    ChanceMgr::GetInstance();
    GameSaves::SaveAll();  // both as one
    rapidjson::Document record;
    UserDataMgr::GetInstance()->WriteDocument(record);
    SaveFile::Save("_0", record);  // one alone
    for (int i = 0; i < 30000; ++i) ItemMgr::GetInstance()->AddOwnItem(4, 1000, 100000, 1, nullptr);
    GameSaves::SaveAll();  // too large: refused as a whole
    SaveFile::SetSavedListener(nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"_0 on disk", "_1 on disk", "_0 on disk"}));
}
