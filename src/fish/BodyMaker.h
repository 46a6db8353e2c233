#pragma once
// What the fish layer asks of whoever gives its fish their physics bodies and collision records. The
// weapons' PhysicsMgr is the one maker (it builds the shots' bodies too); the sea knows only this much of it.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {
class Node;
class PhysicsBody;
}  // namespace eng

class BodyMaker : public eng::Ref {
public:
    enum CreateType { CREATE_BULLET = 0, CREATE_FISH = 1, CREATE_NET = 2 };

    virtual eng::PhysicsBody* Create(int kind, eng::Node* node, const eng::Size& size, int type, int id) = 0;
    virtual void Destory(eng::Node* node) = 0;
};
