#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

#include "strip/ChannelStrip.h"

/** Opens the learn menu of a registered control on a right-click on it or on anything inside it.
    Thread: message */
class ChannelStrip::LearnClicker : public juce::MouseListener
{
public:
    explicit LearnClicker(ChannelStrip& owner);
    ~LearnClicker() override;
    void mouseDown(const juce::MouseEvent& e) override;

    std::map<juce::Component*, juce::String> learnKeys;

private:
    ChannelStrip& strip;
    // A press inside two registered controls reaches the listener once per control.
    juce::Time lastPressTime;
    juce::Component* lastPressed = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LearnClicker)
};

/** A plain press on one of the strip's controls makes the strip the only selected one. Thread: message */
class ChannelStrip::ChildClickSelect : public juce::MouseListener
{
public:
    explicit ChildClickSelect(ChannelStrip& owner);
    ~ChildClickSelect() override;
    void mouseDown(const juce::MouseEvent& e) override;

private:
    ChannelStrip& strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChildClickSelect)
};

/** Tells its hook that the hover state of a component may have changed. Thread: message */
class ChannelStrip::HoverRelay : public juce::MouseListener
{
public:
    HoverRelay();
    ~HoverRelay() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    std::function<void()> onHover;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HoverRelay)
};

/** Tells its hook when the pointer enters (true) or leaves (false) a filter knob. Thread: message */
class ChannelStrip::FilterHoverListener : public juce::MouseListener
{
public:
    FilterHoverListener();
    ~FilterHoverListener() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    std::function<void(bool)> onHover;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FilterHoverListener)
};

/** Shift+F10 opens the strip's context menu, like the menu action of its accessibility handler.
    Thread: message */
class ChannelStrip::MenuKey : public juce::KeyListener
{
public:
    explicit MenuKey(ChannelStrip& owner);
    ~MenuKey() override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;

private:
    ChannelStrip& strip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuKey)
};
