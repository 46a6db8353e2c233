/*
 * Ties a GLView to an SDL window it does not own: the window's size becomes the frame size, and
 * buffer swaps go to the window's present.
 */
#include "engine/desktop/DesktopGLView.h"

#include <SDL.h>

#include "engine/desktop/DesktopWindow.h"

namespace eng {

RefPtr<DesktopGLView> DesktopGLView::create(DesktopWindow* window) {
    if (!window) return nullptr;
    RefPtr<DesktopGLView> v(new DesktopGLView(window));
    v->syncFrameSize();
    return v;
}

void DesktopGLView::swapBuffers() { window_->present(); }

void DesktopGLView::syncFrameSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &w, &h);
    if (w > 0 && h > 0) setFrameSize(static_cast<float>(w), static_cast<float>(h));  // 0 while minimised
}

}  // namespace eng
