/*
 * Decodes small generated videos whose frames carry their own number as a pattern of bars, so that
 * a lost, repeated or misplaced frame shows up as a wrong number. The first test reads a whole
 * file, then jumps and reads on from there. The second checks the reason open() gives for files it
 * cannot use.
 */
#include <gtest/gtest.h>

#include "platform/VideoSourceReader.h"
#include "support/NumberedVideo.h"
#include "support/TempFolder.h"

namespace
{
/** The number on a decoded frame: the green byte of the middle row's BGRA pixels. */
int numberOf(const VideoSourceReader::Frame& f)
{
    // Rows are stepped by stride, not by width times four, because a row may be padded at its end.
    // For a height of 32 this is row 16.
    const auto* row = f.pixels.data() + (size_t) (f.height / 2) * (size_t) f.stride;
    return numberOnBars([row](int x) { return row[x * 4 + 1] / 255.0f; });
}
} // namespace

TEST(VideoSourceReader, FramesComeInOrderWithTheirTimesAndAPositionLandsOnAKeyFrameBefore)
{
    TempFolder temp;
    const auto file = temp.file("Numbered.mp4");
    ASSERT_TRUE(makeNumberedVideo(file, 2.0));
    // Starts as a value that success must replace, so the check for `none` proves that open()
    // wrote it.
    auto error = VideoSourceReader::OpenError::other;
    auto reader = VideoSourceReader::open(file, error);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(error, VideoSourceReader::OpenError::none);
    EXPECT_EQ(reader->width(), 160);
    EXPECT_EQ(reader->height(), 32);
    EXPECT_NEAR(reader->duration(), 2.0, 0.05);

    VideoSourceReader::Frame frame;
    bool changed = false;
    int count = 0;
    while (reader->readFrame(frame, changed) == VideoSourceReader::ReadResult::frame)
    {
        EXPECT_EQ(numberOf(frame), count);
        // At 25 frames a second, frame 10 is due at 0.4 s and two seconds hold 50 frames.
        EXPECT_NEAR(frame.time, count / 25.0, 0.001);
        EXPECT_EQ(frame.pixels[3], 0xff) << "opaque";
        ++count;
    }
    EXPECT_EQ(count, 50);

    // From a key frame at or before the position the frames run on without a gap.
    ASSERT_TRUE(reader->setPosition(1.3));
    ASSERT_EQ(reader->readFrame(frame, changed), VideoSourceReader::ReadResult::frame);
    int number = numberOf(frame);
    // 1.3 s times 25 is 32.5, so frame 32, at 1.28 s, is the last that starts at or before the
    // position.
    EXPECT_LE(number, 32);
    EXPECT_LE(frame.time, 1.3);
    // Runs on past the position. The loop also ends when the file does, so the check after it
    // tells the two apart.
    while (number < 34 && reader->readFrame(frame, changed) == VideoSourceReader::ReadResult::frame)
    {
        EXPECT_EQ(numberOf(frame), number + 1);
        number = numberOf(frame);
    }
    EXPECT_EQ(number, 34);
}

TEST(VideoSourceReader, FilesItCannotShowSayWhy)
{
    TempFolder temp;
    const auto text = temp.file("Not a video.mp4");
    ASSERT_TRUE(text.replaceWithText("this is no video"));
    const auto sound = temp.file("Sound only.m4a");
    ASSERT_TRUE(makeLavfiMedia(sound, "sine=frequency=440:duration=1", {"-c:a", "aac"}));
    using E = VideoSourceReader::OpenError;
    const struct
    {
        juce::File file;
        E expected;
    } cases[] = {
        {temp.file("missing.mp4"), E::notFound}, {text, E::formatNotSupported}, {sound, E::noPicture}};
    for (const auto& c : cases)
    {
        // Starts as `none`, so a failure that left the reason unset would be noticed.
        auto error = E::none;
        EXPECT_EQ(VideoSourceReader::open(c.file, error), nullptr) << c.file.getFileName();
        EXPECT_EQ(error, c.expected) << c.file.getFileName();
    }
}
