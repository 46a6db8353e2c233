#pragma once
// What nodes draw with. A frame is a list of commands that the backend sorts by global z-order (stable)
// and then executes; the GL backend draws them, the headless backend only counts them.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Texture2D;
class ShaderProgram;

// One vertex in world (design) units, y up.
struct Vertex {
    float x = 0, y = 0;
    Color4B color;
    float u = 0, v = 0;
};

struct BlendFunc {
    // GL blend factors (GL_ONE, GL_ONE_MINUS_SRC_ALPHA, ...), kept as plain numbers so that nodes need no GL.
    uint32_t src = 1, dst = 0x0303;
    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
    static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
    static const BlendFunc DISABLE;                  // ONE, ZERO
};
inline const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{1, 0x0303};
inline const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{0x0302, 0x0303};
inline const BlendFunc BlendFunc::ADDITIVE{0x0302, 1};
inline const BlendFunc BlendFunc::DISABLE{1, 0};

// Values for a program's own uniforms, set per node (the engine sets the projection, sampler and time).
using UniformValues = std::unordered_map<std::string, std::vector<float>>;

// Triangles with one texture, program and blend function. The vertices are copied when queued.
struct TrianglesCommand {
    Texture2D* texture = nullptr;      // null: untextured (colour only)
    ShaderProgram* program = nullptr;  // null: the default textured / colour program
    const UniformValues* uniforms = nullptr;
    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED;
    float globalZOrder = 0;
    const Vertex* vertices = nullptr;
    int vertexCount = 0;
    const uint16_t* indices = nullptr;
    int indexCount = 0;
};

// Stencil steps of a clipping node: write the stencil shape, then draw the clipped content, then end.
enum class StencilOp { BeginWrite, BeginTest, End };
struct StencilCommand {
    StencilOp op = StencilOp::BeginWrite;
    float alphaThreshold = 1;  // stencil pixels with alpha at or below this are dropped (1 = keep all)
    bool inverted = false;     // draw content outside the stencil shape instead of inside
    float globalZOrder = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // The frame about to be drawn lasts dt seconds: advances the shaders' clock (u_time) where there is one.
    virtual void advanceClock(float dt) { (void)dt; }
    // The design-unit rectangle (0, 0)-(size) the frame shows; a backend that maps its own viewport
    // may ignore it.
    virtual void setVisibleSize(const Size& size) { (void)size; }
    virtual void beginFrame(const Color4F& clear) = 0;
    virtual void addTriangles(const TrianglesCommand& cmd) = 0;
    virtual void addStencil(const StencilCommand& cmd) = 0;
    // Sorts and executes what was queued.
    virtual void endFrame() = 0;

    // Figures of the last finished frame.
    virtual int getDrawCalls() const = 0;
    virtual int getTriangleCount() const = 0;

    // Helper: two triangles for a quad given bottom-left, bottom-right, top-left, top-right.
    void addQuad(const TrianglesCommand& base, const Vertex quad[4]);
};

}  // namespace eng
