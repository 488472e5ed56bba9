// An insert that keeps both hidden state of its own and extra key sources, on the real main window: every
// way a channel's record is stored and brought back keeps both.
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "mainwindow/MainComponent.h"
#include "mixer/MixerHistory.h"
#include "strip/ChannelStrip.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"

#include <functional>

namespace
{
/** Two buses as the chain's extra key sources: ids that no channel renumbering moves. */
constexpr int firstKey = 5002, secondKey = 5003;
constexpr int firstKeyEntry = 1, secondKeyEntry = 4;

/** The main window with an FX Chain in the first slot of audio channel 1, its undo history on a
    hand-driven clock. */
struct ChainRig : MainWindowRig
{
    ChainRig()
    {
        auto& history = main->getMixerHistory();
        history.clock.millis = [this] { return now; };
        history.clock.preciseMillis = [this] { return (double) now; };
        auto settings = strip()->captureSettings();
        settings.insertId[0] = EffectTypeId::fxChain;
        strip()->applySettings(settings);
        main->resetMixerHistory();
        settle();
    }

    ChannelStrip* strip() const { return main->findStrip(ChannelType::audio, 1); }
    InsertEffect* chain() const { return strip() != nullptr ? strip()->insertEffect(0) : nullptr; }

    /** The chain's last hidden value: an inner effect's extra key source, kept as its id + 1. */
    static int stateIndex(const InsertEffect& effect) { return effect.extraStateSize() - 1; }

    /** Sets the hidden value and two extra key sources, each through the path an editor takes. */
    void setBoth()
    {
        auto& effect = *chain();
        effect.setExtraState(stateIndex(effect), 9.0);
        EffectEdit::noteStateChanged(effect, EffectEdit::Source::control);
        EffectEdit::writeExtraKey(effect, firstKeyEntry, firstKey);
        EffectEdit::writeExtraKey(effect, secondKeyEntry, secondKey);
    }

    /** The window's checks, ten a second, past the history's settling time. */
    void settle()
    {
        for (const auto end = now + MixerHistory::settleWindowMs + 500; now < end;)
        {
            now += 100;
            main->checkMixerChanges();
        }
    }

    juce::uint32 now = 50'000;
};

bool keepsState(const InsertEffect* effect)
{
    return effect != nullptr && effect->typeId() == EffectTypeId::fxChain &&
           effect->getExtraState(ChainRig::stateIndex(*effect)) == 9.0;
}

bool keepsKeys(const InsertEffect* effect)
{
    if (effect == nullptr)
        return false;
    for (int i = 0; i < InsertEffect::numExtraKeySources; ++i)
    {
        const int wanted = i == firstKeyEntry ? firstKey : i == secondKeyEntry ? secondKey : -1;
        if (effect->extraKeySources[i].load() != wanted)
            return false;
    }
    return true;
}
} // namespace

TEST(MainComponentInsertKeys, AnInsertWithExtraStateKeepsItsExtraKeySourcesWhereverItsRecordGoes)
{
    struct Case
    {
        const char* name;
        /** Brings the chain back some way after `setBoth`; returns where to find the effect that should
            hold both. */
        std::function<std::function<const InsertEffect*()>(ChainRig&)> storeAndBringBack;
    };
    const Case cases[] = {
        {"a project saved and reopened",
         [](ChainRig& r) -> std::function<const InsertEffect*()>
         {
             const auto file = r.home.file("Shows/Keys.vellnomi");
             r.main->saveAsChosen(file);
             EXPECT_TRUE(file.existsAsFile());
             r.main.reset();
             r.main = std::make_unique<SessionMain>();
             return [&r] { return r.chain(); };
         }},
        {"a scene recalled",
         [](ChainRig& r) -> std::function<const InsertEffect*()>
         {
             const auto with = r.main->getMixerState(true);
             // Another effect in the slot meanwhile: the recall makes the chain anew from the scene.
             auto settings = r.strip()->captureSettings();
             settings.insertId[0] = EffectTypeId::gate;
             settings.insertParams[0].clear();
             settings.insertKeys[0].clear();
             r.strip()->applySettings(settings);
             EXPECT_NE(r.chain()->typeId(), EffectTypeId::fxChain);
             r.main->setScenes({{"Keys", with}}, 0);
             r.main->recallScene(0);
             return [&r] { return r.chain(); };
         }},
        {"an undo and a redo",
         [](ChainRig& r) -> std::function<const InsertEffect*()>
         {
             r.settle();
             EXPECT_TRUE(r.main->canUndoMixer());
             r.main->undoMixer();
             EXPECT_FALSE(keepsKeys(r.chain())) << "undone";
             EXPECT_FALSE(keepsState(r.chain())) << "undone";
             EXPECT_TRUE(r.main->canRedoMixer());
             r.main->redoMixer();
             return [&r] { return r.chain(); };
         }},
        {"a duplicate of the channel",
         [](ChainRig& r) -> std::function<const InsertEffect*()>
         {
             r.main->mixerModel().deselectAll();
             r.strip()->setSelected(true);
             r.main->duplicateSelectedChannels();
             const auto selected = r.main->mixerScreen().selectedStrips();
             EXPECT_TRUE(keepsKeys(r.chain())) << "the source keeps them";
             EXPECT_EQ(selected.size(), 1u);
             auto* copy = selected.size() == 1 && selected.front() != r.strip() ? selected.front() : nullptr;
             const auto key =
                 copy != nullptr ? std::pair((int) copy->getType(), copy->getNumber()) : std::pair(-1, 0);
             return [&r, key]
             {
                 auto* found = r.main->findStrip((ChannelType) key.first, key.second);
                 return found != nullptr ? found->insertEffect(0) : nullptr;
             };
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ChainRig r;
        ASSERT_NE(r.chain(), nullptr);
        ASSERT_GE(r.chain()->keySourceParamIndex(), 0) << "the chain has a key source";
        ASSERT_GT(r.chain()->extraStateSize(), 0) << "and hidden state of its own";
        ASSERT_FALSE(keepsKeys(r.chain()));
        ASSERT_FALSE(keepsState(r.chain()));
        r.setBoth();
        ASSERT_TRUE(keepsKeys(r.chain()));
        ASSERT_TRUE(keepsState(r.chain()));

        const auto back = c.storeAndBringBack(r);
        pumpMessagesUntil([&] { return keepsState(back()) && keepsKeys(back()); }, 5000);
        EXPECT_TRUE(keepsState(back())) << "the hidden state";
        EXPECT_TRUE(keepsKeys(back())) << "the extra key sources";
    }
}
