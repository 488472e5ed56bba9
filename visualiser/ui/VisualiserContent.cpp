/*
 * Lays out the picture with its controls and connects them to the picture and to the host's hooks,
 * which load and save the settings. Stored settings are put into the controls without
 * notification, so loading them neither saves nor announces anything. After that the handlers
 * carry a user's change to the picture, the hook and the screen reader, while a 250 ms timer steps
 * the auto-cycle, updates the tempo text and follows a channel changed elsewhere. Hooks may be
 * unset, so they are tested before a call.
 */
#include "visualiser/ui/VisualiserContent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "visualiser/ui/VisualiserCanvas.h"
#include "visualiser/ui/VisualiserModes.h"

#include <algorithm>

namespace VisualiserUi
{
namespace
{
// Must stay outside 1 to numModes, the ids the modes themselves take in the list.
constexpr int autoCycleItemId = 17;
// The width from which the controls fit in two rows; below it they take four and some are hidden.
constexpr int wideFrom = 640;
const juce::Colour litBackground{0xff1a1a1e};
const juce::Colour litText{0xffe0c040};

/** A control, its width and the gap after it, for the rows of the layout; each takes what is left when
    less remains. */
struct Placed
{
    juce::Component* component;
    int width, gap;
};

// The row is cut down in place, so the caller can give what remains to one more control. In a row
// 90 wide, an item of 100 gets 90 and the items after it get nothing.
void placeFromLeft(juce::Rectangle<int>& row, std::initializer_list<Placed> items)
{
    for (const auto& item : items)
    {
        item.component->setBounds(row.removeFromLeft(item.width));
        row.removeFromLeft(item.gap);
    }
}

// The first item ends up outermost, at the right edge.
void placeFromRight(juce::Rectangle<int>& row, std::initializer_list<Placed> items)
{
    for (const auto& item : items)
    {
        item.component->setBounds(row.removeFromRight(item.width));
        row.removeFromRight(item.gap);
    }
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void goldWhenLit(juce::TextButton& button)
{
    button.setColour(juce::TextButton::buttonOnColourId, litBackground);
    button.setColour(juce::TextButton::textColourOnId, litText);
}

void describe(juce::Component& c, const juce::String& title, const juce::String& tooltip)
{
    c.setTitle(Lang::tr(title));
    if (auto* client = dynamic_cast<juce::SettableTooltipClient*>(&c))
        client->setTooltip(Lang::tr(tooltip));
}
} // namespace

Content::Content(Host host) : hooks(std::move(host))
{
    picture = std::make_unique<Canvas>(hooks.meterEffect);
    setTitle(Lang::tr("Visualiser"));
    // The lists need their items before a stored choice can be selected in them.
    buildControls();

    // Stored as 0 to 3 but listed as 1 to 4, because id 0 means no selection in a combo box.
    // Without a hook the value is 1, which is every 15 s.
    intervalList.setSelectedId(std::clamp(hooks.loadAutoEvery ? hooks.loadAutoEvery() : 1, 0, 3) + 1,
                               juce::dontSendNotification);
    autoCycleOn = hooks.loadAutoCycle && hooks.loadAutoCycle();
    autoButton.setToggleState(autoCycleOn, juce::dontSendNotification);
    cycleStartMs = nowMs();

    intensitySlider.setSliderStyle(juce::Slider::LinearHorizontal);
    intensitySlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    intensitySlider.setRange(0.0, 2.0, 0.1);
    intensitySlider.setValue(std::clamp(hooks.loadIntensity ? hooks.loadIntensity() : 1.0f, 0.0f, 2.0f),
                             juce::dontSendNotification);
    intensitySlider.setDoubleClickReturnValue(true, 1.0);

    picture->setMonitorTempo(hooks.monitorTempo);
    const int source = std::clamp(hooks.loadTempoSource ? hooks.loadTempoSource() : 0, 0, 1);
    picture->setTempoSource(source);
    // Read back from the slider, so the picture gets the value after clamping and snapping to
    // steps of 0.1.
    picture->setIntensity((float) intensitySlider.getValue());
    tempoSourceList.setSelectedId(source == 1 ? 2 : 1, juce::dontSendNotification);

    addAndMakeVisible(*picture);
    for (auto* list : {&modeList, &sourceList, &intervalList, &tempoSourceList})
        list->setJustificationType(juce::Justification::centred);

    // A stored mode outside the present range falls back to the nearest one that exists.
    const int mode = std::clamp(hooks.loadMode ? hooks.loadMode() : 0, 0, numModes - 1);
    picture->setMode(mode);
    modeList.setSelectedId(mode + 1, juce::dontSendNotification);

    const bool follow = hooks.loadFollowBpm && hooks.loadFollowBpm();
    picture->setFollowBpm(follow);
    followButton.setToggleState(follow, juce::dontSendNotification);

    refreshSources();
    startTimer(250);
    // Comes last because it calls resized, which needs the picture and the controls in place.
    setSize(760, 500);
}

Content::~Content()
{
    // The callback uses the picture, which is destroyed after this body.
    stopTimer();
}

void Content::buildControls()
{
    for (int m = 0; m < numModes; ++m)
        modeList.addItem(modeName(m), m + 1);
    // A list item needs a text, so an empty translation leaves the entry out.
    if (Lang::tr("Auto-cycle").isNotEmpty())
    {
        modeList.addSeparator();
        modeList.addItem(Lang::tr("Auto-cycle"), autoCycleItemId);
    }
    describe(modeList, "Visualiser mode", "Visualiser mode. Auto-cycle changes the mode by itself.");
    modeList.onChange = [this]
    {
        // The Auto-cycle entry is no mode: setAutoCycle switches the cycle on and puts the list
        // back on the current mode. Choosing a real mode by hand ends the cycle.
        const int id = modeList.getSelectedId();
        if (id == autoCycleItemId)
            setAutoCycle(true);
        else if (id >= 1 && id <= numModes)
        {
            // Unlike setAutoCycle(false) this announces nothing itself, so a screen reader hears
            // only the name of the chosen mode from setMode.
            autoCycleOn = false;
            autoButton.setToggleState(false, juce::dontSendNotification);
            if (hooks.saveAutoCycle)
                hooks.saveAutoCycle(false);
            setMode(id - 1, true);
        }
    };

    autoButton.setButtonText(Lang::tr("Auto-cycle"));
    followButton.setButtonText(Lang::tr("Follow BPM"));
    fullScreenButton.setButtonText(Lang::tr("Full screen"));
    pinButton.setButtonText(Lang::tr("PIN"));
    describe(previousButton, "Previous Visualiser mode", "Previous Visualiser mode");
    describe(nextButton, "Next Visualiser mode", "Next Visualiser mode");
    describe(autoButton, "Auto-cycle", "Auto-cycle: the mode changes by itself");
    describe(followButton, "Follow BPM",
             "On: the picture pulses on the tempo of Tessaro. Off: it pulses on the beats it hears.");
    describe(fullScreenButton, "Full screen",
             "Shows the Visualiser on the whole screen. Click again or press Esc to go back.");
    describe(
        pinButton, "Pin the Visualiser to the sidebar",
        "Pin: the Visualiser goes to the right sidebar (Visualiser tab under the Media player). Press again "
        "for a window.");
    for (auto* b : {&autoButton, &followButton, &pinButton})
        goldWhenLit(*b);
    for (auto* b : {&previousButton, &nextButton})
        b->getProperties().set("menuFont", true);

    previousButton.onClick = [this]
    {
        // A step by hand leaves the auto-cycle on but starts its period again, so the next
        // automatic change does not follow at once.
        cycleStartMs = nowMs();
        // numModes is added first because the remainder of a negative number is negative: with 10
        // modes, mode 0 gives (0 + 10 - 1) % 10 = 9, the last one.
        setMode((picture->getMode() + numModes - 1) % numModes, true);
    };
    nextButton.onClick = [this]
    {
        cycleStartMs = nowMs();
        setMode((picture->getMode() + 1) % numModes, true);
    };
    autoButton.onClick = [this] { setAutoCycle(!autoCycleOn); };
    followButton.onClick = [this]
    {
        // A click does not toggle this button by itself; the handler works out the new state and
        // sets it.
        const bool on = !followButton.getToggleState();
        followButton.setToggleState(on, juce::dontSendNotification);
        picture->setFollowBpm(on);
        if (hooks.saveFollowBpm)
            hooks.saveFollowBpm(on);
        announce(Lang::tr(on ? "Follow BPM on" : "Follow BPM off"));
    };
    fullScreenButton.onClick = [this]
    {
        if (onToggleFullScreen)
            onToggleFullScreen();
    };
    pinButton.onClick = [this]
    {
        // Passes on the state that is asked for; the button's own state is not changed here.
        if (onPin)
            onPin(!pinButton.getToggleState());
    };

    // These ids are saved less one and are what autoPeriodMs switches on, so each must keep its
    // meaning.
    intervalList.addItem(Lang::tr("Every 8 s"), 1);
    intervalList.addItem(Lang::tr("Every 15 s"), 2);
    intervalList.addItem(Lang::tr("Every 30 s"), 3);
    intervalList.addItem(Lang::tr("Every 16 beats"), 4);
    describe(intervalList, "Auto-cycle interval", "How often Auto-cycle changes the mode");
    intervalList.onChange = [this]
    {
        if (hooks.saveAutoEvery)
            hooks.saveAutoEvery(intervalList.getSelectedId() - 1);
        // Without this, a shorter interval could already have run out and the mode would change
        // right away.
        cycleStartMs = nowMs();
        announce(intervalList.getText());
    };

    describe(
        sourceList, "Visualiser source",
        "Which channel the Visualiser follows, after its fader (the same input as the Meter Strip panels).");
    sourceList.onChange = [this]
    {
        // The id is the place in sourceChannels plus one, as refreshSources gave it out.
        const int index = sourceList.getSelectedId() - 1;
        if (index < 0 || index >= (int) sourceChannels.size())
            return;
        const auto channel = sourceChannels[(size_t) index];
        // The name is asked for again because the channel may have gone since the list was filled;
        // with no name nothing is switched.
        const auto name = hooks.channelName ? hooks.channelName(channel) : std::nullopt;
        if (!name || !hooks.setChannel)
            return;
        hooks.setChannel(channel);
        announce(Lang::tr("Visualiser source: ") + *name);
        if (onSourceChanged)
            onSourceChanged();
    };

    tempoSourceList.addItem(Lang::tr("Tempo: Tessaro"), 1);
    tempoSourceList.addItem(Lang::tr("Tempo: from source"), 2);
    describe(tempoSourceList, "Visualiser tempo source",
             "Tessaro: the tempo of Tessaro (Tap, Tempo Detect, MIDI Clock). From source: the tempo is found "
             "in the "
             "chosen channel itself, also while Tessaro follows an external clock.");
    tempoSourceList.onChange = [this]
    {
        const int source = tempoSourceList.getSelectedId() == 2 ? 1 : 0;
        picture->setTempoSource(source);
        if (hooks.saveTempoSource)
            hooks.saveTempoSource(source);
        announce(tempoSourceList.getText());
    };

    tempoLabel.setTitle(Lang::tr("Tempo of the Visualiser"));
    for (auto* label : {&tempoLabel, &intensityLabel})
    {
        label->setFont(TessaroLookAndFeel::uiFont("Regular", 12.0f));
        label->setColour(juce::Label::textColourId, Theme::textDim);
    }
    tempoLabel.setJustificationType(juce::Justification::centred);
    intensityLabel.setText(Lang::tr("Intensity"), juce::dontSendNotification);
    // The slider has a title of its own, so a screen reader does not need to meet this label as
    // well.
    intensityLabel.setAccessible(false);

    describe(intensitySlider, "Beat intensity",
             "How strongly the picture reacts to the beat (double-click = normal)");
    intensitySlider.onValueChange = [this]
    {
        const float value = (float) intensitySlider.getValue();
        picture->setIntensity(value);
        if (hooks.saveIntensity)
            hooks.saveIntensity(value);
    };

    // Added without being made visible: resized decides that from controlsShown and the width.
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &modeList, &previousButton, &nextButton, &pinButton, &sourceList, &autoButton, &intervalList,
             &tempoSourceList, &tempoLabel, &intensitySlider, &followButton, &fullScreenButton,
             &intensityLabel})
        addChildComponent(c);
}

