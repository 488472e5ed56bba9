// The shared tempo (BPM box and Tap), the toolbar key that moves every linked Transposer, and the learn
// menus of the toolbar's buttons.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/TransposerEffect.h"
#include "engine/BeatClock.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "strip/ChannelStrip.h"

namespace
{
/** Opens the learn menu of one target on a right press on its button. */
class SingleButtonLearnClicker : public juce::MouseListener
{
public:
    // Registers itself with the button and unregisters in the destructor, so the button and the
    // registry must outlive this object.
    SingleButtonLearnClicker(CommandRegistry& r, juce::Button& b, juce::String target)
        : registry(r), button(b), targetId(std::move(target))
    {
        button.addMouseListener(this, false);
    }
    ~SingleButtonLearnClicker() override { button.removeMouseListener(this); }

    void mouseDown(const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown() && e.eventComponent == &button)
            FaderMidi::showMenuAtMouse(registry, targetId, FaderMidi::learnOutlineFor(button));
    }

private:
    CommandRegistry& registry;
    juce::Button& button;
    juce::String targetId;
};

constexpr int maxTaps = 8;
// A gap of 2000 ms equals 30 BPM, the lowest tempo setTempo accepts; a longer pause starts a new
// series.
constexpr double tapSeriesGapMs = 2000.0;

bool isLinkedTransposer(InsertEffect& effect)
{
    if (effect.typeId() != TransposerEffect::identity.typeId)
        return false;
    // A negative index means there is no such parameter, so it is tested before getParam uses it.
    const int toolbar = effect.toolbarParamIndex();
    return toolbar >= 0 && effect.getParam(toolbar) >= 0.5f;
}
} // namespace

void MainComponent::installTempoControls()
{
    keyDownButton.onClick = [this] { bumpTranspose(-1); };
    keyUpButton.onClick = [this] { bumpTranspose(1); };
    keyButton.onClick = [this] { bumpTranspose(0); };
    tapButton.onClick = [this] { tapTempo(); };
    bpmLabel.onTextChange = [this] { bpmTextEdited(bpmLabel.getText()); };

    const std::pair<juce::Button*, const char*> targets[] = {
        {&previousScene, "app/scenePrev"},     {&nextScene, "app/sceneNext"},
        {&tapButton, "app/tapTempo"},          {&keyUpButton, "app/transposeUp"},
        {&keyDownButton, "app/transposeDown"}, {&duckingButton, "app/ducking"},
    };
    // The listeners live in learnClickers; the right press works for as long as they stay there.
    for (auto [button, target] : targets)
        learnClickers.push_back(std::make_unique<SingleButtonLearnClicker>(*keyRegistry, *button, target));
}

void MainComponent::setTempo(double bpm, bool save)
{
    // Out-of-range values are pulled in, not refused: 400 becomes 300.
    tempoBpm = juce::jlimit(30.0, 300.0, bpm);
    // The tempo before its source, so the audio side never sees a manual source with an old tempo.
    BeatClock::bpm().store((float) tempoBpm);
    BeatClock::tempoSource().store(BeatClock::manualTempo);
    setTempoDisplay(tempoBpm, false);
    // With save false, or without a settings file, the tempo still changes but is not stored.
    if (auto* s = save ? settingsFile() : nullptr)
    {
        s->setValue("tempoBpm", tempoBpm);
        s->saveIfNeeded();
    }
}

void MainComponent::setTempoDisplay(double bpm, bool automatic)
{
    shownTempo = bpm;
    shownAutomatic = automatic;
    // No notification is sent, because onTextChange would take the shown text for a user's edit
    // and call setTempo again.
    bpmLabel.setText(juce::String(bpm, 1) + Lang::tr(" BPM"), juce::dontSendNotification);
    bpmLabel.setColour(juce::Label::textColourId, automatic ? Theme::accentBlue : Theme::textNormal);
    // The stored source wins over the automatic flag here, so a caller that changes the source
    // must store it before calling, as setTempo does.
    const char* key = BeatClock::tempoSource().load() == BeatClock::midiClockTempo ? "h.tb.bpmExt"
                      : automatic                                                  ? "h.tb.bpmAuto"
                                                                                   : "h.tb.bpm";
    bpmLabel.setTooltip(VellHelp::text(key));
}

void MainComponent::bpmTextEdited(const juce::String& text)
{
    // Dropping the other characters lets the shown text be edited in place: "128,5 BPM" is read as
    // 128.5.
    const auto cleaned = text.retainCharacters("0123456789.,").replaceCharacter(',', '.');
    if (cleaned.containsAnyOf("0123456789"))
    {
        setTempo(cleaned.getDoubleValue(), true);
        return;
    }
    // Nothing to read: the tempo that sounds now becomes the manual one and is shown again.
    tempoBpm = juce::jlimit(30.0, 300.0, (double) BeatClock::bpm().load());
    BeatClock::bpm().store((float) tempoBpm);
    BeatClock::tempoSource().store(BeatClock::manualTempo);
    setTempoDisplay(tempoBpm, false);
}

