/*
 * Clips children by wrapping the normal visit in stencil commands: BeginWrite, the stencil's own
 * drawing, BeginTest, the usual content, End. The stencil is not a child, so lifecycle calls are
 * passed to it by hand, after the node when entering and before it when leaving or cleaning up.
 */
#include "engine/scene/ClippingNode.h"

namespace eng {

RefPtr<ClippingNode> ClippingNode::create() { return create(nullptr); }

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    RefPtr<ClippingNode> c(new ClippingNode());
    if (!c->init()) return nullptr;
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_.get()) return;
    // Keeps the old stencil alive until its onExit has run, as the assignment below may drop the
    // last other reference.
    RefPtr<Node> old = stencil_;
    stencil_ = stencil;
    // A stencil set before the node runs gets its onEnter later, from ClippingNode::onEnter.
    if (isRunning()) {
        if (old) old->onExit();
        if (stencil_) stencil_->onEnter();
    }
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!stencil_) {
        Node::visit(renderer, parentToWorld, parentFlags);
        return;
    }
    AffineTransform world = getNodeToParentTransform().then(parentToWorld);
    StencilCommand cmd;
    cmd.alphaThreshold = alphaThreshold_;
    cmd.inverted = inverted_;
    cmd.globalZOrder = getGlobalZOrder();
    cmd.op = StencilOp::BeginWrite;
    renderer.addStencil(cmd);
    // The dirty flag is added on each visit because parentFlags comes from above and cannot say
    // that this node itself moved.
    stencil_->visit(renderer, world, parentFlags | kFlagTransformDirty);
    cmd.op = StencilOp::BeginTest;
    renderer.addStencil(cmd);
    Node::visit(renderer, parentToWorld, parentFlags);
    cmd.op = StencilOp::End;
    renderer.addStencil(cmd);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

}  // namespace eng
