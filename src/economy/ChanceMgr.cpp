/*
 * Keeps the odds that decide when a reward falls due and how much it pays. Each cycle holds a
 * buffer, a counter and two limits drawn at random from the player's level: Cycle says how many
 * counts to wait, Top how full the buffer must be for a bet. For items, callers count, then check,
 * then execute; executing makes no test of its own, so the check must come first. Buffers are
 * saved, while counters and limits are drawn afresh on load.
 */
#include "economy/ChanceMgr.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "data/DataDefine.h"
#include "economy/GameSaves.h"
#include "economy/SaveFile.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"

namespace {
int playerLevel() { return UserDataMgr::GetInstance()->getLevel(); }
}  // namespace

ChanceCycle::ChanceCycle() {
    ResetTop();
    ResetCycle();
}

// Top grows with the largest cannon remembered by the data book, so it reflects the level and
// cannon at the time of the draw, not later changes.
void ChanceCycle::ResetTop() {
    int level = playerLevel();
    int maxCannon = DataDefine::GetInstance()->getMaxCannon();
    int t = level <= 19 ? level + TopDefault : level;
    Top = (t + static_cast<int>(lrand48() % TopRange)) * maxCannon;
}

void ChanceCycle::ResetCycle() {
    int level = playerLevel();
    // Levels below 2 wait a fixed 10 counts; this branch also keeps a level of 0 out of the
    // modulus below.
    if (level < 2) {
        Cycle = 10;
    } else {
        long a = lrand48() % CycleRange;
        long b = lrand48() % level;
        Cycle = static_cast<unsigned int>(CycleDefault + a + b);
    }
    Counter = 0;
}

// Tops up to twice the amount needed, but only from below it. With Top 30 and bet 10 the need is
// 300: a buffer of 200 becomes 600, one of 450 stays. The counter advances by 5 either way,
// bringing the next check closer.
bool ChanceCycle::FullBuffer(int bet) {
    bool raised = false;
    if (Buffer < static_cast<double>(Top) * bet) {
        Buffer = 2.0 * Top * bet;
        raised = true;
    }
    Counter += 5;
    return raised;
}

int ChanceCycle::AddCounter_CheckCycle(int) {
    ++Counter;
    return 0;
}

bool ChanceCycle::CheckCounter_CheckCycle(int bet) {
    if (Counter < Cycle) return false;
    // Once due, the wait restarts even if the buffer proves too small, so a failed check costs a
    // whole new cycle.
    ResetCycle();
    return Buffer >= static_cast<double>(static_cast<unsigned int>(Top * bet));
}

int ChanceCycle::ExecCounter_CheckCycle(int) {
    ResetCycle();
    // The whole buffer is paid out and its fraction dropped: 345.7 returns 345 and leaves 0.
    int value = static_cast<int>(Buffer);
    Buffer = 0;
    ResetTop();
    return value;
}

bool ChanceMgr::init() {
    SetName("ChanceMgr");
    setNewData();
    load();
    return true;
}

void ChanceMgr::AddItemBufferCounter(int) { ++itemCycle_.Counter; }

bool ChanceMgr::CheckItemBuffer(int bet) { return itemCycle_.CheckCounter_CheckCycle(bet); }

int ChanceMgr::ExecItemBuffer(int bet) {
    int value = itemCycle_.ExecCounter_CheckCycle(bet);
    // What the item buffer pays is added to the running balance here, so callers must not add it
    // again.
    if (value > 0) NegtiveBuffer += value;
    return value;
}

// Each successful call spends one unit and tops up the item buffer for this bet; true means a unit
// was spent, not that the buffer rose.
bool ChanceMgr::Check_DedicateBuffer(int bet) {
    if (DedicateBuffer == 0) return false;
    --DedicateBuffer;
    itemCycle_.FullBuffer(bet);
    return true;
}

// The result is held within 10 to 25: 0 plus 3 gives 10, 12 plus 5 gives 17, 20 plus 10 gives 25.
void ChanceMgr::Add_DedicateBuffer(int amount, int) {
    unsigned int sum = static_cast<unsigned int>(DedicateBuffer) + static_cast<unsigned int>(amount);
    if (sum <= 9)
        DedicateBuffer = 10;
    else if (sum > 25)
        DedicateBuffer = 25;
    else
        DedicateBuffer = static_cast<int>(sum);
}

