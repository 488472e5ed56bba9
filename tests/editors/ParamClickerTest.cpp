#include <gtest/gtest.h>

#include "effects/dynamics-eq/BusComp.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/dynamics-eq/SubBooster.h"
#include "effects/dynamics-eq/TapeStop.h"
#include "effects/dynamics-eq/VinylNoise.h"
#include "effects/editors/BusCompEditor.h"
#include "effects/editors/FaderMidiParamClicker.h"
#include "effects/editors/StripGEditor.h"
#include "effects/editors/SubBoosterEditor.h"
#include "effects/editors/TapeStopEditor.h"
#include "effects/editors/VinylNoiseEditor.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "support/LearnWindow.h"
#include "support/MouseEvents.h"
#include "support/ServicesWindow.h"
#include "support/TableEffect.h"

#include <functional>
#include <memory>

namespace
{
struct OwnerBox : juce::Component, FaderMidi::FxOwner
{
    InsertEffect* owned = nullptr;
    InsertEffect* ownedEffect() override { return owned; }
};

/** Counts how often an attached control is deleted while the clicker still lives, and after. */
struct DeletionWatch : juce::ComponentListener
{
    explicit DeletionWatch(FaderMidi::ParamClicker& c) : clicker(&c)
    {
        for (auto* control : c.controls())
            control->addComponentListener(this);
    }
    void componentBeingDeleted(juce::Component&) override
    {
        (clicker != nullptr ? whileAlive : afterwards)++;
    }

    juce::WeakReference<FaderMidi::ParamClicker> clicker;
    int whileAlive = 0, afterwards = 0;
};

/** An editor made for the test and the clicker it owns. */
struct MadeEditor
{
    std::shared_ptr<InsertEffect> effect;
    std::unique_ptr<juce::Component> editor;
    FaderMidi::ParamClicker* clicker;
};

template <typename Effect, typename Editor> MadeEditor make()
{
    auto effect = std::make_shared<Effect>();
    auto editor = std::make_unique<Editor>(*effect);
    auto* clicker = &editor->clicker;
    return {effect, std::move(editor), clicker};
}
} // namespace

TEST(ParamClicker, ARightClickInsideARegisteredControlAsksTheNearestOwnerForItsParameter)
{
    TableEffect effect(2, "Gate", {{.name = "Threshold"}, {.name = "Hold"}});
    FaderMidi::ParamClicker clicker; // before the controls it listens to
    OwnerBox outer, inner;
    inner.owned = &effect;
    outer.addChildComponent(inner);
    juce::TextButton button("HOLD");
    juce::Label text; // stands for the button's own text part
    button.addChildComponent(text);
    inner.addChildComponent(button);

    clicker.attach(button, "Threshold");
    clicker.attach(button, "Hold"); // a second attach replaces the name
    EXPECT_EQ(clicker.nameFor(button), "Hold");
    EXPECT_EQ(clicker.controls().size(), 1u);

    std::vector<std::pair<InsertEffect*, juce::String>> asked;
    LearnWindow window;
    window.addChildComponent(outer);
    window.registry.setTargetNames({},
                                   [&](InsertEffect* fx, const juce::String& name)
                                   {
                                       asked.push_back({fx, name});
                                       return juce::String();
                                   });
    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    clicker.mouseDown(mouseEventOn(text, {2.0f, 2.0f}));
    EXPECT_TRUE(asked.empty()) << "a left click asks nothing";
    clicker.mouseDown(mouseEventOn(text, {2.0f, 2.0f}, right));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, &effect);
    EXPECT_EQ(asked[0].second, "Hold");

    // Outside an effect window nothing is asked.
    inner.removeChildComponent(&button);
    clicker.mouseDown(mouseEventOn(text, {2.0f, 2.0f}, right));
    EXPECT_EQ(asked.size(), 1u);
}

// Guards against the learn menu of an editor's control going anywhere but to the command registry its
// window offers, for an editor in the window and for one in a window opened from it.
TEST(ParamClicker, ARightClickReachesTheCommandRegistryTheWindowsRegistryOffers)
{
    TableEffect effect(2, "Gate", {{.name = "Threshold"}, {.name = "Hold"}});
    FaderMidi::ParamClicker clicker; // before the controls it listens to
    OwnerBox inWindow, inOpened;
    inWindow.owned = inOpened.owned = &effect;
    juce::TextButton here("HOLD"), there("THRESHOLD");
    inWindow.addChildComponent(here);
    inOpened.addChildComponent(there);
    clicker.attach(here, "Hold");
    clicker.attach(there, "Threshold");

    CommandRegistry learn;
    std::vector<std::pair<InsertEffect*, juce::String>> asked;
    learn.setTargetNames({},
                         [&](InsertEffect* fx, const juce::String& name)
                         {
                             asked.push_back({fx, name});
                             return juce::String();
                         });
    ServicesWindow window;
    WindowServices::Offers offers{window.registry};
    offers.add<FaderMidi::ParamLearn>(learn);
    window.addChildComponent(inWindow);
    /** Stands for an effect window opened from the window's strip. */
    struct Opened : juce::Component, WindowServices::Opener
    {
        juce::Component* openedFrom() const override { return from; }
        juce::Component* from = nullptr;
    } opened;
    opened.from = &inWindow;
    opened.addChildComponent(inOpened);

    const auto right = juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    clicker.mouseDown(mouseEventOn(here, {2.0f, 2.0f}, right));
    clicker.mouseDown(mouseEventOn(there, {2.0f, 2.0f}, right));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(static_cast<InsertEffect*>(&effect), juce::String("Hold")));
    EXPECT_EQ(asked[1], std::make_pair(static_cast<InsertEffect*>(&effect), juce::String("Threshold")));
}

// Regression: a learn clicker destroyed before the controls it listens to leaves them a dangling listener.
TEST(ParamClicker, EveryEditorsClickerOutlivesEachControlAttachedToIt)
{
    const std::pair<const char*, std::function<MadeEditor()>> editors[] = {
        {"Channel Strip", make<ChannelStripEffect, StripGEditor>},
        {"Bus Compressor", make<BusComp, BusCompEditor>},
        {"Tape Stop", make<TapeStop, TapeStopEditor>},
        {"Vinyl Noise", make<VinylNoise, VinylNoiseEditor>},
        {"Sub Booster", make<SubBooster, SubBoosterEditor>},
    };
    for (const auto& [name, maker] : editors)
    {
        auto made = maker();
        DeletionWatch watch(*made.clicker);
        const int attached = (int) made.clicker->controls().size();
        EXPECT_GT(attached, 0) << name;
        made.editor.reset();
        EXPECT_EQ(watch.whileAlive, attached) << name;
        EXPECT_EQ(watch.afterwards, 0) << name;
    }
}
