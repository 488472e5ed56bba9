/*
 * Checks how panels host an effect's own editor and how edits travel from there into the chain
 * that owns the effect. A test writes to the inner effect, reads the value back through the model
 * or the chain's extra state, and in places runs an audio block to see that it survives. The last
 * two tests cover the knob cell and the level meter alone, each fed by a lambda over a local
 * variable.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/EffectEdit.h"
#include "effects/editors/FxModel.h"
#include "effects/framework/ui/KnobCell.h"
#include "effects/framework/ui/LevelMeter.h"
#include "effects/framework/ui/RealPanel.h"
#include "support/EditSession.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
constexpr int compressorKind = 4, eqKind = 5;

// Member order matters: the model refers to the chain, so it is built after the chain and
// destroyed before it, and the session outlives both.
struct ChainRig
{
    ChainRig()
    {
        session.place(chain);
        chain.prepare(48000.0, 256);
        chain.ensureSlotEffects();
    }

    // Runs one block of the prepared size, 256 samples, on the calling thread, so its effects can
    // be checked as soon as it returns.
    void runBlock()
    {
        auto l = Signals::sine(440.0, 48000.0, 256, 0.1f), r = l;
        chain.run(l.data(), r.data(), nullptr, nullptr, 256);
    }

    // Index of the first hidden entry, which lie at the end of the extra state. Tests add a kind,
    // or a block offset and a kind, to reach one entry.
    int hidden() const { return chain.extraStateSize() - FxChainEffect::hiddenExtraState; }

    EditSession session;
    FxChainEffect chain;
    FxModel model{chain};
};
} // namespace

TEST(RealPanel, TheHostedEditorIsScaledToTheSlotWidth)
{
    ChainRig rig;
    RealPanel panel(rig.model, compressorKind);
    auto* editor = panel.getEditor();
    ASSERT_NE(editor, nullptr);
    const int w = editor->getWidth(), h = editor->getHeight();
    ASSERT_GT(w, 100);
    // The editor is shrunk by a transform: its own width stays the same, while its bounds in the
    // parent include the scaling.
    panel.setSize(w / 2, 100);
    EXPECT_EQ(editor->getWidth(), w) << "the editor keeps its natural size";
    const auto box = editor->getBoundsInParent();
    EXPECT_NEAR(box.getWidth(), w / 2, 1);
    // The height scales with the width and is rounded up: an editor of 640 by 301 shown 320 wide
    // needs 150.5, so 151.
    EXPECT_EQ(panel.heightForWidth(w / 2), (int) std::ceil((double) h * (w / 2) / w));

    RealPanel missing(rig.model, 6); // a kind the chain never created
    EXPECT_EQ(missing.getEditor(), nullptr);
    EXPECT_EQ(missing.heightForWidth(300), 40);
}

TEST(RealPanel, EditsInTheInnerEditorReachTheChainWhereItKeepsThem)
{
    ChainRig rig;
    RealPanel comp(rig.model, compressorKind);
    auto* fx = rig.model.effectForType(compressorKind);
    ASSERT_NE(fx, nullptr);

    // The inner editor writes through the inner effect's one path; the chain keeps each value at once.
    EffectEdit::write(*fx, 0, -37.0f);
    EXPECT_EQ(rig.model.innerParam(compressorKind, 0), -37.0f);
    const int key = fx->keySourceParamIndex();
    ASSERT_GE(key, 0);
    // The fraction shows the rounding: 12.4 becomes key 12, which the chain stores as 13. The key
    // lives in the extra state, so innerParam() still reports the default.
    EffectEdit::write(*fx, key, 12.4f);
    EXPECT_EQ(rig.model.innerParam(compressorKind, 0), -37.0f);
    EXPECT_EQ(rig.chain.getExtraState(rig.hidden() + compressorKind), 13.0) << "key 12, kept shifted by one";
    EXPECT_EQ(rig.model.innerParam(compressorKind, key), fx->paramInfo(key).defaultValue)
        << "the key source is no mirrored parameter";
    rig.runBlock();
    EXPECT_EQ(fx->getParam(0), -37.0f) << "the chain does not write its old value back";
    EXPECT_EQ(fx->getParam(key), 12.0f);

    // A kind with a "Toolbar" parameter stores its flag.
    for (int kind = 0; kind < FxChainCore::numKinds; ++kind)
    {
        if (!rig.chain.core.offered(kind) || !rig.chain.core.ensure(kind))
            continue;
        auto* inner = rig.chain.core.published(kind);
        // A negative index means that the kind has no such parameter. The loop stops after the
        // first kind that has one.
        if (inner == nullptr || inner->toolbarParamIndex() < 0)
            continue;
        RealPanel panel(rig.model, kind);
        EffectEdit::write(*inner, inner->toolbarParamIndex(), 1.0f);
        EXPECT_EQ(rig.chain.getExtraState(rig.hidden() + FxChainEffect::hiddenKeyBlock + kind), 1.0) << kind;
        break;
    }

    RealPanel eq(rig.model, eqKind);
    EXPECT_FALSE(eq.rebuildIfEqModeChanged());
    rig.model.setDynamicEqMode(true);
    // The block runs between the mode switch and the rebuild check, so the panel is asked once the
    // chain has processed in the new mode.
    rig.runBlock();
    EXPECT_TRUE(eq.rebuildIfEqModeChanged()) << "the Dynamic EQ has an editor of its own";
    // The effect is fetched again because the same kind now leads to the dynamic EQ's effect; a
    // pointer taken earlier would not follow the switch.
    auto* eqFx = rig.model.effectForType(eqKind);
    ASSERT_NE(eqFx, nullptr);
    ASSERT_EQ(eqFx, rig.model.dynamicEqEffect());
    ASSERT_GT(eqFx->numParams(), 40);
    // The two writes use different values, so 1 in chain parameter 2 can only come from parameter
    // 40 and not from parameter 8.
    EffectEdit::write(*eqFx, 40, 1.0f);
    EffectEdit::write(*eqFx, 8, 6.0f);
    EXPECT_EQ(rig.model.chainParam(2), 1.0f) << "an EQ band setting goes to its chain parameter";
    EXPECT_EQ(rig.model.innerParam(eqKind, 8), 6.0f);
}

TEST(KnobCell, FollowsOutsideChangesBeyondATenThousandthWithoutWritingBack)
{
    float value = 0.0f;
    int writes = 0;
    const ParamInfo info{
        .name = "In", .min = -24, .max = 24, .unit = "dB", .decimals = 1, .group = "TRIM", .step = 0.1f};
    KnobCell cell({[&] { return value; }, [&](float v) { value = v, ++writes; }, info}, "Input trim", "In");
    EXPECT_EQ(cell.getWidth(), 66);
    EXPECT_EQ(cell.getHeight(), 78);
    EXPECT_EQ(cell.knob.getTitle(), "Input trim");
    EXPECT_EQ(cell.nameLabel.getText(), "In");

    // Half of a ten-thousandth is below the threshold, so the knob stays at 0; 0.001 is above it
    // and is taken over without snapping to the 0.1 step.
    value = 0.00005f;
    cell.syncFromModel();
    EXPECT_EQ(cell.knob.getValue(), 0.0);
    value = 0.001f;
    cell.syncFromModel();
    EXPECT_NEAR(cell.knob.getValue(), 0.001, 1e-6);
    EXPECT_EQ(writes, 0);

    // The synchronous notification runs the setter before the next line, so the value and the
    // write count can be checked at once.
    cell.knob.setValue(6.0, juce::sendNotificationSync);
    EXPECT_EQ(value, 6.0f);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(cell.valueLabel.getText(), cell.knob.getTextFromValue(6.0));
}

TEST(LevelMeter, LiesDownOnlyWhenMoreThanTwiceAsWideAsHigh)
{
    float level = 0.0f;
    LevelMeter meter([&] { return level; });
    // Any colour other than the dark background counts as lit, whatever the bar's own colour is.
    auto litAt = [&](int x, int y)
    {
        const auto image = meter.createComponentSnapshot(meter.getLocalBounds(), true, 1.0f);
        return image.getPixelAt(x, y) != Theme::meterDark;
    };
    meter.setSize(100, 10);
    EXPECT_TRUE(litAt(95, 5)) << "full scale reaches the right end";
    level = -100.0f;
    EXPECT_FALSE(litAt(50, 5)) << "silence shows an empty meter";

    level = -20.0f;
    meter.setSize(10, 20);
    EXPECT_TRUE(litAt(5, 18)) << "a standing bar rises from the bottom";
    EXPECT_FALSE(litAt(5, 2));
    // At 20 by 10 the ratio is exactly 2, which is not more than twice, so the bar is still lit
    // low down and dark near the top.
    meter.setSize(20, 10);
    EXPECT_TRUE(litAt(10, 8)) << "exactly twice as wide still stands";
    EXPECT_FALSE(litAt(18, 2));
}
