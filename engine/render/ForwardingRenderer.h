#pragma once
// The Director owns its renderer, while a window or canvas owns the GL one (its GL objects must go while the
// context lives). The Director is given this stand-in, which forwards every call to the borrowed renderer.
#include "engine/render/GLRenderer.h"
#include "engine/render/Renderer.h"

namespace eng {

class ForwardingRenderer : public Renderer {
public:
    // The caller keeps `r` alive for as long as this renderer is used.
    explicit ForwardingRenderer(GLRenderer* r) : r_(r) {}
    void advanceClock(float dt) override { r_->advanceClock(dt); }
    void beginFrame(const Color4F& clear) override { r_->beginFrame(clear); }
    void addTriangles(const TrianglesCommand& cmd) override { r_->addTriangles(cmd); }
    void addStencil(const StencilCommand& cmd) override { r_->addStencil(cmd); }
    void endFrame() override { r_->endFrame(); }
    int getDrawCalls() const override { return r_->getDrawCalls(); }
    int getTriangleCount() const override { return r_->getTriangleCount(); }

private:
    GLRenderer* r_;
};

}  // namespace eng
