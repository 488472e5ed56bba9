// What the strip's own controls do when the user works them: each changes the control, and the model's
// spread carries the same change to the selected and grouped channels, which show it; the periodic
// update then takes it to the engine.
#include "strip/ChannelStrip.h"

#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

namespace
{
// The pan's learn items in its mode menu start here.
constexpr int panLearnBase = 10;
} // namespace

void ChannelStrip::installControlCallbacks()
{
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        // The click turned the button over: the model takes the state the user asked for and carries
        // it to the selected and grouped channels, which show it.
        toggles[i]->onClick = [this, i]
        { mixer.model().pressSwitch(viewedChannel(), i, toggles[i]->getToggleState()); };
    }

    // The click turned the button over: the model takes the state the user asked for and carries it to
    // the selected and grouped channels, which show it.
    phase->onClick = [this]
    {
        const bool inverted = phase->getToggleState();
        takeChoice(&ChannelSettings::phase, inverted);
        const auto [type, number] = viewedChannel();
        mixer.model().spreadSwitch(type, number, MixerModel::polaritySwitch, inverted);
    };
    inputGain->onResetToDefault = [this]
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadInputGainReset(type, number);
    };

    fader->onValueChange = [this]
    {
        // The level the fader took is the model's, unless it is only how the fader shows the model's
        // own level: a stored level between the fader's steps stays as stored.
        const double before = faderLevel;
        if (fader->levelShownFor(before) != fader->getValue())
            faderLevel = fader->getValue();
        faderMoveDb = faderLevel - before;
        publishFader();
        reportChannelState();
        if (faderSpreadSuppressed)
            return;
        // The model moves the selected and grouped channels with it, and they show it.
        const auto [type, number] = viewedChannel();
        mixer.model().spreadFaderMove(type, number, faderMoveDb);
    };
    pan->onPanChange = [this] { reportChannelState(); };
    // The display is the mixer's setting: the mixer switches every pan control and tells the window.
    pan->onDisplayChoice = [this](bool slider) { mixer.model().setPanAsSlider(slider); };
    // A user's pan move reaches the selected and grouped channels as the same difference, each within
    // its range: the model's spread.
    pan->onPanDelta = [this](float delta)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadPanMove(type, number, delta);
    };
    pan->onWidthDelta = [this](float delta)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadPanWidthMove(type, number, delta);
    };
    pan->onMenuAction = [this](int item)
    {
        const auto [type, number] = viewedChannel();
        auto& model = mixer.model();
        if (item == 1 || item == 2)
            model.spreadPanMode(type, number, item == 2);
        else if (item == 3)
            model.spreadPanReset(type, number, false);
        else if (item == 4)
            model.spreadPanWidthReset(type, number);
    };
    pan->onReset = [this](bool full)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadPanReset(type, number, full);
    };
    pan->addMenuItems = [this](juce::PopupMenu& menu)
    { FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId("pan"), panLearnBase); };
    pan->onMenuItem = [this](int id)
    {
        FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId("pan"), id, panLearnBase,
                                         FaderMidi::learnOutlineFor(*pan));
    };
    fader->onAltClick = [this] { setFaderOnTargets(0.0); };
    fader->onRightClick = [this] { showFaderMenu(); };

    for (int i = 0; i < numSendSlots; ++i)
    {
        const auto slot = (size_t) i;
        auto& knob = *sendKnobs[slot];
        knob.onDelta = [this, slot](float delta)
        {
            const auto [type, number] = viewedChannel();
            mixer.model().spreadSendMove(type, number, (int) slot, delta);
        };
        knob.onResetToDefault = [this, slot]
        {
            const auto [type, number] = viewedChannel();
            mixer.model().spreadSendReset(type, number, (int) slot);
        };
        knob.onCtrlClick = [this, slot]
        {
            setSendMuted(slot, !sendMuted[slot]);
            const auto [type, number] = viewedChannel();
            mixer.model().spreadSendMute(type, number, (int) slot, sendMuted[slot]);
        };
        sendMuteButtons[slot]->onClick = [this, slot]
        {
            if (sendKnobs[slot]->onCtrlClick)
                sendKnobs[slot]->onCtrlClick();
            sendMuteButtons[slot]->setToggleState(sendMuted[slot], juce::dontSendNotification);
            if (juce::ModifierKeys::getCurrentModifiers().isAltDown())
                setAllSlotsOff(true, sendMuted[slot]);
        };
        // The click is this channel's alone, as the menu's choice is not.
        prePostButtons[slot]->onClick = [this, slot]
        { takeSendPre(slot, prePostButtons[slot]->getToggleState()); };
        sendBoxes[slot]->onRightClickSlot = [this, slot] { return showSendSlotMenu((int) slot); };
        knob.onRightClick = [this, slot] { showSendPositionMenu((int) slot); };
        // The destination's change handler is the routing pickers' (it spreads to the action targets,
        // which it needs for their places and routing lists).
    }

    // A hand on the fader, the pan or a level knob is one edit of the mixer from the press to the release,
    // whatever it moves on the action targets meanwhile.
    std::vector<ControlGesture*> gestures{&fader->gesture, &pan->gesture, &inputGain->gesture};
    for (auto& knob : sendKnobs)
        gestures.push_back(&knob->gesture);
    for (auto* gesture : gestures)
    {
        gesture->onBegin = [this] { mixer.model().beginGesture((int) getType(), getNumber()); };
        gesture->onEnd = [this] { mixer.model().endGesture((int) getType(), getNumber()); };
    }
}

void ChannelStrip::setSendMuted(size_t slot, bool muted)
{
    sendMuted.set(slot, muted);
    sendKnobs[slot]->dimmed = muted;
    sendKnobs[slot]->repaint();
    sendMuteButtons[slot]->setToggleState(muted, juce::dontSendNotification);
    repaint();
}

void ChannelStrip::takeFilterChoice(int filter, double hz)
{
    // The model's own rule: the high-pass cutoff never rises above the low-pass cutoff.
    auto settings = mixer.model().shownValues(*this).settings;
    MixerModel::placeFilterCutoff(settings, filter, hz);
    const auto& held = mixer.model().shownValues(*this).settings;
    if (held.hpf == settings.hpf && held.lpf == settings.lpf)
        return;
    auto& edited = mixer.model().editShownValues(*this).settings;
    edited.hpf = settings.hpf;
    edited.lpf = settings.lpf;
    noteRecordEdit();
}
