// A process that saves the player record over and over is killed at random moments; after each kill
// the record loads, and it is the last save the process reported done or the one it was writing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "support/GameTestEnv.h"
#include "support/LogCapture.h"

namespace {

class SaveKillTest : public GameTestEnv {};

// In the child: save the coin counts first, first + 1, ... and report each after its save returns.
[[noreturn]] void SaveForever(int first, int ackFd) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    for (int n = first;; ++n) {
        user->setGold(n);
        user->save();
        if (::write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) ::_exit(1);
    }
}

TEST_F(SaveKillTest, EveryKillLeavesTheLastAcknowledgedRecordOrTheNext) {
    constexpr int kKills = 200;
    int lost = 0, unreadable = 0, next = 1000;
    srand48(77);
    for (int kill = 0; kill < kKills; ++kill) {
        // Some items, so that a save is more than a few bytes; later rounds load them.
        UserDataMgr::GetInstance();
        if (kill == 0)
            for (int i = 0; i < 40; ++i) ItemMgr::GetInstance()->AddOwnItem(4, 25, 1000 + i, 1, nullptr);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            SaveForever(next, fds[1]);
        }
        ::close(fds[1]);
        // Kill after the first acknowledgement and a random moment more (0 to 3 ms).
        int acked = -1, n = 0;
        ASSERT_EQ(::read(fds[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
        acked = n;
        ::usleep(static_cast<useconds_t>(lrand48() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acked = n;
        ::close(fds[0]);

        DestroyManagers();
        LogCapture logs;
        int gold = UserDataMgr::GetInstance()->getGold();
        if (logs.contains("userData load error") || logs.contains("cannot be read")) ++unreadable;
        if (gold != acked && gold != acked + 1) ++lost;
        EXPECT_TRUE(gold == acked || gold == acked + 1)
            << "kill " << kill << ": acknowledged " << acked << ", loaded " << gold;
        EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(2), 40);
        DestroyManagers();
        next = acked + 2;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(unreadable, 0);
    std::printf("[ kill test ] %d kills, %d records lost, %d loads that needed the backup or failed\n", kKills,
                lost, unreadable);
}

}  // namespace
