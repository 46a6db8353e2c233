#pragma once
// The scripted fish formations of the data book. Coordinates are design units already multiplied by the
// screen scale (visible width / design width) when the data book was built.
#include <utility>
#include <vector>

#include "engine/base/Types.h"

// One cubic Bezier segment ending at endPoint. The first way point of a path only gives the start.
struct WayPointData {
    eng::Vec2 firstControlPoint;
    eng::Vec2 secondControlPoint;
    eng::Vec2 endPoint;
    WayPointData() = default;
    WayPointData(eng::Vec2 end, eng::Vec2 control1, eng::Vec2 control2)
        : firstControlPoint(control1), secondControlPoint(control2), endPoint(end) {}
};

// A follower's offset from the leader.
struct FollowFishData {
    float x = 0;
    float y = 0;
};

// A leader fish with followers.
struct DataDefineGroupData {
    std::vector<FollowFishData> followList;
    std::vector<int> fishIds;
    std::vector<WayPointData> wayPoints;
    int speed = 0;  // pixels per second
    float offsetMax = 0;
    float offsetMin = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    DataDefineGroupData() = default;
    DataDefineGroupData(std::vector<FollowFishData> follow, std::vector<int> ids, std::vector<WayPointData> points,
                        int speed, float offsetMax, float offsetMin, bool mirrorX, bool mirrorY)
        : followList(std::move(follow)),
          fishIds(std::move(ids)),
          wayPoints(std::move(points)),
          speed(speed),
          offsetMax(offsetMax),
          offsetMin(offsetMin),
          mirrorX(mirrorX),
          mirrorY(mirrorY) {}
};

// A file of count + 1 identical fish on one path.
struct ChainsGroupData {
    std::vector<int> fishIds;
    std::vector<WayPointData> wayPoints;
    float interval = 0;  // seconds between two fish
    int speed = 0;       // pixels per second
    float offsetMax = 0;
    float offsetMin = 0;
    bool mirrorX = false;
    bool mirrorY = false;
    int count = 0;
    ChainsGroupData() = default;
    ChainsGroupData(int count, float interval, std::vector<int> ids, std::vector<WayPointData> points, int speed,
                    float offsetMax, float offsetMin, bool mirrorX, bool mirrorY)
        : fishIds(std::move(ids)),
          wayPoints(std::move(points)),
          interval(interval),
          speed(speed),
          offsetMax(offsetMax),
          offsetMin(offsetMin),
          mirrorX(mirrorX),
          mirrorY(mirrorY),
          count(count) {}
};
