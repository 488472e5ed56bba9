#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/AudioEngine.h"
#include "engine/ChannelType.h"

/** One channel's mixer strip. It owns the channel's engine record: the constructor registers it with
    the engine and the destructor removes it again. */
class ChannelStrip : public juce::Component
{
public:
    using ChannelType = ::ChannelType;

    /** Thread: message. */
    ChannelStrip(ChannelType type, int number);
    ~ChannelStrip() override;

    ChannelType getType() const noexcept { return channel.getType(); }
    int getNumber() const noexcept { return channel.number.load(); }
    AudioEngine::Channel& engineChannel() noexcept { return channel; }

    /** Default strip width in pixels, shared by strips without a width of their own. */
    static int stripWidth;
    /** Sets the default width from the mixer setting, limited to 52..180. */
    static void setStripWidth(int width) noexcept;
    /** This strip's width; below 1 means the default. */
    int width = 0;
    int effectiveWidth() const noexcept { return width >= 1 ? width : stripWidth; }

private:
    AudioEngine::Channel channel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelStrip)
};
