#pragma once
// The OpenGL backend of Renderer. Needs a current GL 2.1+ or GLES 2+ context with a stencil buffer
// (DesktopWindow makes one). Commands are sorted by global z (stable; a clipping node's commands stay one
// group, DrawOrder.h), consecutive triangles with the same texture, program, blend function and uniforms
// go out as one draw call, and clipping uses the stencil buffer, one bit per nesting level (up to 8).
// A command also joins an earlier batch of its state when it overlaps nothing drawn in between
// (BatchPlanner.h): the picture is the same to the bit, with fewer draw calls. A command wholly outside
// the picture is not drawn.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/BatchPlanner.h"
#include "engine/render/DrawOrder.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLTextureCache.h"
#include "engine/render/Renderer.h"

namespace eng {

class GLRenderer : public Renderer {
public:
    // Loads the GL entry points of the current context and builds the default programs; null (and a log
    // line) when the context cannot serve.
    static std::unique_ptr<GLRenderer> create();
    ~GLRenderer() override;

    // The viewport in pixels and the design-unit rectangle (0, 0)-(visible) it shows.
    void setViewport(int pixelWidth, int pixelHeight, Size visibleDesignSize);
    // The same on part of a larger framebuffer (x, y from its bottom left, pixels); each frame fills the
    // rest with `bars` before the picture is drawn.
    void setViewport(int framebufferWidth, int framebufferHeight, int x, int y, int width, int height,
                     Size visibleDesignSize, const Color4F& bars);
    // Fixed-height policy: the visible width follows the aspect ratio of the pixels.
    static Size fixedHeightVisibleSize(int pixelWidth, int pixelHeight, float designHeight);
    Size getVisibleSize() const { return visible_; }
    int getViewportWidth() const { return viewportW_; }
    int getViewportHeight() const { return viewportH_; }

    // Seconds given to shaders as u_time.
    void setTime(float seconds) {
        time_ = seconds;
        clock_ = seconds;
    }
    void advanceClock(float dt) override {
        clock_ += dt;
        time_ = static_cast<float>(clock_);
    }
    float getTime() const { return time_; }
    // Off: one draw call per command (the baseline the benchmark compares against).
    void setBatching(bool on) { batching_ = on; }
    bool isBatching() const { return batching_; }
    // Off: only neighbours in the draw order share a draw call (nothing is drawn out of its order).
    void setReordering(bool on) { reordering_ = on; }
    bool isReordering() const { return reordering_; }

    void beginFrame(const Color4F& clear) override;
    void addTriangles(const TrianglesCommand& cmd) override;
    void addStencil(const StencilCommand& cmd) override;
    void endFrame() override;
    int getDrawCalls() const override { return drawCalls_; }
    int getTriangleCount() const override { return triangles_; }

    // One draw call (or stencil step) of the last frame, for finding what splits the batches.
    struct DrawCallTrace {
        bool stencil = false;
        StencilOp stencilOp = StencilOp::BeginWrite;
        bool stencilShape = false;  // drawn into the stencil only
        std::string texture;        // the picture's path; "(white)" untextured, "(unnamed)" without a path
        std::string program;
        BlendFunc blend;
        int commands = 0, triangles = 0;
        bool quads = false;           // nothing but quads (triangles / 2 of them)
        float z = 0;                  // global z of the call's first command
        BatchPlanner::Bounds bounds;  // of everything it draws, design units
    };
    // Off by default; on when REEFSHOT_DRAW_TRACE is set, which also logs every frame's list.
    void setTracing(bool on) { tracing_ = on; }
    bool isTracing() const { return tracing_; }
    const std::vector<DrawCallTrace>& getLastFrameTrace() const { return trace_; }
    // The last frame's list, one line per draw call or stencil step.
    std::string describeLastFrame() const;

