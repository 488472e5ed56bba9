#pragma once

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** How the user wants the controls to behave: the wheel direction, the knob drag direction, the FX Chain
    editor's layout and whether help balloons show. One record per session: the main window loads it
    from its settings file and its menus change it, and every control of that window (and of the windows
    opened from it) asks for it at the moment of a gesture, so two windows with different choices each
    go their own way. Thread: message
*/
class UserPreferences
{
public:
    /** The choices; a default record is what a control uses when no window answers. */
    struct Values
    {
        /** Every wheel-driven control and scrolling view turns the other way. */
        bool reverseWheel = false;
        /** Knobs are dragged up and down instead of sideways. */
        bool knobDragVertical = false;
        /** The FX Chain editor opens with its slots side by side rather than in one column. */
        bool fxChainHorizontal = true;
        /** Help balloons (tooltips) are shown. */
        bool helpBalloons = true;

        bool operator==(const Values&) const = default;
    };

    static constexpr const char* reverseWheelKey = "reverseWheel";
    static constexpr const char* knobDragVerticalKey = "knobDragVertical";
    static constexpr const char* fxChainHorizontalKey = "fxChainHorizontal";
    static constexpr const char* helpBalloonsKey = "helpBalloons";

    /** Told after any choice changed. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void userPreferencesChanged(const UserPreferences& preferences) = 0;
    };

    /** Implemented by the session whose windows' controls follow the record, offered in the registry
        its window holds; found above a control with WindowServices. */
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual UserPreferences& userPreferences() = 0;
    };

    UserPreferences() = default;
    ~UserPreferences() = default;

    const Values& values() const noexcept { return current; }
    bool reverseWheel() const noexcept { return current.reverseWheel; }
    bool knobDragVertical() const noexcept { return current.knobDragVertical; }
    bool fxChainHorizontal() const noexcept { return current.fxChainHorizontal; }
    bool helpBalloons() const noexcept { return current.helpBalloons; }

    /** Takes the new choices and tells the listeners when any differs. */
    void set(const Values& values);
    void setReverseWheel(bool on);
    void setKnobDragVertical(bool on);
    void setFxChainHorizontal(bool on);
    void setHelpBalloons(bool on);

    /** Every choice from its key; a missing key gives the default. */
    void load(const juce::PropertySet& settings);

    void addListener(Listener* listener) { listeners.add(listener); }
    void removeListener(Listener* listener) { listeners.remove(listener); }

    /** The choices of the window the component belongs to, or of a window it was opened from; the
        defaults when none answers. */
    static Values at(const juce::Component& component);

private:
    Values current;
    juce::ListenerList<Listener> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UserPreferences)
};
