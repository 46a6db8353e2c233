/*
 * Decodes small pictures built in memory or in a fresh directory and checks the result of Image:
 * RGBA bytes, size, format and the premultiplied flag. PNG colours are multiplied by alpha while
 * loading, whereas PVR pixels are kept and only the flag is carried along. A failed load returns
 * false, leaves the pixels empty and sets an error text. The last test hands a decoded image on to
 * Texture2D.
 */
#include "engine/render/Image.h"

#include <gtest/gtest.h>

#include "engine/render/Texture2D.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

TEST(Image, PngIsPremultipliedOnLoad) {
    std::string dir = freshDir("png");
    // top-left opaque red, top-right half-transparent white, bottom row transparent green / opaque blue
    writePng(dir + "a.png", 2, 2, {255, 0, 0, 255, 255, 255, 255, 128, 0, 255, 0, 0, 0, 0, 255, 255});
    Image img;
    ASSERT_TRUE(img.initWithFile(dir + "a.png")) << img.getError();
    EXPECT_EQ(img.getFormat(), Image::Format::Png);
    EXPECT_EQ(img.getWidth(), 2);
    EXPECT_EQ(img.getHeight(), 2);
    EXPECT_TRUE(img.hasPremultipliedAlpha());
    // White at alpha 128 becomes 255 * 128 / 255 = 128 in each colour, and green at alpha 0 loses
    // its colour altogether.
    std::vector<uint8_t> expect = {255, 0, 0, 255, 128, 128, 128, 128, 0, 0, 0, 0, 0, 0, 255, 255};
    EXPECT_EQ(img.getData(), expect);
}

TEST(Image, JpegDecodes) {
    std::string dir = freshDir("jpg");
    std::vector<uint8_t> px(8 * 8 * 3, 200);
    stbi_write_jpg((dir + "b.jpg").c_str(), 8, 8, 3, px.data(), 95);
    Image img;
    ASSERT_TRUE(img.initWithFile(dir + "b.jpg")) << img.getError();
    EXPECT_EQ(img.getFormat(), Image::Format::Jpeg);
    EXPECT_EQ(img.getWidth(), 8);
    // JPEG is lossy, so the grey may be off by a few steps. The file has no alpha, and the decoder
    // fills in 255.
    EXPECT_NEAR(img.getData()[0], 200, 3);
    EXPECT_EQ(img.getData()[3], 255);
}

TEST(Image, PvrCczRgba8888KeepsPixelsAndFlag) {
    std::vector<uint8_t> px = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1, 2, 3, 4};
    for (bool premultiplied : {true, false}) {
        // The three metadata bytes lie between header and pixels; a loader that did not skip them
        // would return shifted pixels.
        std::vector<uint8_t> file = ccz(pvr(2, 2, "rgba\x08\x08\x08\x08", px, premultiplied, {9, 9, 9}));
        Image img;
        ASSERT_TRUE(img.initWithData(file.data(), file.size(), "t.pvr.ccz")) << img.getError();
        EXPECT_EQ(img.getFormat(), Image::Format::PvrCcz);
        EXPECT_EQ(img.getWidth(), 2);
        EXPECT_EQ(img.getHeight(), 2);
        EXPECT_EQ(img.hasPremultipliedAlpha(), premultiplied);
        EXPECT_EQ(img.getData(), px);
    }
}

TEST(Image, PvrGlobalPremultipliedSwitch) {
    std::vector<uint8_t> file = pvr(1, 1, "rgba\x08\x08\x08\x08", {1, 2, 3, 4}, false);
    // The switch is static and so shared by all images. It is turned off again before the check,
    // which also shows that the image took its flag while loading.
    Image::setPVRImagesHavePremultipliedAlpha(true);
    Image img;
    ASSERT_TRUE(img.initWithData(file.data(), file.size()));
    Image::setPVRImagesHavePremultipliedAlpha(false);
    EXPECT_TRUE(img.hasPremultipliedAlpha());
}

