#pragma once

#include "app/ContentSizeLimits.h"
#include "app/WindowBoundsWatch.h"
#include "engine/AudioEngine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class MeterSuiteEffect;

namespace VisualiserUi
{
class Canvas;

/** A channel of the mixer by its type (0 audio .. 4 master) and its number within the type. */
using ChannelKey = std::pair<int, int>;

/** What the visualiser asks of the window that hosts it: its source channel, the engine's tempo
    snapshot and every stored setting. Any hook may be empty: a reader then gives its default, a writer
    stores nothing. Thread: message (every hook). */
struct Host
{
    /** The Meter Suite that monitors the followed channel, or null. */
    std::function<MeterSuiteEffect*()> meterEffect;
    /** Every channel of the mixer in mixer order, shown on a strip or held alone. */
    std::function<std::vector<ChannelKey>()> channels;
    /** The channel's name; nothing once the mixer no longer has the channel. */
    std::function<std::optional<juce::String>(ChannelKey)> channelName;
    /** The channel that is monitored, or none. */
    std::function<std::optional<ChannelKey>()> currentChannel;
    /** Makes the engine monitor that channel. */
    std::function<void(std::optional<ChannelKey>)> setChannel;
    std::function<int()> loadMode;
    std::function<void(int)> saveMode;
    std::function<bool()> loadFollowBpm;
    std::function<void(bool)> saveFollowBpm;
    std::function<void(juce::Rectangle<int>)> saveBounds;
    std::function<int()> loadTempoSource;
    std::function<void(int)> saveTempoSource;
    /** The monitored channel's own beat tracking; empty: the picture follows the mixer's tempo. */
    std::function<AudioEngine::MonitorTempo()> monitorTempo;
    std::function<float()> loadIntensity;
    std::function<void(float)> saveIntensity;
    std::function<bool()> loadAutoCycle;
    std::function<void(bool)> saveAutoCycle;
    /** The Auto-cycle interval: 0 every 8 s, 1 every 15 s, 2 every 30 s, 3 every 16 beats. */
    std::function<int()> loadAutoEvery;
    std::function<void(int)> saveAutoEvery;
};

/** The visualiser: its picture under a strip of controls (mode, Auto-cycle and its interval, the
    followed channel, Follow BPM with its tempo source and readout, beat intensity, full screen, PIN),
    kept in step with the host. Settings are read once here and stored at every user change.
    Thread: message
*/
class Content : public juce::Component, private juce::Timer
{
public:
    explicit Content(Host host);
    ~Content() override;

    /** Set by the window: the "Full screen" button and Escape in full screen. */
    std::function<void()> onToggleFullScreen;
    /** Set by the window: the followed channel changed. */
    std::function<void()> onSourceChanged;
    /** Set by the main window: PIN asks for this pinned state. */
    std::function<void(bool)> onPin;

    Canvas& canvas() noexcept { return *picture; }
    const Host& host() const noexcept { return hooks; }

    /** Shows the mode on the canvas and in the list; a stored change is saved and announced. */
    void setMode(int mode, bool store);
    void setAutoCycle(bool on);
    /** Rebuilds the source list from the host's strips. */
    void refreshSources();
    /** False while the window is full screen: the picture takes the whole content. */
    void setControlsShown(bool shown);
    bool areControlsShown() const noexcept { return controlsShown; }
    /** Runs the 250 ms tick now (Auto-cycle, tempo readout, source watch). */
    void tick() { timerCallback(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;

    // The controls, in the order of the strip.
    juce::ComboBox modeList, sourceList, intervalList, tempoSourceList;
    juce::TextButton previousButton{"<"}, nextButton{">"}, autoButton, followButton, fullScreenButton,
        pinButton;
    juce::Label tempoLabel, intensityLabel;
    juce::Slider intensitySlider;

private:
    void timerCallback() override;
    void buildControls();
    void layoutWide();
    void layoutNarrow();
    double autoPeriodMs() const;
    void announce(const juce::String& text) const;

    Host hooks;
    std::unique_ptr<Canvas> picture;
    bool autoCycleOn = false;
    double cycleStartMs = 0.0;
    std::vector<ChannelKey> sourceChannels;
    std::optional<ChannelKey> shownChannel;
    size_t shownChannelCount = 0;
    bool controlsShown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

/** The visualiser's own window: the content below a native title bar, with full screen.
    Thread: message */
class Window : public juce::DocumentWindow
{
public:
    /** `storedBounds` is "x y width height" (commas, semicolons and white space also separate); without
        a positive size the window opens at 720 x 480 in the middle of the screen. */
    Window(Host host, const juce::String& storedBounds);
    ~Window() override;

    Content* content() const;
    /** "<followed channel> - Visualiser". */
    void updateTitle();
    void toggleFullScreen();
    bool isShowingFullScreen() const noexcept { return fullScreen; }

    /** Reads the stored bounds text; missing numbers count as 0. */
    static juce::Rectangle<int> parseBounds(const juce::String& text);

    void closeButtonPressed() override;

    std::function<void()> onClose;

private:
    // Full screen keeps the bounds the window had before.
    WindowPlace::BoundsWatch boundsWatch;
    bool fullScreen = false;
    // Whether the window manager shows the full screen (rather than the framework's maximised window).
    bool managedFullScreen = false;
    ContentSizeLimits limits{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace VisualiserUi
