/*
 * Collects textured quads in node space and turns them into triangle commands at draw time. A
 * subclass sets the texture and fills the list through addQuad or addQuadVertices; draw passes
 * that list to drawQuads, which can also be given other vertices and another texture. The stored
 * quads stay untransformed, so moving the node needs no rebuild: world positions and tint are
 * worked out on each draw in scratch buffers.
 */
#include "engine/scene/QuadListNode.h"

#include <algorithm>

#include "engine/scene/Sprite.h"

namespace eng {

void QuadListNode::setQuadTexture(Texture2D* texture) {
    texture_ = texture;
    // A blend function picked through setBlendFunc survives texture changes.
    if (!blendSet_)
        blend_ = (!texture || texture->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                                : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

// Set the texture before adding quads: uv are fractions of its pixel size, and a later texture
// change does not recompute those already stored.
void QuadListNode::addQuad(const Rect& r, const Rect& textureRect, bool rotated) {
    Vertex q[4];
    q[0].x = r.getMinX(), q[0].y = r.getMinY();
    q[1].x = r.getMaxX(), q[1].y = r.getMinY();
    q[2].x = r.getMinX(), q[2].y = r.getMaxY();
    q[3].x = r.getMaxX(), q[3].y = r.getMaxY();
    if (texture_)
        textureCoordsForRect(textureRect, rotated, static_cast<float>(texture_->getPixelsWide()),
                             static_cast<float>(texture_->getPixelsHigh()), q);
    addQuadVertices(q);
}

void QuadListNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t) {
    drawQuads(renderer, nodeToWorld, texture_.get(), vertices_);
}

void QuadListNode::drawQuads(Renderer& renderer, const AffineTransform& nodeToWorld, Texture2D* texture,
                             const std::vector<Vertex>& vertices) {
    if (vertices.empty() || !texture) return;
    // 16-bit indices: at most 16384 quads per command.
    const size_t maxQuads = 65536 / 4;
    Color4B tint = vertexColor(getDisplayedColor(), getDisplayedOpacity(), texture->hasPremultipliedAlpha());
    // The renderer copies what it is given, so one scratch buffer serves every call.
    world_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        world_[i] = vertices[i];
        Vec2 p = nodeToWorld.apply(Vec2(vertices[i].x, vertices[i].y));
        world_[i].x = p.x;
        world_[i].y = p.y;
        if (tintWithNodeColor_) world_[i].color = tint;
    }
    size_t quads = vertices.size() / 4;
    TrianglesCommand cmd;
    cmd.texture = texture;
    cmd.program = getShaderProgram();
    cmd.uniforms = &getUniforms();
    cmd.blend = blend_;
    cmd.globalZOrder = getGlobalZOrder();
    // Each batch counts its indices from 0 again over its own slice of world_, so they stay within
    // 65535: 20000 quads go out as 16384 and then 3616.
    for (size_t first = 0; first < quads; first += maxQuads) {
        size_t n = std::min(maxQuads, quads - first);
        indices_.resize(n * 6);
        for (size_t q = 0; q < n; ++q) {
            uint16_t b = static_cast<uint16_t>(q * 4);
            uint16_t* ix = &indices_[q * 6];
            // Corners 0-1-2 and 2-1-3 share the diagonal and wind the same way.
            ix[0] = b, ix[1] = static_cast<uint16_t>(b + 1), ix[2] = static_cast<uint16_t>(b + 2);
            ix[3] = static_cast<uint16_t>(b + 2), ix[4] = static_cast<uint16_t>(b + 1),
            ix[5] = static_cast<uint16_t>(b + 3);
        }
        cmd.vertices = &world_[first * 4];
        cmd.vertexCount = static_cast<int>(n * 4);
        cmd.indices = indices_.data();
        cmd.indexCount = static_cast<int>(n * 6);
        renderer.addTriangles(cmd);
    }
}

}  // namespace eng
