#pragma once
// A renderer without GL: it orders each frame's commands as the GL backend does (DrawOrder), counts
// the draw calls as the GL backend groups them (equal texture, program, blend and uniforms, joined across
// commands they do not overlap: BatchPlanner) and the triangles, and keeps the last frame's commands (with
// copied vertices) for tests to inspect.
#include <vector>

#include "engine/render/BatchPlanner.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/Renderer.h"

namespace eng {

class HeadlessRenderer : public Renderer {
public:
    struct Recorded {
        TrianglesCommand command;  // vertices/indices point into the vectors below
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        bool isStencil = false;
        StencilCommand stencil;
        BatchPlanner::Command planned;  // where it draws, for the grouping into draw calls
    };

    // Commands wholly outside it count as not drawn, as the GL backend skips them (none before it is set).
    void setVisibleSize(const Size& size) override { visible_ = size; }
    void beginFrame(const Color4F& clear) override;
    void addTriangles(const TrianglesCommand& cmd) override;
    void addStencil(const StencilCommand& cmd) override;
    void endFrame() override;
    int getDrawCalls() const override { return drawCalls_; }
    int getTriangleCount() const override { return triangles_; }

    // The last finished frame in z order (the order the picture follows; the GL backend may draw commands
    // that do not overlap in another). Texture, program and uniform pointers are the nodes' and may dangle
    // once those go.
    const std::vector<Recorded>& getLastFrame() const { return last_; }
    const Color4F& getClearColor() const { return clear_; }
    int getFramesRendered() const { return frames_; }
    // Set to false to skip copying commands (benchmarks).
    void setRecording(bool on) { recording_ = on; }

private:
    // The next record to fill: one from spare_ (keeping its vertex and index capacity) or a new one.
    Recorded& nextRecord();

    std::vector<Recorded> current_, last_, sorted_;
    // Records of earlier frames kept for their buffers, so that a steady frame allocates nothing.
    std::vector<Recorded> spare_;
    std::vector<DrawOrder::Key> orderKeys_;
    std::vector<BatchPlanner::Command> planned_;
    BatchPlanner planner_;
    std::vector<size_t> order_;
    DrawOrder drawOrder_;
    Color4F clear_;
    Size visible_;
    int drawCalls_ = 0, triangles_ = 0, frames_ = 0;
    bool recording_ = true;
};

}  // namespace eng
