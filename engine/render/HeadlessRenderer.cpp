/*
 * Collects a frame's triangle and stencil commands, puts them in draw order and works out how many
 * draw calls and triangles they come to, drawing nothing. The calls run beginFrame, then
 * addTriangles and addStencil as needed, then endFrame, which does the sorting, planning and
 * counting. While recording, records circulate: filled in current_, shown in last_ for one frame,
 * then passed through spare_ to be filled again.
 */
#include "engine/render/HeadlessRenderer.h"

#include <algorithm>

#include "engine/render/shaders/BuiltinShaders.h"

namespace eng {

namespace {
// As the GL backend: 16-bit indices.
constexpr uint32_t kMaxBatchVertices = 65535;

// Every node has its own uniform map; two commands batch when the values match (no values match too).
bool sameUniforms(const UniformValues* a, const UniformValues* b) {
    if (a == b) return true;
    const bool aEmpty = !a || a->empty(), bEmpty = !b || b->empty();
    // Null and an empty map count as equal, while null against a map with one value does not. Past
    // this line both pointers are non-null.
    if (aEmpty || bEmpty) return aEmpty && bEmpty;
    return *a == *b;
}
}  // namespace

void HeadlessRenderer::beginFrame(const Color4F& clear) {
    clear_ = clear;
    // endFrame leaves current_ empty, so records found here belong to a frame that was begun but
    // not ended.
    for (Recorded& r : current_) spare_.push_back(std::move(r));
    current_.clear();
}

HeadlessRenderer::Recorded& HeadlessRenderer::nextRecord() {
    // Without recording a record holds no buffers worth keeping: a fresh one is cheaper.
    if (!recording_ || spare_.empty()) return current_.emplace_back();
    Recorded& r = current_.emplace_back(std::move(spare_.back()));
    spare_.pop_back();
    // clear() keeps the capacity. The command itself is not reset here, so both callers must
    // assign it.
    r.vertices.clear();
    r.indices.clear();
    r.isStencil = false;
    r.stencil = StencilCommand{};
    r.planned = BatchPlanner::Command{};
    return r;
}

void HeadlessRenderer::addTriangles(const TrianglesCommand& cmd) {
    Recorded& r = nextRecord();
    r.command = cmd;
    // The plan is taken from the caller's vertices now, since without recording they are not
    // copied. A command without vertices keeps the default plan.
    if (cmd.vertices && cmd.vertexCount > 0) r.planned = BatchPlanner::commandFor(cmd.vertices, cmd.vertexCount);
    if (!recording_) {
        r.command.vertices = nullptr;
        r.command.indices = nullptr;
        return;
    }
    if (cmd.vertices && cmd.vertexCount > 0) r.vertices.assign(cmd.vertices, cmd.vertices + cmd.vertexCount);
    if (cmd.indices && cmd.indexCount > 0) r.indices.assign(cmd.indices, cmd.indices + cmd.indexCount);
}

void HeadlessRenderer::addStencil(const StencilCommand& cmd) {
    Recorded& r = nextRecord();
    r.command = TrianglesCommand{};
    r.isStencil = true;
    r.stencil = cmd;
    // The sort in endFrame reads z from the command for both kinds of record.
    r.command.globalZOrder = cmd.globalZOrder;
}

void HeadlessRenderer::endFrame() {
    orderKeys_.resize(current_.size());
    for (size_t i = 0; i < current_.size(); ++i)
        orderKeys_[i] =
            DrawOrder::Key{current_[i].command.globalZOrder, current_[i].isStencil, current_[i].stencil.op};
    drawOrder_.sort(orderKeys_, order_);
    sorted_.clear();
    sorted_.reserve(current_.size());
    for (size_t i : order_) sorted_.push_back(std::move(current_[i]));
    current_.swap(sorted_);
    drawCalls_ = 0;
    triangles_ = 0;
    planned_.resize(current_.size());
    for (size_t i = 0; i < current_.size(); ++i) {
        Recorded& r = current_[i];
        if (recording_) {
            // Set only after sorting, when the records have reached their final places; until now
            // the command still held the caller's pointers. Moving or swapping a vector keeps its
            // buffer, so these stay valid in last_.
            r.command.vertices = r.vertices.data();
            r.command.indices = r.indices.data();
        }
        planned_[i] = r.planned;
        planned_[i].barrier = r.isStencil;
        // One design unit stands for the GL backend's pixel.
        planned_[i].skip = !r.isStencil && visible_.width > 0 && visible_.height > 0 &&
                           BatchPlanner::outside(r.planned.bounds, visible_.width, visible_.height, 1);
        // Three indices make a triangle, so a command with 6 indices adds 2; stencil steps and
        // skipped commands add none.
        if (!r.isStencil && !planned_[i].skip) triangles_ += r.command.indexCount / 3;
    }
    // Commands without a program draw with the standard one, as in the GL backend.
    ShaderProgram* standard = shaders::positionTextureColor();
    auto programOf = [&](const TrianglesCommand& c) { return c.program ? c.program : standard; };
    planner_.plan(
        planned_,
        [&](size_t a, size_t b) {
            const TrianglesCommand& ca = current_[a].command;
            const TrianglesCommand& cb = current_[b].command;
            return ca.texture == cb.texture && programOf(ca) == programOf(cb) && ca.blend == cb.blend &&
                   sameUniforms(ca.uniforms, cb.uniforms);
        },
        kMaxBatchVertices, true);
    for (size_t k = 0; k < planner_.batchCount(); ++k)
        if (!planner_.batches()[k].barrier) ++drawCalls_;
    ++frames_;
    if (recording_) {
        last_.swap(current_);
        // The frame before goes back to the spare records.
        for (Recorded& r : current_) spare_.push_back(std::move(r));
    } else {
        // With recording off, getLastFrame() is empty rather than showing an older frame.
        last_.clear();
    }
    current_.clear();
}

}  // namespace eng
