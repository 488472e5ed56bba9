#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class ChannelStrip;
class SettingsFile;

namespace SideDocks
{
class StripRail;
} // namespace SideDocks

/** The strip-sections rail beside the strips as the window keeps it: the strip whose sections it follows
    (the first one laid out) and its fold, read at the start and written at once as the user folds or opens
    it. Thread: message */
class StripRailController
{
public:
    /** Takes the rail's hooks (its reference strip, its fold) until it goes. The window's strips, left to
        right; the window, laid out again when the rail takes another width; and its settings file; all
        outlive the controller. */
    StripRailController(SideDocks::StripRail& rail, const std::vector<std::unique_ptr<ChannelStrip>>& strips,
                        juce::Component& window, SettingsFile& settings);
    ~StripRailController();

    /** Folds or opens the rail as the settings keep it ("stripRailFolded"); nothing without a settings
        file. Once, at start. */
    void loadFolded();

private:
    SideDocks::StripRail& rail;
    const std::vector<std::unique_ptr<ChannelStrip>>& strips;
    juce::Component& window;
    SettingsFile& settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StripRailController)
};
