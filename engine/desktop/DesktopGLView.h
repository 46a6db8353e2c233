#pragma once
// The Director's view of a desktop window: its frame size in window coordinates (what SDL reports for the
// mouse), the design resolution policy of GLView, and buffer swaps through the window.
#include "engine/platform/GLView.h"

namespace eng {

class DesktopWindow;

class DesktopGLView : public GLView {
public:
    // The caller keeps the window alive for as long as the view is installed.
    static RefPtr<DesktopGLView> create(DesktopWindow* window);

    bool isOpen() const override { return open_; }
    void end() override { open_ = false; }
    void swapBuffers() override;
    // Re-reads the window size (after a resize or a full-screen switch).
    void syncFrameSize();
    DesktopWindow* getWindow() const { return window_; }

private:
    explicit DesktopGLView(DesktopWindow* window) : window_(window) {}
    DesktopWindow* window_;
    bool open_ = true;
};

}  // namespace eng
