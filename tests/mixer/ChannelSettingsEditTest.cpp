/*
 * Changes one channel's settings by its type and number and checks the result for a shown channel,
 * a held one and one the model does not have. The maker answers "now" for a running effect while
 * the model's record is seeded with "then", so the string that reaches the view tells which of the
 * two the change started from. The view takes its running channel before it joins the model, and
 * leaves the model before it gives the channel back.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"
#include "mixer/MixerChannel.h"
#include "mixer/MixerModel.h"
#include "mixer/PluginMaker.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"
#include "support/TestEffects.h"

#include <memory>
#include <optional>

namespace
{
/** Reads a running plug-in's state as "now", whatever the model holds of it. */
struct NowMaker : PluginMaker
{
    void makePlugin(int, Made done) override { done(nullptr, "none here"); }
    bool mayLoadStored(int, const juce::String&) const override { return true; }
    void restoreState(InsertEffect&, const juce::String&) override {}
    juce::String stateInFull(InsertEffect* running, const juce::String& held) override
    {
        // With no running effect the held string goes back unchanged, so a slot whose plug-in is
        // not running keeps what its record says.
        return running != nullptr ? juce::String("now") : held;
    }
    bool stateReadEarly(const InsertEffect&) const override { return false; }
    juce::String stateKey(InsertEffect&) override { return "now"; }
    void reportFailure(const juce::String&) override {}
};

/** A shown channel with a hosted plug-in running in slot 0 that moved to "now" while the model still
    holds it as "then"; the view keeps the settings it was last shown. */
struct MovedPluginView : BlankChannelView
{
    MovedPluginView(MixerModel& model, int type, int number)
        : BlankChannelView(model, MixerModel::ChannelKey(type, number))
    {
        auto& running = mixer.takeChannel(*this, key);
        // A plain gain effect built with the first hosted type id plays the part of the plug-in,
        // so the test needs no plug-in host.
        running.placeInsert(
            0, std::make_unique<TestEffects::Gain>(0.5f, false, EffectRegistry::firstHostedTypeId), nullptr);
        mixer.addView(*this);
        auto& held = mixer.editShownValues(*this).settings;
        held.insertId[0] = EffectRegistry::firstHostedTypeId;
        // The stale string must differ from the maker's "now"; with equal strings the check on the
        // view's slot 0 would pass whichever was used.
        held.insertPluginState[0] = "then";
        mixer.viewRecordEdited(*this);
    }
    ~MovedPluginView() override
    {
        mixer.removeView(*this);
        mixer.releaseChannel(*this);
    }

    void showSettings(const ChannelSettings& settings) override { shown = settings; }

    std::optional<ChannelSettings> shown;
};
} // namespace

TEST(ChannelSettingsEdit, AShownChannelTakesTheChangeWithItsPlugInAsItIsNowAndAHeldOneKeepsTheRest)
{
    NowMaker maker;
    MixerModel model;
    model.usePluginMaker(&maker);
    MovedPluginView view(model, (int) ChannelType::audio, 1);
    ChannelSettings stored;
    stored.inputGain = -3.0;
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::audio, 2, "Held", stored)));
    const auto toPairTwo = [](ChannelSettings& s) { s.outputId = IoRouting::outputPairId(2); };

    ASSERT_TRUE(ChannelSettingsEdit::change(model, (int) ChannelType::audio, 1, toPairTwo));
    ASSERT_TRUE(view.shown.has_value());
    EXPECT_EQ(view.shown->outputId, IoRouting::outputPairId(2));
    EXPECT_EQ(view.shown->insertPluginState[0], "now") << "a reload would bring back what the model heard";
    EXPECT_FALSE(model.capture().fullState) << "the capture switch is put back";

    ASSERT_TRUE(ChannelSettingsEdit::change(model, (int) ChannelType::audio, 2, toPairTwo));
    const auto held = model.channelSettings((int) ChannelType::audio, 2);
    ASSERT_TRUE(held.has_value());
    EXPECT_EQ(held->outputId, IoRouting::outputPairId(2));
    EXPECT_EQ(held->inputGain, -3.0);

    // Audio 3 is neither shown nor held. The flag proves that the edit callback is not run at all
    // for it, beyond the call returning false.
    bool edited = false;
    EXPECT_FALSE(ChannelSettingsEdit::change(model, (int) ChannelType::audio, 3,
                                             [&edited](ChannelSettings&) { edited = true; }));
    EXPECT_FALSE(edited);
}
