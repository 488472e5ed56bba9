#include "setup/LearnOutline.h"

#include "app/Theme.h"

#include <memory>

namespace
{
/** The frame over a control whose learn runs; it follows the control's size and lets every mouse event
    through to it. */
class LearnOutline : public juce::Component, private juce::ComponentListener
{
public:
    explicit LearnOutline(juce::Component& c) : control(&c)
    {
        setComponentID(FaderMidi::learnOutlineId);
        setInterceptsMouseClicks(false, false);
        setAccessible(false);
        c.addAndMakeVisible(this);
        setBounds(c.getLocalBounds());
        c.addComponentListener(this);
    }
    ~LearnOutline() override
    {
        if (auto* c = control.getComponent())
            c->removeComponentListener(this);
    }
    void paint(juce::Graphics& g) override
    {
        // The same orange frame a strip fader shows while it waits.
        g.setColour(Theme::monoOrange);
        g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(1.0f), 3.0f, 2.0f);
    }

private:
    void componentMovedOrResized(juce::Component& c, bool, bool) override { setBounds(c.getLocalBounds()); }

    juce::Component::SafePointer<juce::Component> control;
};
} // namespace

namespace FaderMidi
{
std::function<void(bool)> learnOutlineFor(juce::Component& control)
{
    // Shared by the copies the menu and the pending learn keep, so whichever is told removes it.
    auto outline = std::make_shared<std::unique_ptr<LearnOutline>>();
    juce::Component::SafePointer<juce::Component> weak(&control);
    return [outline, weak](bool learning)
    {
        outline->reset();
        if (learning && weak != nullptr)
            *outline = std::make_unique<LearnOutline>(*weak.getComponent());
    };
}
} // namespace FaderMidi
