#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** A light, temporary, modal pop-up panel that shows one component right under (or above) the control
    that opened it: pickers, search lists and typed value boxes appear this way. At most one shows at a
    time; dismissing it (Escape, a click outside, closeEnclosing) deletes it and its content.
    Thread: message
*/
class GlassPopup : public juce::Component
{
public:
    /** Closes the pop-up still showing and shows the content in a new one, centred under the target
        (screen coordinates) with a 2 px gap, or above it when the display has no room below. What the
        content announces to a screen reader is spoken through the window of `from`, the control it
        opens from; with none it is not spoken. */
    static void launch(std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                       juce::Component* from = nullptr);

    /** Ends the pop-up's modal state (which deletes it) when it is the topmost active modal component. */
    static void close(GlassPopup& popup);

    /** Closes the nearest enclosing pop-up of the component; without one, dismisses the nearest
        enclosing call-out box; without either, nothing. */
    static void closeEnclosing(juce::Component& component);

    /** The pop-up that launch showed last; null once it is gone. */
    static GlassPopup* current();

    ~GlassPopup() override;

    juce::Component* getContent() const noexcept { return content.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;

private:
    explicit GlassPopup(std::unique_ptr<juce::Component> content);

    static juce::Component::SafePointer<GlassPopup>& currentRef();

    std::unique_ptr<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlassPopup)
};
