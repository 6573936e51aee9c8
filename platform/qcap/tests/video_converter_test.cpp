/*
 * Sends pictures of known content through VideoConverter and MjpegDecoder and measures how far the
 * result strays from the expected colours. Most pictures are the shared colour bars, built as BGR,
 * turned into a camera-like form where a test needs one, converted to a target, then compared in
 * the middle of each bar. Tolerances grow with the number of lossy steps. Refused targets and
 * undecodable data must give a null pointer, and a decoder must still work after such data.
 */
#include "colour_bars.h"
#include "libqcap.h"
#include "mjpeg_decoder.h"
#include "video_converter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

namespace qcap {
namespace {

using qcaptest::BarsBgr;

// Rows lie back to back with no padding, so the stride is three bytes a pixel: 960 for a width of
// 320.
PictureView BgrView(const std::vector<uint8_t>& pixels, int width, int height) {
    return PackedPicture(AV_PIX_FMT_BGR24, width, height, pixels.data(), width * 3);
}

struct ConversionCase {
    int colour_space;
    int width, height;  // delivered size; the source is 320 x 240
};

class BarConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(BarConversion, KnownPictureArrivesInTheSlotFormat) {
    const ConversionCase c = GetParam();
    const std::vector<uint8_t> bars = BarsBgr(320, 240);
    VideoConverter converter;
    const PictureTarget target{c.colour_space, c.width, c.height};
    const uint8_t* out = converter.Convert(BgrView(bars, 320, 240), target);
    ASSERT_NE(out, nullptr);
    // Samples come from bar middles, so blending at the edges while scaling does not count. At
    // width 1920 a bar is 240 pixels wide and the first sample is at x = 120.
    const int worst = c.colour_space == LIBQCAP_COLSPACE_YUYV422 ? qcaptest::WorstYuyvError(out, c.width, c.height)
                                                                 : qcaptest::WorstBgrError(out, c.width, c.height);
    EXPECT_LE(worst, 2);
}

// Covers enlarging to both formats, a change of format at the same size, and shrinking.
INSTANTIATE_TEST_SUITE_P(Targets, BarConversion,
                         ::testing::Values(ConversionCase{LIBQCAP_COLSPACE_YUYV422, 1920, 1080},
                                           ConversionCase{LIBQCAP_COLSPACE_BGR24, 1280, 720},
                                           ConversionCase{LIBQCAP_COLSPACE_YUYV422, 320, 240},
                                           ConversionCase{LIBQCAP_COLSPACE_BGR24, 160, 120}));

TEST(VideoConverter, CameraYuy2BecomesRgbAndBackWithinRounding) {
    // A YUY2 camera picture made from the bars, as a driver would send it.
    const std::vector<uint8_t> bars = BarsBgr(640, 480);
    // Two converters, because the second reads the picture returned by the first; that picture
    // then need not survive another Convert on the same object.
    VideoConverter to_yuyv, to_rgb;
    const uint8_t* yuyv = to_yuyv.Convert(BgrView(bars, 640, 480), {LIBQCAP_COLSPACE_YUYV422, 640, 480});
    ASSERT_NE(yuyv, nullptr);
    const PictureView camera = PackedPicture(AV_PIX_FMT_YUYV422, 640, 480, yuyv, 640 * 2);
    const uint8_t* rgb = to_rgb.Convert(camera, {LIBQCAP_COLSPACE_BGR24, 1280, 720});
    ASSERT_NE(rgb, nullptr);
    // One more than for a single conversion, since the colours are rounded on the way to YUYV and
    // again on the way back.
    EXPECT_LE(qcaptest::WorstBgrError(rgb, 1280, 720), 3);
}

TEST(VideoConverter, BottomUpBitmapArrivesTopRowFirst) {
    // Rows stored bottom first, as a 24-bit DIB with a positive height: the
    // stored first half (red) is the picture's bottom.
    const int width = 64, height = 32;
    std::vector<uint8_t> stored(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &stored[(static_cast<size_t>(row) * width + x) * 3];
            // Rows 0 to 15 are red and 16 to 31 blue. Green stays at the zero the vector was
            // filled with.
            p[2] = row < height / 2 ? 220 : 0;  // red
            p[0] = row < height / 2 ? 0 : 220;  // blue
        }
    // The view starts at the last stored row, byte 192 * 31 = 5952, and a stride of -192 walks
    // back through memory, so the picture's top row is the blue one. Starting at the first row
    // with this stride would read before the buffer.
    const PictureView view = PackedPicture(AV_PIX_FMT_BGR24, width, height,
                                           stored.data() + static_cast<size_t>(width) * 3 * (height - 1), -width * 3);
    VideoConverter converter;
    const uint8_t* out = converter.Convert(view, {LIBQCAP_COLSPACE_BGR24, width, height});
    ASSERT_NE(out, nullptr);
    EXPECT_NEAR(out[0], 220, 2);      // top left is blue
    EXPECT_NEAR(out[2], 0, 2);
    // The output has no row padding: the last of 2048 pixels starts at byte 2047 * 3 = 6141.
    const uint8_t* last = out + (static_cast<size_t>(width) * height - 1) * 3;
    EXPECT_NEAR(last[2], 220, 2);     // bottom right is red
    EXPECT_NEAR(last[0], 0, 2);
}

TEST(VideoConverter, RefusesTargetsItCannotDeliver) {
    const std::vector<uint8_t> bars = BarsBgr(64, 48);
    VideoConverter converter;
    // An unsupported colour space, an odd width for YUYV, where two neighbouring pixels share one
    // U and V, a zero width and a negative height.
    const PictureTarget bad[] = {{2, 64, 48}, {LIBQCAP_COLSPACE_YUYV422, 63, 48}, {LIBQCAP_COLSPACE_BGR24, 0, 48},
                                 {LIBQCAP_COLSPACE_BGR24, 64, -1}};
    for (const PictureTarget& target : bad) EXPECT_EQ(converter.Convert(BgrView(bars, 64, 48), target), nullptr);
}

// Encodes the bars as one motion-JPEG picture, as a camera sends it.
std::vector<uint8_t> EncodeJpeg(int width, int height) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = width;
    context->height = height;
    context->pix_fmt = AV_PIX_FMT_YUVJ422P;
    context->time_base = {1, 25};
    // With this flag the encoder works at a fixed quantiser instead of a bit rate. A quantiser of
    // 2, scaled to FFmpeg's lambda units, keeps the loss small enough for the colour checks.
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 2;
    EXPECT_GE(avcodec_open2(context, codec, nullptr), 0);
    AVFrame* frame = av_frame_alloc();
    frame->format = context->pix_fmt;
    frame->width = width;
    frame->height = height;
    // In this mode the encoder takes the quantiser from each frame, so the context's value is
    // repeated here.
    frame->quality = context->global_quality;
    // Needs the format and size set above to work out the planes; zero lets FFmpeg choose the
    // alignment.
    av_frame_get_buffer(frame, 0);
    const std::vector<uint8_t> bars = BarsBgr(width, height);
    const uint8_t* src[1] = {bars.data()};
    const int src_stride[1] = {width * 3};
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, AV_PIX_FMT_YUVJ422P,
                                     SWS_POINT, nullptr, nullptr, nullptr);
    sws_scale(sws, src, src_stride, 0, height, frame->data, frame->linesize);
    sws_freeContext(sws);
    AVPacket* packet = av_packet_alloc();
    std::vector<uint8_t> jpeg;
    // A motion-JPEG picture stands alone, so one frame sent gives one packet at once. The bytes
    // are copied before the packet is freed; on failure the vector stays empty, which the callers
    // check.
    if (avcodec_send_frame(context, frame) >= 0 && avcodec_receive_packet(context, packet) >= 0)
        jpeg.assign(packet->data, packet->data + packet->size);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    return jpeg;
}

