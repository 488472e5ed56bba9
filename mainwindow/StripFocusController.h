#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "docks/ListedStripSelection.h"
#include "mainwindow/StripGlide.h"
#include "mixer/MixerModel.h"
#include "setup/ViewCommands.h"

#include <memory>
#include <vector>

class SettingsFile;

class ChannelStrip;
class MixerStrips;

/** Getting to a channel in a wide mixer: the focused strip, stepping the selection along the shown strips,
    the find pop-up and what picking in it does, focused channel zoom (the strip selected last at a width
    of its own, followed after every selection change) and the glide of the strip view to a strip. The
    strips, their view and their layout are the mixer screen's (`MixerStrips`); the selection goes through
    the mixer model.
    Thread: message */
class StripFocusController : public ViewCommands,
                             public StripGlide,
                             public ListedStripSelection,
                             private MixerModel::Listener,
                             private juce::AsyncUpdater
{
public:
    /** The find pop-up stands over the middle of `windowContent`, which speaks the selection steps. */
    StripFocusController(MixerStrips& mixer, SettingsFile& settings, juce::Component& windowContent);
    ~StripFocusController() override;

    /** Reads the stored focused width ("focusZoomWidth"; 0 or out of use means the derived one). */
    void loadSettings();

    /** The Find channel pop-up over the shown strips and those hidden from the view. */
    void showFindChannel();
    /** What picking a strip in the find pop-up does: shown again, the only one selected, glided to. */
    void pickFoundChannel(ChannelStrip* strip);
    /** Selects the previous (-1) or next (+1) shown strip, or extends the selection to it. */
    void selectAdjacentChannel(int direction, bool extend);
    /** Focused zoom on or off; false (nothing done) when turning it on with nothing selected. */
    bool toggleFocusedZoom();
    /** The focused width 20 px wider or narrower (100..400), stored; false while focused zoom is off. */
    bool stepFocusZoomWidth(int direction);
    /** "edit.find", the channel steps ("mixer.prev", "mixer.next", extended with "mixer.extPrev" and
        "mixer.extNext") and the focused zoom ("mixer.focusZoom", "mixer.focusWider", "mixer.focusNarrower",
        which answer as the zoom does). */
    bool runViewCommand(const juce::String& id) override;
    /** Gives the strip selected last the focused width and every other strip the default one. */
    void applyFocusedZoom(bool scroll);
    /** The focused width for a default strip width: w + 80, at least 180, at most 260. */
    static int derivedFocusWidth(int stripWidth) noexcept;

    bool isFocusedZoomOn() const noexcept { return focusZoomOn; }
    /** 0 while the derived width applies. */
    int getFocusZoomWidth() const noexcept { return focusZoomWidth; }
    /** Sets the focused width as a window set holds it, without storing or applying it. */
    void setFocusZoomWidth(int width) noexcept { focusZoomWidth = width; }
    ChannelStrip* getFocusedStrip() const noexcept;
    /** The strip that keyboard steps start from; the view glides to it when it is shown. */
    void focusStrip(ChannelStrip* strip);
    /** Starts the glide to the strip (`ScrollAnim`). */
    void glideToStrip(ChannelStrip& strip) override { scrollAnim.start(&strip); }
    /** What choosing in the channels list does: exactly those strips selected, and a focus the anchor of
        range selections and the focused strip. */
    void selectListedStrips(const std::vector<ChannelStrip*>& strips, ChannelStrip* focus) override;
    /** The channels list's Shift range: the model's (`MixerModel::selectChannelRange`) from its anchor. */
    std::optional<size_t> selectListedRange(ChannelStrip& to, const RangeTakes& takes) override;

    /** Glides the strip view sideways until a strip stands in its middle: 260 ms, easing out. */
    struct ScrollAnim : juce::Timer
    {
        explicit ScrollAnim(juce::Viewport& strips) : view(strips) {}
        ~ScrollAnim() override { stopTimer(); }
        /** Starts from the view's position now; a glide already running turns to the new target. */
        void start(ChannelStrip* strip);
        void timerCallback() override;
        /** Where the view ends for that strip: centred, limited to the content. */
        int goalX() const;
        static constexpr double durationMs = 260.0;
        static constexpr int intervalMs = 16;

        juce::Viewport& view;
        juce::Component::SafePointer<ChannelStrip> target;
        double startX = 0.0, startMs = 0.0;
        /** The clock of the glide in ms (replaceable by tests). */
        double (*clock)() = &juce::Time::getMillisecondCounterHiRes;
    };
    ScrollAnim& getScrollAnim() noexcept { return scrollAnim; }

private:
    /** Several selection changes in a row (deselect all, then select) re-apply focused zoom once. */
    void mixerSelectionChanged() override;
    /** Many selection changes in one go apply the focused zoom once, after them. */
    void handleAsyncUpdate() override;
    /** The strip's index in the screen's list; the list's size when it is not there. */
    int indexOf(const ChannelStrip* strip);
    void storeFocusZoomWidth();

    MixerStrips& mixer;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Component::SafePointer<ChannelStrip> focusedStrip;
    bool focusZoomOn = false;
    int focusZoomWidth = 0;
    bool scrollToFocusedPending = false;
    ScrollAnim scrollAnim;

    JUCE_DECLARE_WEAK_REFERENCEABLE(StripFocusController)
    JUCE_DECLARE_NON_COPYABLE(StripFocusController)
};