void MainComponent::tapTempo()
{
    // While MIDI clock is being received it sets the tempo, so taps are ignored; in MTC mode they
    // still count.
    auto& sync = engine.midiSync();
    if (sync.isEnabled() && !sync.isMtcMode() && sync.isReceiving())
        return;
    const double now = tapClock();
    if (!tapTimes.empty() && now - tapTimes.back() > tapSeriesGapMs)
        tapTimes.clear();
    tapTimes.push_back(now);
    BeatClock::requestRestart();
    // The oldest taps go first, so at most eight taps, or seven intervals, are averaged.
    while ((int) tapTimes.size() > maxTaps)
        tapTimes.erase(tapTimes.begin());
    if (tapTimes.size() < 2)
        return;
    // The mean needs only the first and last tap: taps at 0, 510, 990 and 1500 ms give 1500 / 3 =
    // 500 ms, which is 120 BPM.
    const double meanInterval = (tapTimes.back() - tapTimes.front()) / (double) (tapTimes.size() - 1);
    setTempo(60000.0 / meanInterval, true);
}

void MainComponent::forEachLinkedTransposer(
    const std::function<void(InsertEffect&, float, const std::function<void(float)>&)>& fn)
{
    for (auto& strip : strips)
        for (int slot = 0; slot < ChannelStrip::numInsertSlots; ++slot)
        {
            auto* effect = strip->insertEffect(slot);
            if (effect == nullptr)
                continue;
            if (isLinkedTransposer(*effect))
                fn(*effect, effect->getParam(0),
                   [effect](float v) { EffectEdit::write(*effect, 0, v, EffectEdit::Source::linked); });
            // Transposers nested inside another effect are written through the setter their
            // container supplies. That setter is captured by reference, so fn must use it during
            // the call and not keep it.
            effect->forEachInnerEffect(
                [&fn](InsertEffect& inner, const std::function<void(int, float)>& setInner)
                {
                    if (isLinkedTransposer(inner))
                        fn(inner, inner.getParam(0), [&setInner](float v) { setInner(0, v); });
                });
        }
}

// Works in two passes. The first compares each linked Transposer with the key and notes whether a
// known one was edited; the second brings all of them to the new key. With the key at 2 and a
// known one edited to 5, a newly linked one first gets 2, then 5 with the rest.
void MainComponent::syncTransposeLink()
{
    std::set<const void*> found;
    bool changed = false;
    int newKey = toolbarKey;
    forEachLinkedTransposer(
        [&](InsertEffect& effect, float value, const std::function<void(float)>& set)
        {
            const int rounded = juce::roundToInt(value);
            found.insert(&effect);
            if (linkedTransposers.count(&effect) == 0)
            {
                // Newly linked: it takes over the toolbar key.
                if (rounded != toolbarKey)
                    set((float) toolbarKey);
            }
            else if (!changed && rounded != toolbarKey)
            {
                // Edited in its own editor: the first such one moves the key.
                newKey = rounded;
                changed = true;
            }
        });
    // Replacing the whole set forgets effects that are gone or no longer linked, so one linked
    // again counts as new. The stored addresses are only compared, never followed.
    linkedTransposers = std::move(found);
    if (!changed)
        return;
    // An edit beyond the range is limited too: 15 becomes 12, and the second pass writes 12 back
    // to the edited effect.
    toolbarKey = juce::jlimit(-12, 12, newKey);
    forEachLinkedTransposer(
        [this](InsertEffect&, float value, const std::function<void(float)>& set)
        {
            if (juce::roundToInt(value) != toolbarKey)
                set((float) toolbarKey);
        });
    updateKeyDisplay();
}

void MainComponent::bumpTranspose(int delta)
{
    // Edits made in an effect's own editor are taken in first. With the key at 2 and an effect
    // edited to 5, a step up gives 6, not 3.
    syncTransposeLink();
    // A delta of 0 means reset to key 0, not "no change".
    toolbarKey = delta == 0 ? 0 : juce::jlimit(-12, 12, toolbarKey + delta);
    forEachLinkedTransposer([this](InsertEffect&, float, const std::function<void(float)>& set)
                            { set((float) toolbarKey); });
    updateKeyDisplay();
}

void MainComponent::setToolbarKey(int semitones)
{
    toolbarKey = juce::jlimit(-12, 12, semitones);
    // The next link check treats every linked Transposer as new, so each takes the recalled key.
    linkedTransposers.clear();
    updateKeyDisplay();
}

void MainComponent::updateKeyDisplay()
{
    // Only a positive key needs its sign added: 3 shows "Key +3", -2 shows "Key -2", and 0 shows
    // "Key 0".
    const auto text = "Key " + (toolbarKey > 0 ? "+" : juce::String()) + juce::String(toolbarKey);
    if (keyButton.getButtonText() != text)
    {
        keyButton.setButtonText(text);
        keyButton.setDescription(Lang::tr("Current key: ") + juce::String(toolbarKey) + Lang::tr(" notes"));
    }
    for (auto* button : {&keyDownButton, &keyButton, &keyUpButton})
        button->setEnabled(true);
}
