#pragma once
// A full-screen group of nodes (content size = visible size, anchor 0,0).
#include "engine/scene/Node.h"

namespace eng {

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace eng
