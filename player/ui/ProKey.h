#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace RecorderUi
{
/** A transport key of the media window: a caption, the symbol number of its control and its learn
    target. A right click runs `onMenu`. */
class ProKey : public juce::TextButton
{
public:
    ProKey(int symbol, const juce::String& name);
    ~ProKey() override = default;

    /** Repeats the click while held: first after `firstMs`, then every `everyMs`. */
    void setRepeatWhileHeld(int firstMs, int everyMs);

    void mouseDown(const juce::MouseEvent& e) override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    const int symbol;
    juce::String learnId;
    std::function<void()> onMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProKey)
};

/** A caption switch of the media window's top bar. */
class ProToggle : public juce::TextButton
{
public:
    explicit ProToggle(const juce::String& caption);
    ~ProToggle() override = default;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProToggle)
};
} // namespace RecorderUi
