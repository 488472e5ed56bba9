#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

class CommandRegistry;

namespace RecorderUi
{
/** A transport key of the media window, drawn as a rounded hardware key with a symbol: 0 previous song,
    1 back, 2 stop, 3 play, 4 record, 5 forward, 6 next song, 7 loop, 8 shuffle. A right click runs
    `onMenu`, else opens the MIDI learn menu of `learnId` in `learnCommands`. Thread: message. */
class ProKey : public juce::TextButton
{
public:
    ProKey(int symbol, const juce::String& name);
    ~ProKey() override = default;

    /** Repeats the click while held: first after `firstMs`, then every `everyMs`. */
    void setRepeatWhileHeld(int firstMs, int everyMs);

    /** Sets the right-click menu; screen readers get it as a second action. */
    void setMenuHandler(std::function<void()> handler);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    const int symbol;
    juce::String learnId;
    /** The key commands and learn of the key's window; none opens no learn menu. */
    CommandRegistry* learnCommands = nullptr;
    std::function<void()> onMenu;

private:
    class Handler;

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
