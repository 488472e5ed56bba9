#pragma once

#include <memory>

#include <juce_core/juce_core.h>

/** Passes a stream through and remembers where a read came up short, so the reader of an uncompressed
    file can tell how many frames it really found when the file ends before its header says: the
    framework's readers fill the rest of such a read with silence and report success.
    Thread: that of the reader it serves.
*/
class EndTrackingInputStream : public juce::InputStream
{
public:
    explicit EndTrackingInputStream(std::unique_ptr<juce::InputStream> s);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    juce::int64 getPosition() override;
    /** Starts a new count of the bytes delivered. */
    bool setPosition(juce::int64 position) override;
    int read(void* dest, int numBytes) override;

    /** Bytes delivered since the last seek. */
    juce::int64 bytesSinceSeek = 0;
    /** Set when a read delivered fewer bytes than asked; the reader's owner clears it. */
    bool hitEnd = false;

private:
    std::unique_ptr<juce::InputStream> source;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EndTrackingInputStream)
};
