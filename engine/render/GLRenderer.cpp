/*
 * Collects a frame's triangle and stencil commands and turns them into as few GL draw calls as the
 * planner allows. beginFrame clears the queues and the framebuffer, addTriangles and addStencil
 * copy commands into the queue, and endFrame sorts them, groups them into batches, uploads the
 * geometry and draws. Two sets of indices run through the code: queue positions, and draw
 * positions that order_ maps back to the queue. Nested clipping uses one stencil bit a level,
 * tracked in stencilLevels_ while the batches are executed. The GL context must be current from
 * create() to the destructor.
 */
#include "engine/render/GLRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/shaders/BuiltinShaders.h"

namespace eng {

namespace {
// The highest index in a full batch is 65534. In quads the limit comes to 65535 / 4 = 16383.
constexpr uint32_t kMaxBatchVertices = 65535;  // 16-bit indices (GLES 2 has no 32-bit ones)
// One bit a level, so eight levels fill an 8-bit stencil buffer.
constexpr int kMaxStencilLevels = 8;
// Two triangles of a quad given bottom-left, bottom-right, top-left, top-right (Renderer::addQuad).
constexpr uint16_t kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Whether the triangles are quads one after the other, each drawn with kQuadIndices.
bool isQuadList(const uint16_t* indices, uint32_t indexCount, uint32_t vertexCount) {
    // Four vertices go with six indices: 8 vertices must come with exactly 12. A mesh that fails
    // here can still be drawn, but with its own indices.
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    // Index 7 belongs to the second quad and must be 4 * 1 + kQuadIndices[1] = 5.
    for (uint32_t i = 0; i < indexCount; ++i)
        if (indices[i] != 4 * (i / 6) + kQuadIndices[i % 6]) return false;
    return true;
}

}  // namespace

// Returns null when the context cannot be used. The renderer is on the heap before the caches are
// built because they keep references to its gl_, which must not move afterwards.
std::unique_ptr<GLRenderer> GLRenderer::create() {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    // Comes first, as GetString below is itself one of the loaded pointers.
    if (!r->gl_.load()) return nullptr;
    const char* version = reinterpret_cast<const char*>(r->gl_.GetString(gl::kVersion));
    if (!version) {
        log("render: no current GL context");
        return nullptr;
    }
    // GLES contexts begin their version string with "OpenGL ES". The answer goes to the program
    // cache and decides below whether a vertex array is made.
    r->gles_ = std::strstr(version, "OpenGL ES") != nullptr;
    r->textures_ = std::make_unique<GLTextureCache>(r->gl_);
    r->programs_ = std::make_unique<GLProgramCache>(r->gl_, r->gles_);
    // Both are compiled up front because endFrame falls back on them when a command's own program
    // fails, and has nothing further to fall back on.
    if (!r->programs_->programFor(shaders::positionTextureColor()) ||
        !r->programs_->programFor(shaders::positionTextureColorAlphaTest())) {
        log("render: the built-in shader programs do not compile on %s", version);
        return nullptr;
    }
    r->gl_.GetIntegerv(gl::kStencilBits, &r->stencilBits_);
    // Setting the variable to any value, even an empty one, switches this on. Both flags are
    // needed: tracing_ fills trace_, and logTrace_ prints it at the end of each frame.
    if (std::getenv("REEFSHOT_DRAW_TRACE")) r->tracing_ = r->logTrace_ = true;
    // A core profile refuses to draw without a bound vertex array. One is enough, since the
    // attribute pointers are set again for each draw call.
    if (r->gl_.GenVertexArrays && !r->gles_) {
        r->gl_.GenVertexArrays(1, &r->vao_);
        r->gl_.BindVertexArray(r->vao_);
    }
    r->gl_.GenBuffers(1, &r->vbo_);
    r->gl_.GenBuffers(1, &r->ibo_);
    r->setViewport(kDefaultDesignWidth, kDefaultDesignHeight, Size(kDefaultDesignWidth, kDefaultDesignHeight));
    // Drain errors left by whoever used the context before.
    while (r->gl_.GetError() != gl::kNoError) {
    }
    return r;
}

// The caches go first, while the function table they refer to still exists. The ids are tested
// because create() may drop a renderer before it has made any buffer, and quadIbo_ is made only
// when first needed.
GLRenderer::~GLRenderer() {
    programs_.reset();
    textures_.reset();
    if (vbo_) gl_.DeleteBuffers(1, &vbo_);
    if (ibo_) gl_.DeleteBuffers(1, &ibo_);
    if (quadIbo_) gl_.DeleteBuffers(1, &quadIbo_);
    if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

// Asks the driver on each call, so the context must be current.
const char* GLRenderer::glVersion() const { return reinterpret_cast<const char*>(gl_.GetString(gl::kVersion)); }
const char* GLRenderer::glRendererName() const {
    return reinterpret_cast<const char*>(gl_.GetString(gl::kRendererName));
}

// Keeps the design height and lets the width follow the window's shape: 1920x1080 pixels at height
// 640 give a width of 640 * 1920 / 1080, about 1137.8.
Size GLRenderer::fixedHeightVisibleSize(int pixelWidth, int pixelHeight, float designHeight) {
    // A window with no area would divide by zero, so the default design shape stands in for it.
    if (pixelWidth <= 0 || pixelHeight <= 0)
        return Size(designHeight * kDefaultDesignWidth / kDefaultDesignHeight, designHeight);
    return Size(designHeight * static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight), designHeight);
}

// The picture fills the whole framebuffer, so beginFrame draws no bars; bars_ is passed through to
// keep its colour.
void GLRenderer::setViewport(int pixelWidth, int pixelHeight, Size visible) {
    setViewport(pixelWidth, pixelHeight, 0, 0, pixelWidth, pixelHeight, visible, bars_);
}

// Makes no GL calls: beginFrame applies the rectangle, and mvp_ is uploaded while endFrame draws.
// Call it between frames, or culling and projection within one frame could use different sizes.
void GLRenderer::setViewport(int framebufferWidth, int framebufferHeight, int x, int y, int width, int height,
                             Size visible, const Color4F& bars) {
    framebufferW_ = std::max(1, framebufferWidth);
    framebufferH_ = std::max(1, framebufferHeight);
    viewportX_ = std::max(0, x);
    viewportY_ = std::max(0, y);
    viewportW_ = std::max(1, width);
    viewportH_ = std::max(1, height);
    bars_ = bars;
    visible_ = visible;
    // An empty visible size becomes 1 here, so that the divisions below stay finite.
    float w = visible.width > 0 ? visible.width : 1, h = visible.height > 0 ? visible.height : 1;
    // Orthographic: (0, 0)-(w, h) in design units onto clip space, column-major.
    std::fill(std::begin(mvp_), std::end(mvp_), 0.0f);
    // Together with the -1 translations in elements 12 and 13, x = 0 maps to -1, x = w / 2 to 0
    // and x = w to 1; y works the same way.
    mvp_[0] = 2.0f / w;
    mvp_[5] = 2.0f / h;
    mvp_[10] = -1.0f;
    mvp_[12] = -1.0f;
    mvp_[13] = -1.0f;
    mvp_[15] = 1.0f;
}

void GLRenderer::beginFrame(const Color4F& clear) {
    queue_.clear();
    queuedPlans_.clear();
    vertices_.clear();
    indices_.clear();
    uniformCopies_.clear();
    uniformIndex_.clear();
    inZOrder_ = true;
    // A new frame number makes each program's builtinsFrame out of date, so setUniforms sends the
    // matrix and the time again.
    ++frame_;
    inFrame_ = true;
    frameDrawCalls_ = frameTriangles_ = 0;

    if (vao_) gl_.BindVertexArray(vao_);
    gl_.Disable(gl::kDepthTest);
    gl_.Disable(gl::kCullFace);
    gl_.Disable(gl::kScissorTest);
    gl_.Disable(gl::kStencilTest);
    // The colour and stencil masks also limit Clear, so they are opened before the clears below.
    gl_.ColorMask(1, 1, 1, 1);
    gl_.StencilMask(0xFF);
    // The value also serves the clears in executeStencil, where a level's bit has to start at 0.
    gl_.ClearStencil(0);
    const bool bars = viewportX_ > 0 || viewportY_ > 0 || viewportW_ < framebufferW_ || viewportH_ < framebufferH_;
    if (bars) {
        // The whole window in the bar colour, then the picture's rectangle in the clear colour.
        gl_.Viewport(0, 0, framebufferW_, framebufferH_);
        gl_.ClearColor(bars_.r, bars_.g, bars_.b, bars_.a);
        gl_.Clear(gl::kColorBufferBit | gl::kStencilBufferBit | gl::kDepthBufferBit);
        // Clear ignores the viewport and obeys only the scissor rectangle; without it the second
        // clear would paint over the bars.
        gl_.Enable(gl::kScissorTest);
        gl_.Scissor(viewportX_, viewportY_, viewportW_, viewportH_);
    }
    gl_.Viewport(viewportX_, viewportY_, viewportW_, viewportH_);
    gl_.ClearColor(clear.r, clear.g, clear.b, clear.a);
    gl_.Clear(gl::kColorBufferBit | gl::kStencilBufferBit | gl::kDepthBufferBit);
    if (bars) gl_.Disable(gl::kScissorTest);
}

// Copies the command's vertices and uniforms, and its indices unless they follow the quad pattern.
// Empty or invalid commands are dropped whole, before anything is added to the shared arrays.
void GLRenderer::addTriangles(const TrianglesCommand& cmd) {
    if (cmd.vertexCount <= 0 || cmd.indexCount <= 0 || !cmd.vertices || !cmd.indices) return;
    // The limit is that of a batch, so an accepted command always fits into one.
    if (static_cast<uint32_t>(cmd.vertexCount) > kMaxBatchVertices) {
        log("render: a command of %d vertices is more than one draw call can take", cmd.vertexCount);
        return;
    }
    // Batches share one vertex array, so an index past its own command would pick up another
    // command's vertices.
    for (int i = 0; i < cmd.indexCount; ++i) {
        if (cmd.indices[i] >= cmd.vertexCount) {
            log("render: index %d out of %d vertices; command dropped", cmd.indices[i], cmd.vertexCount);
            return;
        }
    }
    Queued q;
    q.texture = cmd.texture;
    q.program = cmd.program;
    q.blend = cmd.blend;
    q.z = cmd.globalZOrder;
    // Offsets are taken before the vertices are appended, and a command culled below returns
    // before appending, so the arrays and the queue stay in step.
    q.firstVertex = static_cast<uint32_t>(vertices_.size());
    q.vertexCount = static_cast<uint32_t>(cmd.vertexCount);
    q.firstIndex = static_cast<uint32_t>(indices_.size());
    // Cuts off an incomplete last triangle: 8 indices become 6. With fewer than 3 the count is 0,
    // and endFrame skips a batch that has none.
    q.indexCount = static_cast<uint32_t>(cmd.indexCount - cmd.indexCount % 3);
    q.quads = isQuadList(cmd.indices, q.indexCount, q.vertexCount);
    BatchPlanner::Command plan = BatchPlanner::commandFor(cmd.vertices, cmd.vertexCount);
    // Wholly outside the picture it would touch no pixel: not drawn at all.
    if (BatchPlanner::outside(plan.bounds, visible_.width, visible_.height, pixelInDesignUnits())) return;
    if (cmd.uniforms && !cmd.uniforms->empty()) {
        // Commands that point to the same map share one copy, taken at its first use in the frame.
        // The map must therefore keep its values while further commands refer to it.
        auto it = uniformIndex_.find(cmd.uniforms);
        if (it == uniformIndex_.end()) {
            uniformCopies_.push_back(*cmd.uniforms);
            it = uniformIndex_.emplace(cmd.uniforms, static_cast<int>(uniformCopies_.size()) - 1).first;
        }
        q.uniforms = it->second;
    }
    vertices_.insert(vertices_.end(), cmd.vertices, cmd.vertices + cmd.vertexCount);
    // Quads store no indices, as their pattern can be worked out again from the index position
    // alone.
    if (!q.quads) indices_.insert(indices_.end(), cmd.indices, cmd.indices + q.indexCount);
    enqueue(q, plan);
}

// Queued as a barrier with no geometry. It marks where the stencil state changes, and endFrame
// turns it into a batch that runs executeStencil instead of drawing.
void GLRenderer::addStencil(const StencilCommand& cmd) {
    Queued q;
    q.stencil = true;
    q.stencilCmd = cmd;
    q.z = cmd.globalZOrder;
    BatchPlanner::Command barrier;
    barrier.barrier = true;
    enqueue(q, barrier);
}

// Expects q.z to be set. A z that is NaN compares unequal to itself and so forces the sorting
// path.
void GLRenderer::enqueue(const Queued& q, const BatchPlanner::Command& plan) {
    // Commands that come in z order need no sort (a stable sort would leave them as they are).
    if (!(q.z == q.z) || (!queue_.empty() && !(queue_.back().z <= q.z))) inZOrder_ = false;
    // The two lists are parallel: entry i of one describes entry i of the other, so they are only
    // pushed to together.
    queue_.push_back(q);
    queuedPlans_.push_back(plan);
}

// Makes sure that quadIbo_ covers at least this many quads, and leaves it bound if it had to grow.
void GLRenderer::ensureQuadIndices(uint32_t quads) {
    if (quads <= quadIboQuads_) return;
    // Starts at 256 quads and then at least doubles, up to the 16383 a batch can hold. With room
    // for 256, a request for 300 allocates 512.
    quads = std::max(quads, std::min<uint32_t>(std::max<uint32_t>(quadIboQuads_ * 2, 256), kMaxBatchVertices / 4));
    std::vector<uint16_t> indices(static_cast<size_t>(quads) * 6);
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<uint16_t>(4 * (i / 6) + kQuadIndices[i % 6]);
    if (!quadIbo_) gl_.GenBuffers(1, &quadIbo_);
    gl_.BindBuffer(gl::kElementArrayBuffer, quadIbo_);
    gl_.BufferData(gl::kElementArrayBuffer, static_cast<gl::GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                   indices.data(), gl::kStaticDraw);
    quadIboQuads_ = quads;
}

// A pixel passes only if it satisfies all open levels at once. With a normal level 0 and an
// inverted level 1, mask is 3 and ref is 1: inside the first shape and outside the second.
void GLRenderer::applyStencilTest() {
    gl::GLuint mask = 0;
    gl::GLint ref = 0;
    for (size_t i = 0; i < stencilLevels_.size(); ++i) {
        mask |= 1u << i;
        if (!stencilLevels_[i]) ref |= 1 << i;  // inside the shape, unless this level is inverted
    }
    gl_.StencilFunc(gl::kEqual, ref, mask);
    gl_.StencilOp(gl::kKeep, gl::kKeep, gl::kKeep);
}

// Expects BeginWrite, the shape's draws, BeginTest, the content's draws and End, in that order;
// such groups may nest.
void GLRenderer::executeStencil(const StencilCommand& cmd) {
    int maxLevels = std::min(kMaxStencilLevels, stencilBits_);
    switch (cmd.op) {
        case StencilOp::BeginWrite: {
            // Once one level has overflowed, those nested in it are counted as well, even though
            // no bit is taken, so that each End finds its own BeginWrite.
            if (overflowDepth_ > 0 || static_cast<int>(stencilLevels_.size()) >= maxLevels) {
                // Deeper than the stencil buffer holds: draw this level unclipped.
                if (!stencilOverflowLogged_) {
                    if (maxLevels == 0)
                        log("render: no stencil buffer; clipping nodes draw unclipped");
                    else
                        log("render: clipping nested deeper than %d levels is ignored", maxLevels);
                }
                stencilOverflowLogged_ = true;
                ++overflowDepth_;
                return;
            }
            // The list's size before the push is the number of the new level: with two levels
            // open, the bit is 1 << 2 = 4.
            gl::GLuint bit = 1u << stencilLevels_.size();
            stencilLevels_.push_back(cmd.inverted);
            gl_.Enable(gl::kStencilTest);
            gl_.StencilMask(bit);
            gl_.Clear(gl::kStencilBufferBit);  // only this level's bit: the write mask limits the clear
            // No pixel passes, so kReplace in the fail slot writes the bit wherever the shape is
            // drawn. Outer levels are not tested here; applyStencilTest combines them later.
            gl_.StencilFunc(gl::kNever, static_cast<gl::GLint>(bit), bit);
            gl_.StencilOp(gl::kReplace, gl::kKeep, gl::kKeep);
            gl_.ColorMask(0, 0, 0, 0);
            writingStencil_ = true;
            // Kept for setUniforms, which hands it to the program that draws the shape.
            alphaThreshold_ = cmd.alphaThreshold;
            return;
        }
        case StencilOp::BeginTest:
            if (overflowDepth_ > 0 || stencilLevels_.empty()) return;
            writingStencil_ = false;
            gl_.ColorMask(1, 1, 1, 1);
            // The content must not alter the bits it is tested against, nor those of outer levels.
            gl_.StencilMask(0);
            applyStencilTest();
            return;
        case StencilOp::End:
            // With eight levels open and two more nested inside, overflowDepth_ is 2; the first
            // two Ends only lower it, and the third closes a real level.
            if (overflowDepth_ > 0) {
                --overflowDepth_;
                return;
            }
            if (stencilLevels_.empty()) return;
            stencilLevels_.pop_back();
            writingStencil_ = false;
            // BeginWrite switched colour off, and an End without a BeginTest would otherwise leave
            // it off.
            gl_.ColorMask(1, 1, 1, 1);
            gl_.StencilMask(0);
            if (stencilLevels_.empty())
                gl_.Disable(gl::kStencilTest);
            else
                applyStencilTest();
            return;
    }
}

// The program must be in use already, since GL sets uniforms on the current one. An index of -1
// means that the command brought no uniforms.
void GLRenderer::setUniforms(GLProgram& p, int uniformsIndex, bool stencilShape) {
    // The matrix, texture unit and time are the same for a whole frame, so each program gets them
    // once, at its first draw.
    if (p.builtinsFrame != frame_) {
        if (p.mvp >= 0) gl_.UniformMatrix4fv(p.mvp, 1, 0, mvp_);
        if (p.texture >= 0) gl_.Uniform1i(p.texture, 0);
        if (p.time >= 0) {
            if (p.timeIsVec4) {
                // At 3 seconds this gives 0.3, 3, 6 and 12.
                const float t[4] = {time_ / 10, time_, time_ * 2, time_ * 4};
                gl_.Uniform4fv(p.time, 1, t);
            } else {
                gl_.Uniform1f(p.time, time_);
            }
        }
        p.builtinsFrame = frame_;
    }
    // Sent for each shape rather than once a frame, because every BeginWrite may bring its own
    // threshold.
    if (stencilShape && p.alphaThreshold >= 0) {
        // A threshold of 1 or more keeps every pixel of the shape.
        gl_.Uniform1f(p.alphaThreshold, alphaThreshold_ >= 1 ? -1.0f : alphaThreshold_);
    }
    if (uniformsIndex < 0) return;
    for (const auto& [name, values] : uniformCopies_[static_cast<size_t>(uniformsIndex)]) {
        // A name the program does not use is skipped, as is a value with too few components for
        // its type, since GL would read past its end.
        auto it = p.uniforms.find(name);
        if (it == p.uniforms.end() || values.empty()) continue;
        const GLProgram::Uniform& u = it->second;
        size_t n = values.size();
        switch (u.type) {
            case gl::kFloat: gl_.Uniform1fv(u.location, 1, values.data()); break;
            case gl::kFloatVec2:
                if (n >= 2) gl_.Uniform2fv(u.location, 1, values.data());
                break;
            case gl::kFloatVec3:
                if (n >= 3) gl_.Uniform3fv(u.location, 1, values.data());
                break;
            case gl::kFloatVec4:
                if (n >= 4) gl_.Uniform4fv(u.location, 1, values.data());
                break;
            case gl::kFloatMat4:
                if (n >= 16) gl_.UniformMatrix4fv(u.location, 1, 0, values.data());
                break;
            case gl::kInt:
            // Values are stored as floats, so integers and sampler units are cut towards zero: 2.7
            // becomes 2.
            case gl::kSampler2D: gl_.Uniform1i(u.location, static_cast<gl::GLint>(values[0])); break;
            default: break;
        }
    }
}

// Works in stages: find the draw order, settle each command's program, plan the batches, lay out
// their geometry, upload it, then draw. No GL call is made until the batches are complete.
void GLRenderer::endFrame() {
    inFrame_ = false;
    order_.resize(queue_.size());
    if (inZOrder_) {
        for (size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    } else {
        // A clipping node's commands stay one group (DrawOrder.h); queued in z order they already are.
        orderKeys_.resize(queue_.size());
        for (size_t i = 0; i < queue_.size(); ++i)
            orderKeys_[i] = DrawOrder::Key{queue_[i].z, queue_[i].stencil, queue_[i].stencilCmd.op};
        drawOrder_.sort(orderKeys_, order_);
    }

    // Commands without a program draw (and batch) with the standard one, the record the shader cache lists.
    ShaderProgram* standard = shaders::positionTextureColor();

    // What each command draws with, in draw order.
    const size_t n = order_.size();
    // Indexed by draw position, unlike queue_. Entries of stencil commands are not filled in.
    drawPrograms_.resize(n);
    drawShapes_.resize(n);
    // Queued in z order, the plans lie in draw order already.
    if (!inZOrder_) planned_.resize(n);
    // Only a walk in draw order can tell shapes from content: whatever follows a BeginWrite, up to
    // the next stencil command, is part of a shape.
    bool writing = false;
    for (size_t i = 0; i < n; ++i) {
        const Queued& q = queue_[order_[i]];
        if (!inZOrder_) planned_[i] = queuedPlans_[order_[i]];
        if (q.stencil) {
            writing = q.stencilCmd.op == StencilOp::BeginWrite;
            continue;
        }
        // A shape uses the alpha-test program even if its command names another one, so that the
        // threshold decides which pixels count.
        drawPrograms_[i] = writing ? shaders::positionTextureColorAlphaTest() : q.program ? q.program : standard;
        drawShapes_[i] = writing;
    }
    // Beyond one pixel of each other (in design units) two commands share no pixel, whatever the rounding.
    planner_.setMargin(pixelInDesignUnits());
    const std::vector<BatchPlanner::Command>& plans = inZOrder_ ? queuedPlans_ : planned_;
    // Without batching no two commands count as alike and reordering is off, so each command gets
    // its own draw call.
    if (batching_)
        planner_.plan(
            plans, [this](size_t a, size_t b) { return sameState(a, b); }, kMaxBatchVertices, reordering_);
    else
        planner_.plan(
            plans, [](size_t, size_t) { return false; }, kMaxBatchVertices, false);
    // Vertices queued in z order and drawn in that order are laid out already, each batch's one after the other.
    const bool copy = !inZOrder_ || planner_.reordered();

    // The draw calls, laying vertices and indices out in draw order.
    batches_.clear();
    drawVertices_.clear();
    drawIndices_.clear();
    for (size_t k = 0; k < planner_.batchCount(); ++k) {
        const BatchPlanner::Batch& planned = planner_.batches()[k];
        const Queued& head = queue_[order_[planned.commands.front()]];
        batches_.push_back(Batch{});
        Batch& open = batches_.back();
        open.z = head.z;
        open.bounds = planned.bounds;
        if (planned.barrier) {
            open.stencil = true;
            open.stencilCmd = head.stencilCmd;
            continue;
        }
        const size_t first = planned.commands.front();
        open.stencilShape = drawShapes_[first];
        open.texture = head.texture;
        open.program = drawPrograms_[first];
        open.uniforms = head.uniforms;
        open.blend = head.blend;
        // Without a copy the vertices are drawn from where addTriangles put them, so the batch
        // starts at its first command's offset.
        open.baseVertex = copy ? static_cast<uint32_t>(drawVertices_.size()) : head.firstVertex;
        open.firstIndex = static_cast<uint32_t>(drawIndices_.size());
        for (size_t at : planned.commands) {
            const Queued& q = queue_[order_[at]];
            if (copy)
                drawVertices_.insert(drawVertices_.end(), vertices_.begin() + q.firstVertex,
                                     vertices_.begin() + q.firstVertex + q.vertexCount);
            // A batch of nothing but quads draws with the fixed quad indices; other batches get their own.
            if (open.quads && !q.quads) {
                // Writes out the indices that the batch's earlier quads had left implied. Two
                // quads followed by a triangle 0, 1, 2 give 12 quad indices and then 8, 9, 10.
                for (uint32_t i = 0; i < open.indexCount; ++i)
                    drawIndices_.push_back(static_cast<uint16_t>(4 * (i / 6) + kQuadIndices[i % 6]));
                open.quads = false;
            }
            if (!open.quads) {
                // Indices count from the start of the batch. The planner's vertex limit keeps the
                // sum within 16 bits.
                uint16_t offset = static_cast<uint16_t>(open.vertexCount);
                if (q.quads)
                    for (uint32_t i = 0; i < q.indexCount; ++i)
                        drawIndices_.push_back(static_cast<uint16_t>(offset + 4 * (i / 6) + kQuadIndices[i % 6]));
                else
                    for (uint32_t i = 0; i < q.indexCount; ++i)
                        drawIndices_.push_back(static_cast<uint16_t>(indices_[q.firstIndex + i] + offset));
            }
            open.vertexCount += q.vertexCount;
            open.indexCount += q.indexCount;
            ++open.commands;
        }
    }
    if (tracing_) recordTrace();

    const std::vector<Vertex>& drawn = copy ? drawVertices_ : vertices_;
    uint32_t mostQuads = 0;
    for (const Batch& b : batches_)
        if (!b.stencil && b.quads) mostQuads = std::max(mostQuads, b.indexCount / 6);
    // Must come before the draws, as it may create or refill the buffer that quad batches read.
    ensureQuadIndices(mostQuads);
    if (!drawn.empty()) {
        gl_.BindBuffer(gl::kArrayBuffer, vbo_);
        gl_.BufferData(gl::kArrayBuffer, static_cast<gl::GLsizeiptr>(drawn.size() * sizeof(Vertex)), drawn.data(),
                       gl::kStreamDraw);
        if (!drawIndices_.empty()) {
            gl_.BindBuffer(gl::kElementArrayBuffer, ibo_);
            gl_.BufferData(gl::kElementArrayBuffer,
                           static_cast<gl::GLsizeiptr>(drawIndices_.size() * sizeof(uint16_t)),
                           drawIndices_.data(), gl::kStreamDraw);
        }
        gl_.EnableVertexAttribArray(ShaderProgram::kAttribPosition);
        gl_.EnableVertexAttribArray(ShaderProgram::kAttribColor);
        gl_.EnableVertexAttribArray(ShaderProgram::kAttribTexCoord);
    }
    gl_.Enable(gl::kBlend);
    gl_.ActiveTexture(gl::kTexture0);

    // The start values match no real binding, so the first draw sets everything; later draws set
    // only what differs.
    gl::GLuint boundProgram = 0, boundTexture = ~0u, boundIndexBuffer = ~0u;
    BlendFunc boundBlend{~0u, ~0u};
    stencilLevels_.clear();
    writingStencil_ = false;
    overflowDepth_ = 0;
    for (const Batch& b : batches_) {
        if (b.stencil) {
            executeStencil(b.stencilCmd);
            continue;
        }
        // Has no whole triangle, and recordTrace leaves it out too.
        if (b.indexCount == 0) continue;
        GLProgram* p = programs_->programFor(b.program);
        if (!p)
            p = programs_->programFor(b.stencilShape ? shaders::positionTextureColorAlphaTest()
                                                     : shaders::positionTextureColor());
        if (p->id != boundProgram) {
            gl_.UseProgram(p->id);
            boundProgram = p->id;
        }
        setUniforms(*p, b.uniforms, b.stencilShape);
        gl::GLuint tex = textures_->textureFor(b.texture);
        if (tex != boundTexture) {
            gl_.BindTexture(gl::kTexture2D, tex);
            boundTexture = tex;
        }
        if (!(b.blend == boundBlend)) {
            gl_.BlendFunc(b.blend.src, b.blend.dst);
            boundBlend = b.blend;
        }
        // GLES 2 has no draw call with a base vertex, so the attribute pointers move to the
        // batch's first vertex and its indices start from 0.
        const size_t base = b.baseVertex * sizeof(Vertex);
        auto at = [&](size_t field) { return reinterpret_cast<const void*>(base + field); };
        gl_.VertexAttribPointer(ShaderProgram::kAttribPosition, 2, gl::kFloat, 0, sizeof(Vertex),
                                at(offsetof(Vertex, x)));
        // Normalised, so that a colour byte of 255 reaches the shader as 1.0.
        gl_.VertexAttribPointer(ShaderProgram::kAttribColor, 4, gl::kUnsignedByte, 1, sizeof(Vertex),
                                at(offsetof(Vertex, color)));
        gl_.VertexAttribPointer(ShaderProgram::kAttribTexCoord, 2, gl::kFloat, 0, sizeof(Vertex),
                                at(offsetof(Vertex, u)));
        gl::GLuint indexBuffer = b.quads ? quadIbo_ : ibo_;
        if (indexBuffer != boundIndexBuffer) {
            gl_.BindBuffer(gl::kElementArrayBuffer, indexBuffer);
            boundIndexBuffer = indexBuffer;
        }
        // The quad pattern is the same for every batch and is read from its start; other batches
        // begin at their own place in ibo_.
        size_t firstIndex = b.quads ? 0 : b.firstIndex;
        gl_.DrawElements(gl::kTriangles, static_cast<gl::GLsizei>(b.indexCount), gl::kUnsignedShort,
                         reinterpret_cast<const void*>(firstIndex * sizeof(uint16_t)));
        ++frameDrawCalls_;
        frameTriangles_ += static_cast<int>(b.indexCount / 3);
    }
    // An unbalanced clipping node must not leak its stencil state into the next frame.
    if (!stencilLevels_.empty() || overflowDepth_ > 0) {
        stencilLevels_.clear();
        overflowDepth_ = 0;
    }
    gl_.Disable(gl::kStencilTest);
    gl_.ColorMask(1, 1, 1, 1);
    gl_.StencilMask(0xFF);

    // Published only now, so that the totals are those of a finished frame.
    drawCalls_ = frameDrawCalls_;
    triangles_ = frameTriangles_;
    if (logTrace_)
        log("render: frame %llu, %d draw calls\n%s", static_cast<unsigned long long>(frame_), drawCalls_,
            describeLastFrame().c_str());
    // Collecting waits until the draws are done, because the batches still refer to textures and
    // programs up to then.
    textures_->collect();
    programs_->collect();
    // A frame nobody presents (headless rendering) must still be handed to the driver: the software
    // rasteriser otherwise queues every frame and memory grows without end.
    gl_.Flush();
    gl::GLenum err = gl_.GetError();
    if (err != gl::kNoError)
        log("render: GL error 0x%04x in frame %llu", err, static_cast<unsigned long long>(frame_));
}

// Takes draw positions, not queue positions. Uniforms match by index or by content, so two nodes
// with separate but equal maps can share a draw call.
bool GLRenderer::sameState(size_t a, size_t b) const {
    const Queued& qa = queue_[order_[a]];
    const Queued& qb = queue_[order_[b]];
    return qa.texture == qb.texture && drawPrograms_[a] == drawPrograms_[b] && qa.blend == qb.blend &&
           drawShapes_[a] == drawShapes_[b] &&
           (qa.uniforms == qb.uniforms || (qa.uniforms >= 0 && qb.uniforms >= 0 &&
                                           uniformCopies_[static_cast<size_t>(qa.uniforms)] ==
                                               uniformCopies_[static_cast<size_t>(qb.uniforms)]));
}

// Reads the finished batches, so it runs after the layout stage in endFrame.
void GLRenderer::recordTrace() {
    trace_.clear();
    for (const Batch& b : batches_) {
        DrawCallTrace t;
        t.z = b.z;
        t.bounds = b.bounds;
        if (b.stencil) {
            t.stencil = true;
            t.stencilOp = b.stencilCmd.op;
            trace_.push_back(std::move(t));
            continue;
        }
        if (b.indexCount == 0) continue;
        t.stencilShape = b.stencilShape;
        t.texture = !b.texture ? "(white)" : b.texture->getPath().empty() ? "(unnamed)" : b.texture->getPath();
        t.program = b.program ? b.program->getName() : "";
        t.blend = b.blend;
        t.commands = static_cast<int>(b.commands);
        t.triangles = static_cast<int>(b.indexCount / 3);
        t.quads = b.quads;
        trace_.push_back(std::move(t));
    }
}

// Formats what recordTrace last stored, so the text is empty if tracing was off.
std::string GLRenderer::describeLastFrame() const {
    std::string out;
    // Counts draw calls only; stencil lines carry no number.
    int call = 0;
    for (const DrawCallTrace& t : trace_) {
        char line[256];
        if (t.stencil) {
            // Indexed by the enum's value, so the order must follow that of StencilOp.
            static const char* const kOps[] = {"begin write", "begin test", "end"};
            std::snprintf(line, sizeof line, "    stencil %s, z %g\n", kOps[static_cast<int>(t.stencilOp)], t.z);
            out += line;
            continue;
        }
        std::snprintf(line, sizeof line, "%3d ", ++call);
        out += line;
        // Names are appended directly, so the size of the line buffer does not cut them short.
        out += t.texture;
        out += " | ";
        out += t.program;
        // A quad is two triangles, so a quad batch of 12 triangles is listed as 6 quads.
        std::snprintf(line, sizeof line,
                      " | blend 0x%04x 0x%04x | z %g | %d commands, %d %s in (%g, %g)-(%g, %g)%s\n", t.blend.src,
                      t.blend.dst, t.z, t.commands, t.quads ? t.triangles / 2 : t.triangles,
                      t.quads ? "quads" : "triangles", t.bounds.minX, t.bounds.minY, t.bounds.maxX, t.bounds.maxY,
                      t.stencilShape ? " | stencil shape" : "");
        out += line;
    }
    return out;
}

}  // namespace eng
