#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

/** The six parts a channel can be copied or stored in (name and look, fader section, input and output,
    inserts, sends, meter source), the reduction of a record to chosen parts and the checklist that
    chooses them. A choice is a bit mask: bit i is part i, 63 all. Thread: message */
namespace PresetParts
{
static constexpr int numParts = 6;
static constexpr int allParts = 63;

struct Part
{
    juce::String title;
    juce::String description;
    juce::StringArray keys;
    /** Offered only when copying a channel, never when saving a preset. */
    bool copyOnly = false;
};

/** The table, translated when first asked for, and kept for the life of the process. */
const std::array<Part, numParts>& parts();

/** Removes from the object every key of every part whose bit is clear. */
void removeParts(juce::DynamicObject& object, int mask);

/** The record reduced to the parts of the mask: a deep copy marked "partial" (its "settings" too),
    without "preset". Mask 63, or a value that is not an object, gives the argument itself back. The
    argument is never changed. */
juce::var keepParts(const juce::var& record, int mask);

/** The checklist: "All" and one toggle per part, in three columns when copying and two for presets
    (where the name part is not shown). */
class Chooser : public juce::Component
{
public:
    static constexpr int rowHeight = 24;

    Chooser(bool forCopying, int tickedMask);
    ~Chooser() override;

    /** The ticked parts and the ones not shown, so a preset always records the name part as chosen. */
    int selectedParts() const;

    juce::ToggleButton& masterToggle() noexcept { return master; }
    juce::ToggleButton& partToggle(int bit) noexcept { return *toggles[(size_t) bit]; }

    void resized() override;

private:
    void syncMaster();
    void announceSelection() const;

    const int columns;
    int rows = 0;
    juce::ToggleButton master;
    std::array<std::unique_ptr<juce::ToggleButton>, numParts> toggles;
    std::array<bool, numParts> shown{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Chooser)
};
} // namespace PresetParts
