#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <vector>

class ChannelStrip;

namespace SideDocks
{
class StripRail;
} // namespace SideDocks

/** The strip-sections rail beside the strips as the window keeps it: the strip whose sections it follows
    (the first one laid out) and its fold, read at the start and written at once as the user folds or opens
    it. The window the rail sits in is reached only through `Frame`. Thread: message */
class StripRailController
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The window's strips, left to right. */
        virtual const std::vector<std::unique_ptr<ChannelStrip>>& railStrips() = 0;
        /** The mixer's settings file; null when it cannot be opened. */
        virtual juce::PropertiesFile* railSettings() = 0;
        /** The rail took another width: the window lays itself out again. */
        virtual void railWidthChanged() = 0;
    };

    /** Takes the rail's hooks (its reference strip, its fold) until it goes. */
    StripRailController(SideDocks::StripRail& rail, Frame& frame);
    ~StripRailController();

    /** Folds or opens the rail as the settings keep it ("stripRailFolded"); nothing without a settings
        file. Once, at start. */
    void loadFolded();

private:
    SideDocks::StripRail& rail;
    Frame& frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripRailController)
};