void Content::announce(const juce::String& text) const
{
    if (A11y::screenReaderActive())
        A11y::announce(*this, text, false);
}

// With store false, as the auto-cycle calls it, the mode is neither saved nor announced, so the
// cycle does not overwrite the user's own choice or keep interrupting a screen reader. The list is
// set without notification, since its handler would take the change for a choice by hand and end
// the cycle.
void Content::setMode(int mode, bool store)
{
    picture->setMode(mode);
    modeList.setSelectedId(mode + 1, juce::dontSendNotification);
    if (!store)
        return;
    if (hooks.saveMode)
        hooks.saveMode(mode);
    announce(modeName(mode));
}

void Content::setAutoCycle(bool on)
{
    autoCycleOn = on;
    cycleStartMs = nowMs();
    // Puts the mode's name back when the Auto-cycle entry itself was picked from the list.
    modeList.setSelectedId(picture->getMode() + 1, juce::dontSendNotification);
    autoButton.setToggleState(on, juce::dontSendNotification);
    if (hooks.saveAutoCycle)
        hooks.saveAutoCycle(on);
    announce(Lang::tr(on ? "Auto-cycle on" : "Auto-cycle off"));
}

// Rebuilds the list without notification; otherwise selecting the current channel would run the
// handler, which sets and announces it again.
void Content::refreshSources()
{
    sourceList.clear(juce::dontSendNotification);
    const auto current = hooks.currentChannel ? hooks.currentChannel() : std::nullopt;
    sourceChannels = hooks.channels ? hooks.channels() : std::vector<ChannelKey>{};
    for (size_t i = 0; i < sourceChannels.size(); ++i)
    {
        // A channel without a name gets no item but still uses up its id: with the second of three
        // unnamed, the ids are 1 and 3, and 3 still leads to sourceChannels[2].
        const auto name = hooks.channelName ? hooks.channelName(sourceChannels[i]) : std::nullopt;
        if (name && name->isNotEmpty())
            sourceList.addItem(*name, (int) i + 1);
        if (sourceChannels[i] == current)
            sourceList.setSelectedId((int) i + 1, juce::dontSendNotification);
    }
    // What the timer compares against to notice a change.
    shownChannel = current;
    shownChannelCount = sourceChannels.size();
}