    // Waits until the GPU has finished the frame (benchmarks).
    void finish() { gl_.Finish(); }
    const char* glVersion() const;
    const char* glRendererName() const;
    bool isGLES() const { return gles_; }
    int liveTextureCount() const { return textures_->liveTextureCount(); }

private:
    GLRenderer() = default;
    struct Queued {
        bool stencil = false;
        StencilCommand stencilCmd;
        Texture2D* texture = nullptr;
        ShaderProgram* program = nullptr;
        int uniforms = -1;  // index into uniformCopies_
        BlendFunc blend;
        float z = 0;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool quads = false;             // quads drawn with the standard indices (none queued for them)
        BatchPlanner::Command planned;  // where it draws, for the grouping into draw calls
    };
    struct Batch {
        bool stencil = false;
        StencilCommand stencilCmd;
        bool stencilShape = false;  // drawn into the stencil only
        Texture2D* texture = nullptr;
        ShaderProgram* program = nullptr;
        int uniforms = -1;
        BlendFunc blend;
        uint32_t baseVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        bool quads = true;  // nothing but quads so far: drawn with the fixed quad index buffer
        uint32_t commands = 0;
        float z = 0;
        BatchPlanner::Bounds bounds;
    };
    // The larger side of one pixel in design units.
    float pixelInDesignUnits() const {
        return std::max(visible_.width / static_cast<float>(viewportW_),
                        visible_.height / static_cast<float>(viewportH_));
    }
    // Whether the commands at draw positions a and b may share a draw call.
    bool sameState(size_t a, size_t b) const;
    void recordTrace();
    void enqueue(const Queued& q, const BatchPlanner::Command& plan);
    // The fixed quad index buffer holds at least this many quads.
    void ensureQuadIndices(uint32_t quads);
    void executeStencil(const StencilCommand& cmd);
    void applyStencilTest();
    void setUniforms(GLProgram& p, int uniformsIndex, bool stencilShape);

    gl::Functions gl_;
    bool gles_ = false;
    std::unique_ptr<GLTextureCache> textures_;
    std::unique_ptr<GLProgramCache> programs_;
    gl::GLuint vbo_ = 0, ibo_ = 0, vao_ = 0;
    gl::GLuint quadIbo_ = 0;
    uint32_t quadIboQuads_ = 0;
    int viewportW_ = kDefaultDesignWidth, viewportH_ = kDefaultDesignHeight;
    int viewportX_ = 0, viewportY_ = 0;
    int framebufferW_ = kDefaultDesignWidth, framebufferH_ = kDefaultDesignHeight;
    Color4F bars_{0, 0, 0, 1};
    Size visible_{kDefaultDesignWidth, kDefaultDesignHeight};
    float mvp_[16] = {};
    float time_ = 0;
    double clock_ = 0;  // summed in double so that long runs keep their precision
    bool batching_ = true;
    bool reordering_ = true;
    bool tracing_ = false, logTrace_ = false;
    std::vector<DrawCallTrace> trace_;
    bool inFrame_ = false;
    uint64_t frame_ = 0;
    int stencilBits_ = 0;

    std::vector<Queued> queue_;
    std::vector<BatchPlanner::Command> queuedPlans_;  // where each queued command draws, beside it
    bool inZOrder_ = true;                            // queued with non-decreasing z: no sort needed
    std::vector<Vertex> vertices_;
    std::vector<uint16_t> indices_;
    std::vector<UniformValues> uniformCopies_;
    std::unordered_map<const UniformValues*, int> uniformIndex_;
    // Frame-sized arrays in draw order (the vertices only when the queue had to be sorted).
    std::vector<Vertex> drawVertices_;
    std::vector<uint16_t> drawIndices_;
    std::vector<size_t> order_;
    std::vector<DrawOrder::Key> orderKeys_;
    DrawOrder drawOrder_;
    // Per draw position: the program it draws with and whether it writes a stencil shape.
    std::vector<ShaderProgram*> drawPrograms_;
    std::vector<bool> drawShapes_;
    std::vector<BatchPlanner::Command> planned_;  // the plans in draw order, when the queue was sorted
    BatchPlanner planner_;
    std::vector<Batch> batches_;

    // Clipping levels: whether each one is inverted.
    std::vector<bool> stencilLevels_;
    bool writingStencil_ = false;
    float alphaThreshold_ = 1;
    bool stencilOverflowLogged_ = false;
    int overflowDepth_ = 0;

    int drawCalls_ = 0, triangles_ = 0;
    int frameDrawCalls_ = 0, frameTriangles_ = 0;
};

}  // namespace eng
