#include "engine/render/HeadlessRenderer.h"

#include <algorithm>

namespace eng {

namespace {
// Every node has its own uniform map; two commands batch when the values match (no values match too).
bool sameUniforms(const UniformValues* a, const UniformValues* b) {
    if (a == b) return true;
    const bool aEmpty = !a || a->empty(), bEmpty = !b || b->empty();
    if (aEmpty || bEmpty) return aEmpty && bEmpty;
    return *a == *b;
}
}  // namespace

void HeadlessRenderer::beginFrame(const Color4F& clear) {
    clear_ = clear;
    for (Recorded& r : current_) spare_.push_back(std::move(r));
    current_.clear();
}

HeadlessRenderer::Recorded& HeadlessRenderer::nextRecord() {
    if (spare_.empty()) return current_.emplace_back();
    Recorded& r = current_.emplace_back(std::move(spare_.back()));
    spare_.pop_back();
    r.vertices.clear();
    r.indices.clear();
    r.isStencil = false;
    r.stencil = StencilCommand{};
    return r;
}

void HeadlessRenderer::addTriangles(const TrianglesCommand& cmd) {
    Recorded& r = nextRecord();
    r.command = cmd;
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
    const Recorded* prev = nullptr;
    for (Recorded& r : current_) {
        if (recording_) {
            r.command.vertices = r.vertices.data();
            r.command.indices = r.indices.data();
        }
        if (r.isStencil) {
            prev = nullptr;
            continue;
        }
        triangles_ += r.command.indexCount / 3;
        bool batches = prev && prev->command.texture == r.command.texture &&
                       prev->command.program == r.command.program && prev->command.blend == r.command.blend &&
                       sameUniforms(prev->command.uniforms, r.command.uniforms);
        if (!batches) ++drawCalls_;
        prev = &r;
    }
    ++frames_;
    if (recording_) last_.swap(current_);
    // What is left (the frame before, or this one when not recording) goes back to the spare records.
    for (Recorded& r : current_) spare_.push_back(std::move(r));
    current_.clear();
    if (!recording_) last_.clear();
}

}  // namespace eng
