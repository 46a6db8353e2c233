#pragma once
// A node drawn as a list of textured quads of one texture in one command (labels, nine-slice sprites,
// particles). Quads are in node space; the node's colour and opacity tint them unless the subclass
// colours its vertices itself.
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class QuadListNode : public Node {
public:
    Texture2D* getTexture() const { return texture_.get(); }
    void setBlendFunc(const BlendFunc& blend) {
        blend_ = blend;
        blendSet_ = true;
    }
    const BlendFunc& getBlendFunc() const { return blend_; }
    // Four vertices per quad: bottom-left, bottom-right, top-left, top-right (node space).
    const std::vector<Vertex>& getQuadVertices() const { return vertices_; }
    size_t getQuadCount() const { return vertices_.size() / 4; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    QuadListNode() = default;
    void setQuadTexture(Texture2D* texture);
    void clearQuads() { vertices_.clear(); }
    // `rect` in node space; uv from a picture rect of the texture (see textureCoordsForRect).
    void addQuad(const Rect& rect, const Rect& textureRect, bool rotated = false);
    void addQuadVertices(const Vertex quad[4]) { vertices_.insert(vertices_.end(), quad, quad + 4); }
    std::vector<Vertex>& vertices() { return vertices_; }
    // Draws `quads` (node space, four vertices each) with `texture`, tinted and blended like the node's own.
    void drawQuads(Renderer& renderer, const AffineTransform& nodeToWorld, Texture2D* texture,
                   const std::vector<Vertex>& quads);

    bool tintWithNodeColor_ = true;
    RefPtr<Texture2D> texture_;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool blendSet_ = false;

private:
    std::vector<Vertex> vertices_;
    std::vector<Vertex> world_;
    std::vector<uint16_t> indices_;
};

}  // namespace eng