TEST(Image, PvrPackedFormats) {
    // RGBA4444 0xF80F: r 15, g 8, b 0, a 15; RGB565 0xF800: pure red.
    Image a;
    // The 16-bit value is stored low byte first. Four bits widen to eight by multiplying by 17: 15
    // gives 255 and 8 gives 136.
    std::vector<uint8_t> f4444 = pvr(1, 1, "rgba\x04\x04\x04\x04", {0x0F, 0xF8}, true);
    ASSERT_TRUE(a.initWithData(f4444.data(), f4444.size()));
    EXPECT_EQ(a.getData(), (std::vector<uint8_t>{255, 136, 0, 255}));
    Image b;
    // Four channel names are followed by their four bit widths; zeros mark the unused fourth
    // channel, so alpha comes out as 255.
    std::vector<uint8_t> f565 = pvr(1, 1, "rgb\x00\x05\x06\x05\x00", {0x00, 0xF8}, false);
    ASSERT_TRUE(b.initWithData(f565.data(), f565.size()));
    EXPECT_EQ(b.getData(), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(Image, BrokenFilesFailWithReason) {
    std::vector<uint8_t> good = ccz(pvr(2, 2, "rgba\x08\x08\x08\x08", std::vector<uint8_t>(16, 7), true));
    std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
    std::vector<uint8_t> badLength = good;
    // Byte 15 is the lowest byte of the big-endian unpacked length in the ccz header, so the
    // length is now off by one.
    badLength[15] ^= 1;
    // A 4 x 4 picture at four bytes a pixel needs 64 bytes, but only 10 follow the header.
    std::vector<uint8_t> shortPixels = pvr(4, 4, "rgba\x08\x08\x08\x08", std::vector<uint8_t>(10, 0), true);
    std::vector<uint8_t> badFormat = pvr(1, 1, "bgra\x08\x08\x08\x08", {0, 0, 0, 0}, true);
    std::vector<uint8_t> hugeMeta = pvr(1, 1, "rgba\x08\x08\x08\x08", {0, 0, 0, 0}, true);
    // Bytes 48 to 51 hold the metadata size, low byte first. It now exceeds four billion, far past
    // the end of the data.
    hugeMeta[48] = 0xFF;
    hugeMeta[51] = 0xFF;
    std::vector<uint8_t> bzipCcz = good;
    // The low byte of the ccz compression type: 0 is zlib, 1 is bzip2, which the loader refuses.
    bzipCcz[5] = 1;
    std::vector<uint8_t> notAnImage = {'h', 'e', 'l', 'l', 'o'};
    std::vector<uint8_t> pngHeaderOnly = {0x89, 'P', 'N', 'G', 13, 10, 26, 10};
    for (const auto* bytes :
         {&truncated, &badLength, &shortPixels, &badFormat, &hugeMeta, &bzipCcz, &notAnImage, &pngHeaderOnly}) {
        Image img;
        EXPECT_FALSE(img.initWithData(bytes->data(), bytes->size(), "x"));
        EXPECT_FALSE(img.getError().empty());
        EXPECT_TRUE(img.getData().empty());
    }
    Image missing;
    EXPECT_FALSE(missing.initWithFile("/nonexistent/dir/none.png"));
    EXPECT_NE(missing.getError().find("none.png"), std::string::npos);
}

TEST(Image, TextureTakesImagePixels) {
    std::vector<uint8_t> file = pvr(1, 2, "rgba\x08\x08\x08\x08", {1, 2, 3, 4, 5, 6, 7, 8}, true);
    Image img;
    ASSERT_TRUE(img.initWithData(file.data(), file.size()));
    RefPtr<Texture2D> t = Texture2D::createWithImage(img, "k");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPixelsWide(), 1);
    EXPECT_EQ(t->getPixelsHigh(), 2);
    EXPECT_TRUE(t->hasPremultipliedAlpha());
    EXPECT_EQ(t->getPixels().size(), 8u);
}
