#include "engine/platform/AspectFit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/GLView.h"

using namespace eng;

namespace {
const Size kDesign(1136, 640);
}

// Window shapes from 4:3 to 21:9 and odd sizes: the picture keeps its aspect, fills one side of the
// window, sits in the middle, and the corners of the design map to the corners of the picture.
TEST(AspectFitTest, PictureKeepsItsAspectCentredAndFillsOneSide) {
    const Size frames[] = {{1136, 640},  {800, 600},   {1200, 500}, {1280, 800}, {1024, 768},
                           {2560, 1080}, {1920, 1200}, {1137, 641}, {3, 2},      {333, 999}};
    for (Size frame : frames) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        AspectFit f = AspectFit::compute(frame, kDesign);
        EXPECT_GE(f.x, 0);
        EXPECT_GE(f.y, 0);
        EXPECT_LE(f.x + f.width, frame.width);
        EXPECT_LE(f.y + f.height, frame.height);
        EXPECT_TRUE(f.width == frame.width || f.height == frame.height);
        // Bars on both sides alike, to the pixel.
        EXPECT_LE(std::abs((frame.width - f.width - f.x) - f.x), 1);
        EXPECT_LE(std::abs((frame.height - f.height - f.y) - f.y), 1);
        // The aspect holds within a pixel's rounding.
        EXPECT_NEAR(f.width / kDesign.width * kDesign.height, f.height, 1.0);
        // The design's bottom-left and top-right corners land on the picture's corners (y down).
        Vec2 bl = f.designToFrame(Vec2(0, 0)), tr = f.designToFrame(Vec2(kDesign.width, kDesign.height));
        EXPECT_FLOAT_EQ(bl.x, static_cast<float>(f.x));
        EXPECT_FLOAT_EQ(bl.y, frame.height - f.y);
        EXPECT_FLOAT_EQ(tr.x, static_cast<float>(f.x + f.width));
        EXPECT_FLOAT_EQ(tr.y, frame.height - f.y - f.height);
    }
}

TEST(AspectFitTest, FramePointsMapThroughThePictureBothWays) {
    AspectFit f = AspectFit::compute(Size(800, 600), kDesign);  // bars above and below
    EXPECT_EQ(f.width, 800);
    EXPECT_EQ(f.height, 451);
    EXPECT_TRUE(f.hasBars());
    const Vec2 points[] = {{0, 0}, {568, 320}, {1136, 640}, {1100, 30}, {12.5f, 600}};
    for (Vec2 p : points) {
        Vec2 px = f.designToFrame(p);
        Vec2 back = f.frameToDesign(px.x, px.y);
        EXPECT_NEAR(back.x, p.x, 1e-3) << p.x << "," << p.y;
        EXPECT_NEAR(back.y, p.y, 1e-3) << p.x << "," << p.y;
    }
    // The window's centre is the design's centre; a click on the top bar lands above the picture.
    Vec2 centre = f.frameToDesign(400, 300);
    EXPECT_NEAR(centre.x, 568, 1.5);
    EXPECT_NEAR(centre.y, 320, 1.5);
    EXPECT_GT(f.frameToDesign(400, 10).y, kDesign.height);
    EXPECT_FALSE(AspectFit::compute(Size(1136, 640), kDesign).hasBars());
}

TEST(AspectFitTest, EmptyFrameOrContentFitsAsTheFrame) {
    AspectFit none = AspectFit::compute(Size(0, 0), kDesign);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
    AspectFit flat = AspectFit::compute(Size(640, 480), Size(0, 0));
    EXPECT_EQ(flat.width, 640);
    EXPECT_EQ(flat.height, 480);
    EXPECT_FALSE(flat.hasBars());
}

// The show-all view keeps the design size visible at any frame and maps the mouse through the bars.
TEST(AspectFitTest, ShowAllViewKeepsTheDesignVisibleAtEveryFrameSize) {
    RefPtr<GLView> view = GLView::create();
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::SHOW_ALL);
    const Size frames[] = {{800, 600}, {1200, 500}, {1280, 800}, {2560, 1080}, {1136, 640}};
    for (Size frame : frames) {
        view->setFrameSize(frame.width, frame.height);
        EXPECT_EQ(view->getVisibleSize(), kDesign);
        const AspectFit& f = view->getFit();
        // The picture's top-right pixel corner is the design's top-right corner.
        Vec2 tr = view->convertFramePointToDesign(static_cast<float>(f.x + f.width),
                                                  frame.height - static_cast<float>(f.y + f.height));
        EXPECT_NEAR(tr.x, 1136, 1e-2) << frame.width << "x" << frame.height;
        EXPECT_NEAR(tr.y, 640, 1e-2) << frame.width << "x" << frame.height;
    }
}
