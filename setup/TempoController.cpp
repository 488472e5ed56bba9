#include "setup/TempoController.h"

#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/VellHelp.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/TransposerEffect.h"
#include "engine/BeatClock.h"
#include "engine/MidiSyncReader.h"
#include "mixer/MixerModel.h"
#include "setup/ButtonLearnMenu.h"

namespace
{
bool isLinkedTransposer(InsertEffect& effect)
{
    if (effect.typeId() != TransposerEffect::identity.typeId)
        return false;
    const int toolbar = effect.toolbarParamIndex();
    return toolbar >= 0 && effect.getParam(toolbar) >= 0.5f;
}
} // namespace

TempoController::TempoController(MidiSyncReader& syncInput, MixerModel& mixerModel,
                                 SettingsFile& settingsFile, Frame& windowFrame)
    : sync(syncInput), mixer(mixerModel), settings(settingsFile), frame(windowFrame)
{
}

TempoController::~TempoController() = default;

void TempoController::installControls(const Controls& controls, CommandRegistry& registry)
{
    controls.keyDown.onClick = [this] { bumpTranspose(-1); };
    controls.keyUp.onClick = [this] { bumpTranspose(1); };
    controls.key.onClick = [this] { bumpTranspose(0); };
    controls.tap.onClick = [this] { tapTempo(frame.tempoTapTime()); };
    auto& box = controls.bpmBox;
    box.onTextChange = [this, &box] { bpmTextEdited(box.getText()); };

    const std::pair<juce::Button*, const char*> targets[] = {
        {&controls.tap, "app/tapTempo"},
        {&controls.keyDown, "app/transposeDown"},
        {&controls.keyUp, "app/transposeUp"},
    };
    for (auto [button, target] : targets)
        learnMenus.push_back(std::make_unique<ButtonLearnMenu>(registry, *button, target));
}

juce::StringArray TempoController::learnTargets() const
{
    juce::StringArray targets;
    for (const auto& menu : learnMenus)
        targets.add(menu->target());
    return targets;
}

bool TempoController::externalClockArriving() const
{
    return sync.isEnabled() && !sync.isMtcMode() && sync.isReceiving();
}

void TempoController::visitInsertEffects(const std::function<void(InsertEffect&)>& visit)
{
    // Every channel's running effects, held alone or shown: a held channel's Transposer plays too.
    mixer.visitBuiltInEffects(visit);
}

void TempoController::takeManualTempo(double bpm)
{
    tempoBpm = juce::jlimit(minTempo, maxTempo, bpm);
    // The tempo before its source, so the audio side never sees a manual source with an old tempo.
    BeatClock::bpm().store((float) tempoBpm);
    BeatClock::tempoSource().store(BeatClock::manualTempo);
    setTempoDisplay(tempoBpm, false);
}

void TempoController::setTempo(double bpm, bool save)
{
    takeManualTempo(bpm);
    if (auto* s = save ? settings.get() : nullptr)
    {
        s->setValue("tempoBpm", tempoBpm);
        s->saveIfNeeded();
    }
}

void TempoController::setTempoDisplay(double bpm, bool automatic)
{
    shownTempo = bpm;
    shownAutomatic = automatic;
    const char* key = BeatClock::tempoSource().load() == BeatClock::midiClockTempo ? "h.tb.bpmExt"
                      : automatic                                                  ? "h.tb.bpmAuto"
                                                                                   : "h.tb.bpm";
    shownText = juce::String(bpm, 1) + Lang::tr(" BPM");
    frame.showTempo(shownText, automatic, VellHelp::text(key));
}

void TempoController::followSharedTempo()
{
    // The box is rewritten only when the tempo or its source's kind changed, not 30 times a second.
    const double sharedTempo = BeatClock::bpm().load();
    const bool automatic = BeatClock::tempoSource().load() != BeatClock::manualTempo;
    if (std::abs(sharedTempo - shownTempo) > 0.049 || automatic != shownAutomatic)
        setTempoDisplay(sharedTempo, automatic);
}

void TempoController::refreshTempoDisplay()
{
    if (shownTempo > 0.0)
        setTempoDisplay(shownTempo, shownAutomatic);
}

