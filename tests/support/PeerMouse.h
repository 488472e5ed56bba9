#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Mouse events delivered to a desktop window's peer, as the windowing system delivers them, so that the
    framework finds the component under the pointer and calls its mouse listeners too. The component
    must be showing on the desktop. Each event is a second later than the one before, so no two presses
    make a double-click, and they are stamped as made an hour ago, so none lies ahead of the clock: the
    framework keeps the time of the last press for the whole process, and one stamped ahead would seem to
    come after whatever a later test does (an undo history took the settling of a project opened then
    for the user's edit). The keyboard modifiers of the events hold until the next event. */
class PeerMouse
{
public:
    explicit PeerMouse(juce::Component& anyComponentInWindow) : window(anyComponentInWindow) {}
    ~PeerMouse() { juce::ModifierKeys::currentModifiers = {}; }

    void move(juce::Component& c, juce::Point<float> at) { send(c, at, {}); }

    void press(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
    {
        send(c, at, mods.withoutMouseButtons());
        send(c, at, mods);
    }

    /** The pointer moves with the buttons of `mods` still held. */
    void drag(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods) { send(c, at, mods); }

    void release(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        send(c, at, mods.withoutMouseButtons());
    }

    void click(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
    {
        press(c, at, mods);
        release(c, at, mods);
    }

private:
    void send(juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return;
        const auto local = peer->getComponent().getLocalPoint(&c, at);
        time += 1000;
        // The framework takes the keyboard modifiers of a mouse event from its global record.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, local, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    static constexpr juce::int64 stampedBackMs = 3'600'000;
    juce::int64 time = juce::Time::currentTimeMillis() - stampedBackMs;
};
