#pragma once

#include "remotehelp/SupportCanvas.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ContentSizeLimits.h"
#include "app/WindowPlace.h"

namespace VeyraSupport
{
/** The helper's "Remote support" content: the code entry, the waiting and connecting cards, the live
    picture with its status bar and toolbar, the connection-lost card and the end card. It keeps no session
    logic: every 33 ms it reads the helper status and rebuilds when the phase or end reason changed.
    Thread: message. */
class Content : public juce::Component, private juce::Timer
{
public:
    explicit Content(Actions& actions);
    ~Content() override;

    /** Reads the status; rebuilds on a new phase or end reason, else repaints what counts down. */
    void refresh();
    /** Texts, visibility and actions of the children for the current phase. */
    void build();
    /** Joins with the typed code, only in phase 0 and with six digits. */
    void joinIfComplete();
    void setOneToOne(bool on);
    void pictureMenu();

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void paintStatusBar(juce::Graphics& g);

    /** "Good   42 ms   30 fps" or "Slow ..." in phase 7, the lost line in phase 8; slow tells the dot. */
    static juce::String connectionText(const Latency& latency, int phase, bool& slow);
    /** The picture mode with its figures; limited tells that the connection limits the picture. */
    static juce::String pictureText(const ViewInfo& info, bool& limited);

    static constexpr int barHeight = 34;

    Actions& actions;
    VeyraHelp::Status status;
    bool built = false;
    juce::String title, body;
    Canvas canvas;
    juce::TextEditor codeEditor;
    juce::TextButton primary, secondary, theirPointer, fit, hundredPercent, endSession, picture;

private:
    void timerCallback() override { refresh(); }
    juce::Rectangle<int> cardBounds() const;
    int innerLeft() const;
    int innerWidth() const;
    juce::String name() const;
    void codeChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

/** The "Remote support" window; closing it ends the session and hides the window. Thread: message. */
class Window : public juce::DocumentWindow
{
public:
    explicit Window(Actions& actions);
    void closeButtonPressed() override;

    Content& content() { return *static_cast<Content*>(getContentComponent()); }

    Actions& actions;

private:
    ContentSizeLimits limits{*this};
    WindowPlace::OpenOnWorkArea placement{*this};
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace VeyraSupport
