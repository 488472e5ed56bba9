#pragma once

#include "app/HelpFollower.h"
#include "app/ThemeFollower.h"
#include "setup/SyncController.h"
#include "setup/TempoKeys.h"
#include "setup/TransposeLinkWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class SettingsFile;

class ButtonLearnMenu;
class CommandRegistry;
class InsertEffect;
class MidiSyncReader;
class MixerModel;

/** The mixer's shared tempo as the user sets it (typed into the BPM box, or tapped) and as the BPM box
    shows it, and the toolbar key that every Transposer with its "Toolbar" switch On follows, in an insert
    slot of the mixer's channels or one FX Chain deep; an edit of such a Transposer moves the key and the
    others. The tempo is the engine's beat clock's, and taps wait while the sync input follows an arriving
    MIDI clock; the BPM box and the key display are the window's, driven through `Frame`.
    Thread: message */
class TempoController : public SyncController::OwnTempo,
                        public TempoKeys,
                        public HelpFollower,
                        public ThemeFollower
{
public:
    /** Only the window's own parts: its BPM box, key display, settings file and tap clock. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The BPM box shows the text, in the accent colour when the tempo is automatic, with the help
            text as its tooltip. */
        virtual void showTempo(const juce::String& text, bool automatic, const juce::String& help) = 0;
        /** The key display shows the text with the description for screen readers; the key buttons are
            enabled. */
        virtual void showKey(const juce::String& text, const juce::String& description) = 0;
        /** Now on the high-resolution clock in ms, the time of a tap on the Tap button. */
        virtual double tempoTapTime() = 0;
    };

    /** The toolbar's tempo and key controls, the window's, which the controller drives. */
    struct Controls
    {
        juce::Label& bpmBox;
        juce::Button& tap;
        juce::Button& keyDown;
        juce::Button& key;
        juce::Button& keyUp;
    };

    static constexpr double minTempo = 30.0, maxTempo = 300.0;
    static constexpr int maxTaps = 8, maxKey = 12;
    static constexpr double tapSeriesGapMs = 2000.0;

    /** The sync input whose arriving clock keeps taps out and the mixer whose inserts hold the
        Transposers. */
    TempoController(MidiSyncReader& sync, MixerModel& mixer, SettingsFile& settings, Frame& frame);
    ~TempoController() override;

    /** Wires the toolbar's controls, once: the Tap button taps at the frame's time, an edit of the BPM box
        sets the tempo, the key buttons step the key (-1, back to 0, +1), and a right press on the Tap and
        key buttons opens the learn menu of "app/tapTempo", "app/transposeDown" or "app/transposeUp". The
        controls outlive the controller. */
    void installControls(const Controls& controls, CommandRegistry& registry);
    /** The learn targets of the controls' learn menus, in the order above; empty before they are wired. */
    juce::StringArray learnTargets() const;

    // The tempo --------------------------------------------------------------------------------------------
    /** Makes bpm (limited to 30..300) the manual tempo of the mixer; stores it when save is set. */
    void setTempo(double bpm, bool save);
    double getTempo() const noexcept { return tempoBpm; }
    /** The manual tempo, clamped, as the shared one again, shown as set by hand; not stored. */
    void takeBackOwnTempo() override { setTempo(tempoBpm, false); }
    /** What the BPM box shows: the tempo with one decimal, in the accent colour when it is automatic. */
    void setTempoDisplay(double bpm, bool automatic);
    /** Shows the shared tempo again when it or the kind of its source changed since it was shown. */
    void followSharedTempo();
    /** Shows the tempo shown last again (its colour and help text follow the theme and language). */
    void refreshTempoDisplay();
    /** The BPM box's help says where the tempo comes from: it is set again with the help texts. */
    void helpTextsSet() override { refreshTempoDisplay(); }
    /** The box's accent follows the theme. */
    void themeRecoloured() override { refreshTempoDisplay(); }
    /** The text the BPM box was last given to show; empty before the first. */
    const juce::String& tempoText() const noexcept { return shownText; }
    /** The BPM box's edit: its number as the tempo; without digits the shared tempo becomes the manual
        one. */
    void bpmTextEdited(const juce::String& text);
    /** One tap at that time of the high-resolution clock in ms: the mean interval of the last eight taps
        within 2 s of each other sets the tempo. Ignored while an external MIDI clock arrives. */
    void tapTempo(double nowMs);
    /** One tap now, on the window's tap clock. */
    void tapTempoNow() override { tapTempo(frame.tempoTapTime()); }

    // The toolbar key -------------------------------------------------------------------------------------
    int getToolbarKey() const noexcept { return toolbarKey; }
    /** A recalled key: every linked Transposer takes it at the next link check. */
    void setToolbarKey(int semitones);
    /** Calls fn for every Transposer whose "Toolbar" switch is on, in slots and one FX Chain deep, with
        its transpose value and a setter for it. */
    void forEachLinkedTransposer(
        const std::function<void(InsertEffect&, float, const std::function<void(float)>&)>& fn);
    /** Newly linked Transposers take the toolbar key; an edited linked one moves the key and the others. */
    void syncTransposeLink();
    /** -1 key down, +1 key up, 0 back to 0; every linked Transposer follows. */
    void bumpTranspose(int delta) override;
    void updateKeyDisplay();

private:
    /** The manual tempo as the shared one, shown. */
    void takeManualTempo(double bpm);
    /** Whether a MIDI clock (not time code) is arriving at the sync input it follows now. */
    bool externalClockArriving() const;
    /** Calls visit for the built-in effect of every used insert slot, channel by channel in the mixer's
        order, slot by slot. */
    void visitInsertEffects(const std::function<void(InsertEffect&)>& visit);

    MidiSyncReader& sync;
    MixerModel& mixer;
    SettingsFile& settings;
    Frame& frame;
    std::vector<std::unique_ptr<ButtonLearnMenu>> learnMenus;
    double tempoBpm = 120.0;
    double shownTempo = -1.0;
    bool shownAutomatic = false;
    juce::String shownText;
    std::vector<double> tapTimes;
    int toolbarKey = 0;
    /** Identities only, never dereferenced: the linked Transposers of the last link check. */
    std::set<const void*> linkedTransposers;
    TransposeLinkWatch linkWatch{mixer};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TempoController)
};
