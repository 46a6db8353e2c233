/*
 * Draws a quad as triangles (0, 1, 2) and (2, 1, 3), which share the bottom-right to top-left
 * diagonal.
 */
#include "engine/render/Renderer.h"

namespace eng {

void Renderer::addQuad(const TrianglesCommand& base, const Vertex quad[4]) {
    static const uint16_t kIndices[6] = {0, 1, 2, 2, 1, 3};
    TrianglesCommand cmd = base;
    cmd.vertices = quad;
    cmd.vertexCount = 4;
    cmd.indices = kIndices;
    cmd.indexCount = 6;
    addTriangles(cmd);
}

}  // namespace eng
