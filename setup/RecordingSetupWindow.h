#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowPlace.h"

/** Take lengths the recorder offers, in minutes (0 = until the disk keeps 20 GB free). */
inline const std::vector<int> recorderMaxMinutesChoices{0, 30, 60, 120, 240};

/** What the Recording window reads and writes, all through the main window. A hook may be empty;
    the window then shows a default and does nothing for it. */
struct RecordingSetupHost
{
    std::function<std::vector<std::pair<juce::String, int>>()> sources;
    std::function<int()> currentSource;
    std::function<void(int)> setSource;
    std::function<bool()> isAiff;
    std::function<void(bool)> setAiff;
    std::function<bool()> isFloat32;
    std::function<void(bool)> setFloat32;
    std::vector<int> maxMinutesChoices;
    std::function<int()> maxMinutes;
    std::function<void(int)> setMaxMinutes;
    std::function<juce::File()> folder;
    std::function<void()> chooseFolder;
    std::function<bool()> retroOn;
    std::function<void(bool)> setRetroOn;
    std::function<juce::PopupMenu()> outputsMenu;
    std::function<void(int)> outputChosen;
    std::function<bool()> multitrack;
    std::function<void(bool)> setMultitrack;
};

/** The Recording window: how armed channels are recorded, the format, the longest take, the folder,
    Retrospective Record and the media player's outputs. Closing hides it. Thread: message. */
class RecordingSetupWindow : public juce::DocumentWindow
{
public:
    class Content : public juce::Component, private juce::Timer
    {
    public:
        explicit Content(RecordingSetupHost host);

        /** Brings every control up to date from the host without firing a handler. */
        void refresh();
        /** While true, looks for changes made elsewhere twice a second; a closed window has nothing to
            show them on, and its opening brings it up to date. */
        void followChanges(bool follow);
        bool followsChanges() const { return isTimerRunning(); }
        /** The maximum-time list's text for a number of minutes. */
        static juce::String maxTimeText(int minutes);

        juce::ToggleButton perChannel, stereoFile, wavFloat, wav24, aiff24;
        juce::ComboBox maxTime;
        juce::TextButton choose, showFolder, outputs;
        juce::ToggleButton retro;
        juce::Label folderPath;

        void resized() override;
        void paint(juce::Graphics&) override;

    private:
        void timerCallback() override { refresh(); }
        void rebuildMaxTimes(int minutes);

        RecordingSetupHost host;
        juce::OwnedArray<juce::Label> rowLabels;
        juce::Label note;
        std::vector<int> shownSourceIds;
        std::vector<int> listedMinutes;
        bool refreshing = false;
        juce::Rectangle<int> sections[3];
    };

    explicit RecordingSetupWindow(RecordingSetupHost host);

    Content& content() const { return *static_cast<Content*>(getContentComponent()); }

    void closeButtonPressed() override { setVisible(false); }
    void setVisible(bool shouldBeVisible) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void visibilityChanged() override;

private:
    // Opened again, the window gets a native window anew, and a window manager puts a new window's
    // frame where its content was asked to be: held, it comes back where it was.
    WindowPlace::OpenOnWorkArea placement{*this};
};
