#include <gtest/gtest.h>

#include "support/EditSession.h"

// Every hand-made editor and layout panel shows a value written elsewhere (the web remote, learned MIDI,
// a preset, undo, another editor) as the write is made through the effect's one write path, with no
// tick of its timer in between.

#include "effects/dynamics-eq/BusComp.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/framework/EffectTypes.h"
#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/dynamics-eq/ChannelStripEffect.h"
#include "effects/editors/BusCompEditor.h"
#include "effects/editors/DjFxEditor.h"
#include "effects/editors/EnvShaperEditor.h"
#include "effects/editors/Eq32Editor.h"
#include "effects/editors/EqEditor.h"
#include "effects/editors/MeterEditor.h"
#include "effects/editors/MeterSuiteEditor.h"
#include "effects/editors/SpectrumEditor.h"
#include "effects/editors/StripGEditor.h"
#include "effects/editors/TempoDetectEditor.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/layouts/FaceEditor.h"
#include "effects/time-pitch-colour/DjFx.h"
#include "effects/time-pitch-colour/MeterSuite.h"

#include <functional>
#include <memory>
#include <thread>

namespace
{
/** One editor: the effect type, the parameter written elsewhere and the value, and what the editor's
    control shows of it. */
struct FollowCase
{
    const char* name;
    int typeId;
    int index;
    float value;
    std::function<double(juce::Component&)> shown;
};

template <typename Editor> Editor& as(juce::Component& c)
{
    auto* editor = dynamic_cast<Editor*>(&c);
    if (editor == nullptr)
        throw std::runtime_error("the factory made another editor");
    return *editor;
}

double on(const juce::Button& b)
{
    return b.getToggleState() ? 1.0 : 0.0;
}

std::vector<FollowCase> followCases()
{
    using CS = ChannelStripEffect::Param;
    return {
        {"EQ", EffectTypeId::eq, EqLayout::outGainIndex, -7.5f,
         [](juce::Component& c)
         { return as<EqEditor>(c).cellFor(-1, EqLayout::outGainIndex)->knob.getValue(); }},
        {"EQ 32", 33, Eq32Effect::q, 2.5f,
         [](juce::Component& c) { return as<Eq32Editor>(c).qKnob.getValue(); }},
        {"EQ 32 band", 33, Eq32Effect::firstBand + 3, -4.5f,
         [](juce::Component& c) { return as<Eq32Editor>(c).strips[3]->slider.getValue(); }},
        {"Channel Strip", 42, CS::hpf, 120.0f,
         [](juce::Component& c) { return as<StripGEditor>(c).knobFor(CS::hpf)->knob.getValue(); }},
        {"Tempo Detector", 12, TempoDetectEditor::applyParam, 0.0f,
         [](juce::Component& c) { return on(as<TempoDetectEditor>(c).applyButton); }},
        {"Meter", 13, MeterEditor::targetParam, -16.0f,
         [](juce::Component& c) { return as<MeterEditor>(c).cells[0]->knob.getValue(); }},
        {"Spectrum", 14, SpectrumEditor::holdParam, 0.0f,
         [](juce::Component& c) { return on(as<SpectrumEditor>(c).holdToggle); }},
        {"Meter Suite", 115, MeterSuite::pinToSidebar, 1.0f,
         [](juce::Component& c) { return on(as<MeterSuiteEditor>(c).pinToggle); }},
        {"Bus Compressor", 44, BusComp::analog, 1.0f,
         [](juce::Component& c) { return on(as<BusCompEditor>(c).analogButton); }},
        {"DJ FX", 116, DjFx::padMode, 1.0f,
         [](juce::Component& c) { return on(as<DjFxEditor>(c).modeButton(1)); }},
        {"Envelope Shaper", 20, EnvShaper::trigger, 1.0f,
         [](juce::Component& c) { return on(as<EnvShaperEditor>(c).button(EnvShaperEditor::keyButton)); }},
    };
}
} // namespace

