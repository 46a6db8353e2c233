/*
 * Folds the game's state into one 64-bit number, so that a recorded and a replayed run can be
 * compared by a single value. Compute feeds the parts into one Hasher in a fixed order; adding,
 * dropping or reordering a field changes the result, and recordings made before no longer match.
 * It reads the managers only where an instance exists already. Recorder and player call it in the
 * middle of a run, so it has to leave the game as it found it.
 */
#include "app/StateHash.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "economy/ChanceMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "items/ItemMgr.h"

namespace {

// FNV-1a, 64 bits.
class Hasher {
public:
    void bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        // XOR first and multiplication second is what sets FNV-1a apart from FNV-1; the product
        // wraps modulo 2^64.
        for (size_t i = 0; i < n; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
    }
    template <typename T>
    void value(T v) {
        // The bytes go in as they lie in memory, so T must be a plain value without padding. Its
        // size counts: an int 1 and an int64_t 1 hash differently, as do 0.0f and -0.0f.
        bytes(&v, sizeof v);
    }
    void text(const std::string& s) {
        // The length keeps neighbouring texts apart: without it "ab", "c" and "a", "bc" would feed
        // the same bytes.
        value<uint64_t>(s.size());
        bytes(s.data(), s.size());
    }
    uint64_t result() const { return h_; }

private:
    uint64_t h_ = 0xcbf29ce484222325ULL;
};

void hashNode(Hasher& h, const eng::Node* node, int depth) {
    h.text(node->getName());
    h.value(node->getTag());
    h.value(node->getLocalZOrder());
    h.value(node->getPositionX());
    h.value(node->getPositionY());
    h.value(node->getRotation());
    h.value(node->getScaleX());
    h.value(node->getScaleY());
    h.value(node->isVisible());
    const auto& children = node->getChildren();
    // The child count fixes the shape of the tree, so a node's child and its sibling cannot be
    // taken for one another.
    h.value<uint64_t>(children.size());
    // This bounds the recursion: the scene is depth 0, nodes at depth 256 are still hashed with
    // their child count, and anything below them is left out.
    if (depth < 256)
        for (const auto& child : children) hashNode(h, child.get(), depth + 1);
}

// Hashed field by field and not as one block, so that padding in the struct could not bring stray
// bytes into the hash.
void hashCycle(Hasher& h, const ChanceCycle& c) {
    h.value(c.Buffer);
    h.value(c.Top);
    h.value(c.TopRange);
    h.value(c.TopDefault);
    h.value(c.Cycle);
    h.value(c.CycleRange);
    h.value(c.CycleDefault);
    h.value(c.Counter);
}

}  // namespace

uint64_t StateHash::Compute() {
    Hasher h;
    eng::Director* director = eng::Director::getInstance();
    h.value<uint64_t>(director->getTotalFrames());

    // The generator's 48-bit state, read without drawing: seed48 hands back the old state, which is put back.
    unsigned short probe[3] = {0, 0, 0};
    unsigned short state[3];
    // The copy has to come before the second call, because seed48 returns a pointer to a buffer of
    // the library's that each call overwrites.
    std::memcpy(state, seed48(probe), sizeof state);
    seed48(state);
    h.bytes(state, sizeof state);

    if (UserDataMgr::HasInstance()) {
        UserDataMgr* u = UserDataMgr::GetInstance();
        int ints[] = {u->getGold(),     u->getLevel(),           u->getExp(),
                      u->getPoint(),    u->getPlayerNextLvExp(), u->getDailySignInCount(),
                      u->getPayTimes(), u->getCurrentLevel()};
        h.bytes(ints, sizeof ints);
        h.value(u->getLastPayGiftTimes());
        h.value(u->getLastPayVIPGiftTimes());
        h.value(u->getLastPayBestGiftTimes());
        h.value(u->getNextGetFreeGoldTime());
        h.value(u->getLastGetSignInRewardTime());
        h.value(u->getLastSpecialPay_Time());
        h.value(u->getSkill_Pause_UseCDTime());
        h.value(u->getSkill_Lock_UseCDTime());
        h.value(u->getSkill_Fast_UseCDTime());
    } else {
        h.text("no player record");
    }
    if (ItemMgr::HasInstance()) {
        rapidjson::Document items;
        items.SetObject();
        // The items count as JSON text, so the order in which WriteOwnItems adds them matters: the
        // same items written in another order give another hash.
        ItemMgr::GetInstance()->WriteOwnItems(items);
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        items.Accept(writer);
        h.text(buffer.GetString());
    }
    if (ChanceMgr::HasInstance()) {
        ChanceMgr* c = ChanceMgr::GetInstance();
        hashCycle(h, c->getItemCycle());
        hashCycle(h, c->getBonusCycle());
        h.value(c->getNegtiveBuffer());
        h.value(c->getDedicateBuffer());
        h.value(c->getNextLevel());
    } else {
        h.text("no odds engine");
    }
    if (eng::Scene* scene = director->getRunningScene()) {
        hashNode(h, scene, 0);
    } else {
        h.text("no scene");
    }
    return h.result();
}

std::string StateHash::ToHex(uint64_t hash) {
    // Sixteen digits and the closing zero. Leading zeros are kept, so 255 becomes 00000000000000ff
    // and hashes can be compared as text.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
