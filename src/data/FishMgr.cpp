/*
 * Turns a fixed table into fish records at construction, then serves them by id or by random draw.
 * The constructor feeds each row through AddFish, which stores the record and files its id in the
 * band lists. A band draw picks an id from its list and looks the record up again, so lookups and
 * draws share one map.
 */
#include "data/FishMgr.h"

#include <cstdlib>

namespace {

struct FishRow {
    const char* frameName;
    const char* name;
    uint16_t odds;
    float onHitSpeed, swimSpeed, scale;
};

// In id order 0..18.
const FishRow kFishRows[] = {
    {"g_0001.png", "小綠魚", 2, 1.5f, 450, 1},        {"y_0001.png", "小黃魚", 2, 1.5f, 500, 1},
    {"r_0001.png", "小紅魚", 2, 1.5f, 600, 1},        {"bf_0001.png", "蝶魚", 3, 1.5f, 350, 1},
    {"tb_0001.png", "熱帶鯛魚", 3, 1.5f, 200, 1},     {"c_0001.png", "小丑魚", 7, 1, 250, 1},
    {"f_0001.png", "比目魚", 10, 0.15f, 200, 1},      {"j_0001.png", "水母", 20, 0.15f, 150, 1},
    {"p_0001.png", "河豚", 30, 0.15f, 180, 1},        {"li_0001.png", "獅子魚", 40, 0.15f, 180, 1},
    {"ha_0001.png", "棘茄魚", 50, 0.15f, 150, 1},     {"t_0001.png", "海龜", 55, 0.15f, 150, 1},
    {"s_0001.png", "海馬", 60, 0.15f, 200, 1},        {"a_0001.png", "天使魚", 65, 0.15f, 600, 1},
    {"l_0001.png", "燈籠魚", 70, 0.15f, 180, 1},      {"m_0001.png", "蝠魟", 75, 0.15f, 200, 1},
    {"h_0001.png", "榔頭鯊", 100, 0.15f, 200, 1.25f}, {"me_0001.png", "美人魚", 150, 0.15f, 200, 1},
    {"sh_0001.png", "黃金鯊", 300, 0.15f, 200, 1.5f},
};

// Its id is 0, the same as the first real row, so an empty frameName is what tells a miss apart.
const FishData kNoFish{};

}  // namespace

FishMgr::FishMgr() {
    uint16_t id = 0;
    // The id is the row's position, so inserting or reordering rows renumbers the kinds and
    // changes what GetGirlorSasa returns.
    for (const FishRow& r : kFishRows) {
        FishData d;
        d.id = id;
        d.odds = r.odds;
        d.group = id;
        d.sndIdx = 0;
        d.boundWidth = 40;
        d.boundHeight = 20;
        d.onHitSpeed = r.onHitSpeed;
        d.swimSpeed = r.swimSpeed;
        d.swimAnimationSpeed = 0.2f;
        d.scale = r.scale;
        d.frameName = r.frameName;
        d.name = r.name;
        AddFish(id, d);
        ++id;
    }
    // Counted after the loop because the draws use these sizes as modulus; a size still 0 would
    // make drawFrom return the empty row.
    allSize_ = all_.size();
    smallSize_ = small_.size();
    midSize_ = mid_.size();
    bigSize_ = big_.size();
    megaSize_ = mega_.size();
}

void FishMgr::AddFish(int id, const FishData& data) {
    fish_.emplace(id, data);  // an id already present keeps its first row, but is listed again
    all_.push_back(id);
    // Upper limits are inclusive and tested in rising order: odds 70 lands in mid_, 75 in big_.
    if (data.odds <= 9)
        small_.push_back(id);
    else if (data.odds <= 70)
        mid_.push_back(id);
    else if (data.odds <= 290)
        big_.push_back(id);
    else
        mega_.push_back(id);
}

FishData FishMgr::drawFrom(const std::vector<int>& band, size_t size) {
    if (size == 0 || band.empty()) return kNoFish;
    // With the three ids 15, 16, 17 in big_, a random 7 gives index 7 % 3 = 1, so kind 16.
    return getFishData(band[static_cast<size_t>(lrand48()) % size]);
}

FishData FishMgr::Getsmall() { return drawFrom(small_, smallSize_); }
FishData FishMgr::Getmid() { return drawFrom(mid_, midSize_); }
FishData FishMgr::Getbig() { return drawFrom(big_, bigSize_); }
FishData FishMgr::Getmega() { return drawFrom(mega_, megaSize_); }

FishData FishMgr::GetGirlorSasa() { return getFishData(lrand48() % 2 == 0 ? 16 : 17); }

const FishData& FishMgr::getFishData(int id) const {
    auto it = fish_.find(id);
    return it == fish_.end() ? kNoFish : it->second;
}