TEST(EditorsFollowTheWritePath, AValueWrittenElsewhereShowsInItsControlWithoutATick)
{
    for (const auto& c : followCases())
    {
        SCOPED_TRACE(c.name);
        EditSession session;
        auto effect = createEffect(c.typeId);
        ASSERT_NE(effect, nullptr);
        effect->prepare(48000.0, 512);
        std::unique_ptr<juce::Component> editor(createEffectEditor(session.place(*effect)));
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(c.shown(*editor), (double) c.value) << "the case starts from another value";

        EffectEdit::write(*effect, c.index, c.value, EffectEdit::Source::remote);
        EXPECT_EQ(c.shown(*editor), (double) c.value);
    }
}

TEST(EditorsFollowTheWritePath, EveryLayoutPanelShowsAValueWrittenElsewhereWithoutATick)
{
    for (int typeId : {57, 72, 73, 74, 80, 81, 106})
    {
        SCOPED_TRACE(typeId);
        EditSession session;
        auto effect = createEffect(typeId);
        ASSERT_NE(effect, nullptr);
        std::unique_ptr<juce::Component> editor(createEffectEditor(session.place(*effect)));
        auto* face = dynamic_cast<FaceEditor*>(editor.get());
        ASSERT_NE(face, nullptr);
        ASSERT_FALSE(face->knobSpecs.empty());
        const int index = face->knobSpecs[0].param;
        const auto& info = effect->paramInfo(index);
        // A value of the range the knob does not show yet, a step away from both ends.
        const float value = effect->getParam(index) == info.max ? info.min : info.max;

        EffectEdit::write(*effect, index, value, EffectEdit::Source::learn);
        EXPECT_EQ(face->knobs[0]->getValue(), (double) value);
    }
}

TEST(EditorsFollowTheWritePath, AnEffectsOwnMoveShowsOnceTheMessageThreadHearsOfIt)
{
    // The Voice Denoise learn of the Channel Strip ends on the audio thread; the lamp goes off and the
    // end is announced without any tick of the editor's, by the write path's hop to the message thread.
    EditSession session;
    auto effect = createEffect(42);
    ASSERT_NE(effect, nullptr);
    std::unique_ptr<juce::Component> editor(createEffectEditor(session.place(*effect)));
    auto& strip = as<StripGEditor>(*editor);
    auto* lamp = strip.lampFor(ChannelStripEffect::dnsLearn);
    ASSERT_NE(lamp, nullptr);
    EffectEdit::write(*effect, ChannelStripEffect::dnsLearn, 1.0f);
    ASSERT_TRUE(lamp->getToggleState());

    std::thread audio([&] { effect->setParam(ChannelStripEffect::dnsLearn, 0.0f); });
    audio.join();
    EXPECT_TRUE(lamp->getToggleState()) << "the audio thread tells nobody";
    session.hub.deliverMoves();
    EXPECT_FALSE(lamp->getToggleState());
}

TEST(EditorsFollowTheWritePath, TheEnvelopeShapersCurveIsNotLoadedBackWhileTheViewWritesIt)
{
    // Regression: the editor that hears each of the 64 point writes of an edit-menu change would load the
    // half-written curve back into the view, and the rest of the change was written from that.
    EditSession session;
    auto effect = createEffect(EnvShaper::identity.typeId);
    ASSERT_NE(effect, nullptr);
    std::unique_ptr<juce::Component> editor(createEffectEditor(session.place(*effect)));
    auto& shaper = as<EnvShaperEditor>(*editor);
    const auto before = shaper.view.levels;
    shaper.applyEditChoice(20); // Invert
    for (int i = 0; i < CurveView::numLevels; ++i)
    {
        const float expected = 1.0f - before[(size_t) i];
        EXPECT_NEAR(shaper.view.levels[(size_t) i], expected, 1.0e-4f) << i;
        EXPECT_NEAR(effect->getParam(EnvShaper::firstPoint + i) / 100.0f, expected, 1.0e-4f) << i;
    }

    // A curve written elsewhere (a preset, undo) is loaded into the view at once.
    for (int i = 0; i < CurveView::numLevels; ++i)
        EffectEdit::write(*effect, EnvShaper::firstPoint + i, i % 2 == 0 ? 100.0f : 0.0f,
                          EffectEdit::Source::preset);
    EXPECT_NEAR(shaper.view.levels[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR(shaper.view.levels[1], 0.0f, 1.0e-4f);
    EXPECT_NEAR(shaper.view.levels[63], 0.0f, 1.0e-4f);
}
