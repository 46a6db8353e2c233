#pragma once
// The root of what the Director runs: as big as the visible area, anchored at its bottom-left corner.
#include "engine/scene/Node.h"

namespace eng {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
    // True for scenes that play a change between two others (the Director drops input meanwhile).
    virtual bool isTransition() const { return false; }

protected:
    Scene() = default;
};

}  // namespace eng