double Content::autoPeriodMs() const
{
    switch (intervalList.getSelectedId())
    {
        case 1:
            return 8000.0;
        case 3:
            return 30000.0;
        case 4:
        {
            // The limits rule out a division by zero and keep 16 beats between 3.2 s (300 BPM) and
            // 32 s (30 BPM); 120 BPM gives 8 s.
            const double bpm = std::clamp((double) picture->getAnalysis().tempoBpm.load(), 30.0, 300.0);
            return 16.0 * 60000.0 / bpm;
        }
        default:
            return 15000.0;
    }
}

void Content::timerCallback()
{
    if (autoCycleOn && nowMs() - cycleStartMs >= autoPeriodMs())
    {
        // The next period counts from now, not from when this one was due, so a long stall leads
        // to one change and not to several in a row.
        cycleStartMs = nowMs();
        setMode((picture->getMode() + 1) % numModes, false);
    }

    const auto& analysis = picture->getAnalysis();
    auto text = juce::String(analysis.tempoBpm.load(), 1) + " BPM";
    // Only a tempo found in the source can be locked or still being sought.
    if (picture->getTempoSource() == 1)
        text += Lang::tr(analysis.locked.load() ? ", lock" : ", finding");
    // Runs four times a second, so the label and its description are touched only when the text
    // differs.
    if (text != tempoLabel.getText())
    {
        tempoLabel.setText(text, juce::dontSendNotification);
        tempoLabel.setDescription(text);
    }

    // A refresh would clear the list while the user is choosing from it. The auto-cycle and the
    // tempo text come before this return so that they carry on meanwhile.
    if (sourceList.isPopupActive())
        return;
    if (hooks.meterEffect)
        hooks.meterEffect(); // keeps the monitoring effect made while the visualiser is open
    const auto channels = hooks.channels ? hooks.channels() : std::vector<ChannelKey>{};
    const auto current = hooks.currentChannel ? hooks.currentChannel() : std::nullopt;
    // Also catches a channel chosen or a number of channels changed outside this component.
    if (current != shownChannel || channels.size() != shownChannelCount)
    {
        refreshSources();
        if (onSourceChanged)
            onSourceChanged();
    }
}

