#pragma once

#include <memory>
#include <vector>

#include <juce_core/juce_core.h>

/** Reads the pictures of a video file (MP4, MOV, M4V) one frame at a time as 32-bit BGRA rows with
    opaque alpha, in presentation order, with each frame's time stamp. Only local files are opened,
    whatever the path looks like. Thread: any (one thread at a time per reader). */
class VideoSourceReader
{
public:
    /** Why a file could not be opened. */
    enum class OpenError
    {
        none,
        notFound,
        accessDenied,
        formatNotSupported,
        noDecoder,
        noPicture,
        other
    };

    /** One decoded picture. `stride` is in bytes; rows run top to bottom. */
    struct Frame
    {
        std::vector<juce::uint8> pixels;
        int width = 0, height = 0, stride = 0;
        /** Seconds from the start of the video. */
        double time = 0.0;
    };

    enum class ReadResult
    {
        frame,
        ended,
        failed
    };

    /** A reader on the file's first video stream, or null with the reason. */
    static std::unique_ptr<VideoSourceReader> open(const juce::File& file, OpenError& error);
    ~VideoSourceReader();

    int width() const noexcept;
    int height() const noexcept;
    /** Seconds; 0 when unknown. */
    double duration() const noexcept;

    /** Moves to the last key frame at or before the time; the next reads go on from there. */
    bool setPosition(double seconds);
    /** The next picture. `formatChanged` tells that its size differs from the one before. */
    ReadResult readFrame(Frame& into, bool& formatChanged);

private:
    struct Decoder;
    explicit VideoSourceReader(std::unique_ptr<Decoder> decoder);
    std::unique_ptr<Decoder> decoder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VideoSourceReader)
};