void ChanceMgr::FullBuffer(int bet) { itemCycle_.FullBuffer(bet); }

void ChanceMgr::AddBounsBufferCounter(int bet) {
    int paid = bonusCycle_.AddCounter_CheckCycle(bet);
    if (paid > 0) {
        AddNegtiveBuffer(paid);
        Notify(0, std::to_string(paid));
    }
}

void ChanceMgr::AddNegtiveBuffer(double amount) { NegtiveBuffer += amount; }

void ChanceMgr::setNewData() {
    itemCycle_.Buffer = 200.0;
    bonusCycle_.Buffer = 0;
    NegtiveBuffer = 0;
    DedicateBuffer = 0;
    NextLevel = 0;
    itemCycle_.ResetTop();
    itemCycle_.ResetCycle();
    bonusCycle_.ResetTop();
    bonusCycle_.ResetCycle();
}

void ChanceMgr::save() { GameSaves::SaveAll(); }

// The keys must match those load reads, or a value silently returns to its fresh one.
void ChanceMgr::WriteDocument(rapidjson::Document& doc) {
    doc.SetObject();
    auto& a = doc.GetAllocator();
    doc.AddMember("ItemBuffer", itemCycle_.Buffer, a);
    doc.AddMember("BounsBuffer", bonusCycle_.Buffer, a);
    doc.AddMember("NegtiveBuffer", NegtiveBuffer, a);
    doc.AddMember("DedicateBuffer", DedicateBuffer, a);
    doc.AddMember("NextLevel", NextLevel, a);
}

void ChanceMgr::load() {
    // Fresh values go in first, so an early return below still leaves a complete state.
    setNewData();
    rapidjson::Document doc;
    // A member of a type we never write makes the file not ours: SaveFile keeps it aside.
    auto typed = [](const rapidjson::Document& d, std::string& why) {
        // The flag marks members that must be whole numbers.
        static const std::pair<const char*, bool> kMembers[] = {{"ItemBuffer", false},
                                                                {"BounsBuffer", false},
                                                                {"NegtiveBuffer", false},
                                                                {"DedicateBuffer", true},
                                                                {"NextLevel", true}};
        for (const auto& [key, whole] : kMembers) {
            auto it = d.FindMember(key);
            // An absent member passes.
            if (it != d.MemberEnd() && !(whole ? it->value.IsInt() : it->value.IsNumber())) {
                why = std::string("member \"") + key + "\" is not " + (whole ? "a whole number" : "a number");
                return false;
            }
        }
        return true;
    };
    if (SaveFile::Load(kSaveFileName, doc, typed) != SaveFile::LoadResult::Loaded) return;  // SaveFile logged it
    // A member of a value play cannot reach keeps its fresh value.
    auto outOfRange = [](const char* key) {
        eng::log("odds value out of range: %s; the fresh value is kept", key);
    };
    auto number = [&](const char* key, double& out, double limit) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsNumber()) return;
        double d = it->value.GetDouble();
        // The negated comparison also rejects NaN, which a plain "greater than" test would let
        // through.
        if (!(std::fabs(d) <= limit)) return outOfRange(key);
        out = d;
    };
    auto integer = [&](const char* key, int& out, int low, int high) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd() || !it->value.IsInt()) return;
        if (it->value.GetInt() < low || it->value.GetInt() > high) return outOfRange(key);
        out = it->value.GetInt();
    };
    // Each value is judged alone, so one out of range does not discard the others.
    number("ItemBuffer", itemCycle_.Buffer, kMaxBuffer);
    number("BounsBuffer", bonusCycle_.Buffer, kMaxBuffer);
    number("NegtiveBuffer", NegtiveBuffer, kMaxBuffer);
    integer("DedicateBuffer", DedicateBuffer, 0, kMaxDedicateBuffer);
    integer("NextLevel", NextLevel, 0, UserDataMgr::kMaxLevel);
}