void TempoController::bpmTextEdited(const juce::String& text)
{
    const auto cleaned = text.retainCharacters("0123456789.,").replaceCharacter(',', '.');
    if (cleaned.containsAnyOf("0123456789"))
    {
        setTempo(cleaned.getDoubleValue(), true);
        return;
    }
    // Nothing to read: the tempo that sounds now becomes the manual one and is shown again.
    takeManualTempo((double) BeatClock::bpm().load());
}

void TempoController::tapTempo(double nowMs)
{
    if (externalClockArriving())
        return;
    if (!tapTimes.empty() && nowMs - tapTimes.back() > tapSeriesGapMs)
        tapTimes.clear();
    tapTimes.push_back(nowMs);
    BeatClock::requestRestart();
    while ((int) tapTimes.size() > maxTaps)
        tapTimes.erase(tapTimes.begin());
    if (tapTimes.size() < 2)
        return;
    const double meanInterval = (tapTimes.back() - tapTimes.front()) / (double) (tapTimes.size() - 1);
    setTempo(60000.0 / meanInterval, true);
}

void TempoController::forEachLinkedTransposer(
    const std::function<void(InsertEffect&, float, const std::function<void(float)>&)>& fn)
{
    visitInsertEffects(
        [&fn](InsertEffect& effect)
        {
            if (isLinkedTransposer(effect))
                fn(effect, effect.getParam(0),
                   [&effect](float v) { EffectEdit::write(effect, 0, v, EffectEdit::Source::linked); });
            effect.forEachInnerEffect(
                [&fn](InsertEffect& inner, const std::function<void(int, float)>& setInner)
                {
                    if (isLinkedTransposer(inner))
                        fn(inner, inner.getParam(0), [&setInner](float v) { setInner(0, v); });
                });
        });
}

void TempoController::syncTransposeLink()
{
    // Called at every tick of the main window: at rest nothing is walked, and a check that finds the
    // same linked Transposers as the last one must not allocate, so the identities are gathered anew
    // only when they changed, and the visitor captures no more than fits in the function wrapper's own
    // storage.
    if (!linkWatch.takeChange())
        return;
    struct Pass
    {
        int found = 0;
        bool joined = false;
        bool changed = false;
        int newKey = 0;
    } pass;
    pass.newKey = toolbarKey;
    forEachLinkedTransposer(
        [this, &pass](InsertEffect& effect, float value, const std::function<void(float)>& set)
        {
            const int rounded = juce::roundToInt(value);
            ++pass.found;
            if (linkedTransposers.count(&effect) == 0)
            {
                pass.joined = true;
                // Newly linked: it takes over the toolbar key.
                if (rounded != toolbarKey)
                    set((float) toolbarKey);
            }
            else if (!pass.changed && rounded != toolbarKey)
            {
                // Edited in its own editor: the first such one moves the key.
                pass.newKey = rounded;
                pass.changed = true;
            }
        });
    if (pass.joined || (size_t) pass.found != linkedTransposers.size())
    {
        std::set<const void*> found;
        forEachLinkedTransposer([&found](InsertEffect& effect, float, const std::function<void(float)>&)
                                { found.insert(&effect); });
        linkedTransposers = std::move(found);
    }
    if (!pass.changed)
        return;
    toolbarKey = juce::jlimit(-maxKey, maxKey, pass.newKey);
    forEachLinkedTransposer(
        [this](InsertEffect&, float value, const std::function<void(float)>& set)
        {
            if (juce::roundToInt(value) != toolbarKey)
                set((float) toolbarKey);
        });
    updateKeyDisplay();
}

void TempoController::bumpTranspose(int delta)
{
    syncTransposeLink();
    toolbarKey = delta == 0 ? 0 : juce::jlimit(-maxKey, maxKey, toolbarKey + delta);
    forEachLinkedTransposer([this](InsertEffect&, float, const std::function<void(float)>& set)
                            { set((float) toolbarKey); });
    updateKeyDisplay();
}

void TempoController::setToolbarKey(int semitones)
{
    toolbarKey = juce::jlimit(-maxKey, maxKey, semitones);
    // The next link check treats every linked Transposer as new, so each takes the recalled key.
    linkedTransposers.clear();
    linkWatch.lookAgain();
    updateKeyDisplay();
}

void TempoController::updateKeyDisplay()
{
    const auto text = "Key " + (toolbarKey > 0 ? "+" : juce::String()) + juce::String(toolbarKey);
    frame.showKey(text, Lang::tr("Current key: ") + juce::String(toolbarKey) + Lang::tr(" notes"));
}
