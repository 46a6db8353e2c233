#pragma once
// The catalogue of the 19 fish kinds, sorted into four odds bands, drawn from at random by the spawner.
#include <map>
#include <vector>

#include "data/FishData.h"

class FishMgr {
public:
    // Builds the catalogue.
    FishMgr();

    // An id already present keeps its first row; the id is listed again, in the band of `data`.
    void AddFish(int id, const FishData& data);

    // A uniformly drawn kind of the band: small odds <= 9, mid 10..70, big 71..290, mega > 290.
    FishData Getsmall();
    FishData Getmid();
    FishData Getbig();
    FishData Getmega();
    // Kind 16 or 17 by the parity of one draw.
    FishData GetGirlorSasa();

    // The row of a kind; an empty row for an unknown id.
    const FishData& getFishData(int id) const;
    const std::map<int, FishData>& getFishDataMap() const { return fish_; }
    const std::vector<int>& getAllList() const { return all_; }
    const std::vector<int>& getSmallList() const { return small_; }
    const std::vector<int>& getMidList() const { return mid_; }
    const std::vector<int>& getBigList() const { return big_; }
    const std::vector<int>& getMegaList() const { return mega_; }

private:
    FishData drawFrom(const std::vector<int>& band, size_t size);

    std::map<int, FishData> fish_;
    std::vector<int> all_, small_, mid_, big_, mega_;
    size_t allSize_ = 0, smallSize_ = 0, midSize_ = 0, bigSize_ = 0, megaSize_ = 0;
};
