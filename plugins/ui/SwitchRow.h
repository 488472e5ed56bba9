#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One row of the insert menu's "Sort plug-ins" submenu: a click switches its setting and leaves the
    menu open, and every row of the menu redraws its tick. Thread: message */
class SwitchRow : public juce::PopupMenu::CustomComponent
{
public:
    SwitchRow(const juce::String& text, std::function<bool()> isOn, std::function<void()> onClick);

    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void paint(juce::Graphics& g) override;
    void mouseUp(const juce::MouseEvent& e) override;

    /** What a click does, without the mouse. */
    void click();
    bool on() const { return isOn && isOn(); }

private:
    juce::String text;
    std::function<bool()> isOn;
    std::function<void()> onClick;
};