void Content::setControlsShown(bool shown)
{
    // The bounds may stay the same, so resized is called directly to show or hide the controls and
    // place the picture.
    controlsShown = shown;
    resized();
}

void Content::paint(juce::Graphics& g)
{
    ThemeUtil::paintHeader(g, getLocalBounds(), 3);
}

void Content::resized()
{
    const int W = getWidth();
    const bool wide = W >= wideFrom;
    for (juce::Component* c : std::initializer_list<juce::Component*>{
             &modeList, &previousButton, &nextButton, &pinButton, &sourceList, &autoButton, &intervalList,
             &tempoSourceList, &tempoLabel, &intensitySlider})
        c->setVisible(controlsShown);
    // The narrow layout gives these no place; left visible, they would stay at their old bounds.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&followButton, &fullScreenButton, &intensityLabel})
        c->setVisible(controlsShown && wide);
    if (!controlsShown)
    {
        picture->setBounds(getLocalBounds());
        return;
    }
    if (wide)
        layoutWide();
    else
        layoutNarrow();
}

void Content::layoutWide()
{
    const int W = getWidth(), H = getHeight();
    const int E = std::max(0, W - 16);
    // C is the height of both control rows and top that of the first. In a short component the
    // second row shrinks first: at H = 50 the first keeps 28 pixels for its controls, the second
    // gets 2 and the picture none.
    const int C = std::min(H, 76);
    const int top = std::min(C, 38);

    juce::Rectangle<int> row1(8, 5, E, std::max(0, top - 10));
    // Placed before the left group, so the source list is what gives way: at W = 640 the right
    // group takes 256 of 624, the mode controls 266, and the source list gets 102 instead of 170.
    placeFromRight(row1,
                   {{&pinButton, std::min(E, 52), 4}, {&fullScreenButton, 96, 4}, {&followButton, 96, 4}});
    placeFromLeft(
        row1, {{&previousButton, 30, 4}, {&modeList, 190, 4}, {&nextButton, 30, 8}, {&sourceList, 170, 0}});

    juce::Rectangle<int> row2(8, top + 5, E, std::max(0, C - top - 10));
    // The slider comes last and takes the shortage: 46 pixels at W = 640.
    placeFromLeft(row2, {{&autoButton, 100, 4},
                         {&intervalList, 130, 8},
                         {&tempoSourceList, 160, 6},
                         {&tempoLabel, 100, 6},
                         {&intensityLabel, 64, 0},
                         {&intensitySlider, 180, 0}});

    picture->setBounds(0, C, W, H - C);
}

