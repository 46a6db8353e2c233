#pragma once
// Behaviour attached to a node by name. It hears its node enter and leave the running scene (also when an
// ancestor does) and is told when it is taken off (removeComponent, or the node is destroyed).
#include <string>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class NodeComponent : public Ref {
public:
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    // The node it is attached to; null when detached.
    Node* getOwner() const { return owner_; }

    // What kind of component it is, for a lookup without a cast: each kind that wants one has its own
    // address; null for the rest.
    const void* kind() const { return kind_; }

    virtual void onAdd() {}
    virtual void onRemove() {}
    virtual void onEnter() {}
    virtual void onExit() {}

protected:
    NodeComponent() = default;
    explicit NodeComponent(std::string name, const void* kind = nullptr) : name_(std::move(name)), kind_(kind) {}

private:
    friend class Node;
    std::string name_;
    const void* kind_ = nullptr;
    Node* owner_ = nullptr;
};

}  // namespace eng