TEST(MjpegDecoder, CameraJpegBecomesTheSlotPicture) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(640, 480);
    ASSERT_FALSE(jpeg.empty());
    MjpegDecoder decoder;
    VideoConverter converter;
    for (int round = 0; round < 2; ++round) {  // the decoder is reused picture after picture
        const AVFrame* frame = decoder.Decode(jpeg.data(), jpeg.size());
        ASSERT_NE(frame, nullptr);
        const uint8_t* out = converter.Convert(PictureOf(*frame), {LIBQCAP_COLSPACE_YUYV422, 1920, 1080});
        ASSERT_NE(out, nullptr);
        // Allows for JPEG loss on top of scaling and rounding.
        EXPECT_LE(qcaptest::WorstYuyvError(out, 1920, 1080), 4);
    }
}

TEST(MjpegDecoder, DamagedPictureIsDroppedAndTheNextDecodes) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(320, 240);
    ASSERT_FALSE(jpeg.empty());
    std::vector<uint8_t> garbage(4000);
    // A fixed pattern, so each run sees the same bytes: 7, 138, 13 and so on, which is not a JPEG
    // start marker.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    // Keeps a genuine beginning but ends long before any complete picture.
    const std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + 20);
    MjpegDecoder decoder;
    EXPECT_EQ(decoder.Decode(garbage.data(), garbage.size()), nullptr);
    EXPECT_EQ(decoder.Decode(cut.data(), cut.size()), nullptr);
    EXPECT_EQ(decoder.Decode(nullptr, 0), nullptr);
    // The same decoder has just failed three times; nothing from those attempts may spoil this
    // picture.
    EXPECT_NE(decoder.Decode(jpeg.data(), jpeg.size()), nullptr);
}

}  // namespace
}  // namespace qcap
