#pragma once
// Draws its children only where its stencil node draws (or, inverted, only where it does not). The
// stencil is drawn into the stencil buffer with the node's transform and not shown; pixels of it with
// alpha at or below the alpha threshold do not count (1 = every pixel it covers counts).
// The clip and everything it draws sort at the clipping node's global z-order; a child's own global
// z-order orders it only among the clipped content.
#include "engine/scene/Node.h"

namespace eng {

class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    // The node keeps the stencil (it is not a child: it has no parent and is not shown).
    static RefPtr<ClippingNode> create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0..1.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // Without a stencil the children draw unclipped.
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

protected:
    ClippingNode() = default;

    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace eng