void Content::layoutNarrow()
{
    const int W = getWidth(), H = getHeight();
    const int E = std::max(0, W - 8);
    int y = 0;
    // Hands out rows of 30 pixels, or what is left of the height, with 2 free above and below the
    // controls. At H = 100 the fourth row is 10 high, its controls 6, and the picture gets
    // nothing.
    auto nextRow = [&]
    {
        const int h = std::min(std::max(0, H - y), 30);
        juce::Rectangle<int> row(4, y + 2, E, std::max(0, h - 4));
        y += h;
        return row;
    };

    auto row1 = nextRow();
    placeFromRight(row1, {{&pinButton, std::min(E, 50), 4}, {&nextButton, 28, 4}});
    placeFromLeft(row1, {{&previousButton, 28, 4}});
    // Takes what lies between the buttons: 174 pixels at W = 300.
    modeList.setBounds(row1);

    auto row2 = nextRow();
    placeFromRight(row2, {{&autoButton, std::min(E / 2, 100), 4}});
    sourceList.setBounds(row2);

    auto row3 = nextRow();
    // Two fifths of the row, up to 124 pixels: at W = 300 that is 584 / 5 = 116, which leaves 172
    // for the tempo list.
    placeFromLeft(row3, {{&intervalList, std::min({std::max(0, 2 * W - 16) / 5, 124, E}), 4}});
    tempoSourceList.setBounds(row3);

    auto row4 = nextRow();
    placeFromLeft(row4, {{&tempoLabel, std::min(E / 2, 112), 4}});
    intensitySlider.setBounds(row4);

    picture->setBounds(0, y, W, std::max(0, H - y));
}

// Plain Escape leaves the full picture only while the controls are hidden. Returning false
// otherwise lets the key travel on to the parent components.
bool Content::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !mods.isShiftDown() && !mods.isCtrlDown() &&
        !mods.isAltDown() && !controlsShown && onToggleFullScreen)
    {
        onToggleFullScreen();
        return true;
    }
    return false;
}
} // namespace VisualiserUi
