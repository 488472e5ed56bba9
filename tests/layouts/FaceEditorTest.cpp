/*
 * Tests the panel face that layouts are built on, and the knobs, buttons and needle meter drawn on
 * it. A small table effect supplies parameters by index, a knob spec says where a knob sits and
 * what scale it has, and the face turns it into a knob and a value label held at the same index.
 * Control changes go from the knob or button to the effect. The way back needs refreshValues,
 * unless the effect is placed in an edit session and the value goes through EffectEdit::write.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"
#include "effects/layouts/FaceEditor.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/ScreenReaderRunning.h"
#include "support/TableEffect.h"
#include "support/WriteCounter.h"

#include <memory>

namespace
{
std::unique_ptr<TableEffect> tableOf(std::vector<TableEffect::Param> params)
{
    return std::make_unique<TableEffect>(900, "Face", params);
}

// The premium flag is set after construction, so it has to be in place before the face is painted,
// not before it is made.
std::unique_ptr<FaceEditor> faceFor(InsertEffect& effect, bool premium = true)
{
    auto face = std::make_unique<FaceEditor>(effect, 400, 240, juce::Colour(0xff34373d),
                                             juce::Colour(0xff1b1d21), juce::Colour(0xfff3eee2), true);
    face->premium = premium;
    return face;
}

std::vector<juce::String> markTexts(const FaceEditor::KnobSpec& spec)
{
    std::vector<juce::String> texts;
    for (const auto& m : spec.marks)
        texts.push_back(m.text);
    return texts;
}

// The knob is centred at (100, 100) and its caption sits at y 160; the expected label bounds below
// are worked out from these. A ring radius of 0 means no scale.
FaceEditor::KnobSpec knobSpec(int param, float ringR, std::vector<FaceEditor::Mark> marks = {})
{
    FaceEditor::KnobSpec spec;
    spec.param = param;
    spec.cx = 100;
    spec.cy = 100;
    spec.size = 68;
    spec.ringR = ringR;
    spec.marks = std::move(marks);
    spec.labelY = 160;
    return spec;
}

} // namespace

TEST(FaceEditor, LinearKnobsWithARingGetAutomaticScaleMarks)
{
    auto effect = tableOf({{.name = "Gain", .min = -20, .max = 20},
                           {.name = "Amount", .min = 0, .max = 1},
                           {.name = "Freq", .min = 20, .max = 20000, .centre = 1000},
                           {.name = "Range", .min = 0, .max = 5000},
                           {.name = "Mode", .min = 0, .max = 2, .step = 1, .choices = "A|B|C"}});
    auto face = faceFor(*effect);
    // By the formula noted below, a ring of 54 gives n = 1 + trunc(54 x 5.236 / 26) = 11. The nine
    // marks expected, 5 apart over a range of 40, stay within that.
    face->addKnob(knobSpec(0, 54));
    EXPECT_EQ(markTexts(face->knobSpecs[0]),
              (std::vector<juce::String>{"-20", "-15", "-10", "-5", "0", "+5", "+10", "+15", "+20"}));
    // Index 5 is five steps of 5 above -20. The value is checked apart from the text because it
    // decides where the mark sits.
    EXPECT_FLOAT_EQ(face->knobSpecs[0].marks[5].value, 5.0f);
    face->addKnob(knobSpec(1, 10)); // n = 1 + trunc(10 x 5.236 / 26) = 3
    EXPECT_EQ(markTexts(face->knobSpecs[1]), (std::vector<juce::String>{"0", "0.5", "1"}));
    face->addKnob(knobSpec(2, 54, {{20, "20"}, {20000, "20k"}}));
    EXPECT_EQ(markTexts(face->knobSpecs[2]), (std::vector<juce::String>{"20", "20k"}))
        << "a skewed scale is kept";
    // Here n = 1 + trunc(30 x 5.236 / 26) = 7, and steps of 1000 over 5000 need six marks.
    face->addKnob(knobSpec(3, 30));
    EXPECT_EQ(markTexts(face->knobSpecs[3]),
              (std::vector<juce::String>{"0", "1.0k", "2.0k", "3.0k", "4.0k", "5.0k"}));
    face->addKnob(knobSpec(0, 54, {{-20, "a"}, {0, "b"}, {10, "c"}, {20, "d"}}));
    EXPECT_EQ(markTexts(face->knobSpecs[4]), (std::vector<juce::String>{"a", "b", "c", "d"}))
        << "four marks kept";
    face->addKnob(knobSpec(0, 54, {{-20, "a"}, {0, "b"}, {20, "d"}}));
    EXPECT_EQ(face->knobSpecs[5].marks.size(), 9u) << "three marks are replaced";
    face->addKnob(knobSpec(4, 54, {{0, "A"}}));
    EXPECT_EQ(markTexts(face->knobSpecs[6]), (std::vector<juce::String>{"A"})) << "choices keep their marks";
    face->addKnob(knobSpec(0, 0));
    EXPECT_TRUE(face->knobSpecs[7].marks.empty()) << "no ring, no scale";

    // The two numbers after the value are the ends of the scale. 12000 needs no decimal while 2000
    // keeps one, and a tiny remainder such as 1e-12 reads as a plain 0.
    EXPECT_EQ(FaceEditor::autoMarkText(12000, 0, 20000), "12k");
    EXPECT_EQ(FaceEditor::autoMarkText(2000, 0, 5000), "2.0k");
    EXPECT_EQ(FaceEditor::autoMarkText(2.0, 0, 5), "2");
    EXPECT_EQ(FaceEditor::autoMarkText(1e-12, -1, 1), "0");
}

TEST(FaceEditor, KnobsWriteThroughTheOneWritePathAndBothValueTextsFollow)
{
    auto effect = tableOf({{.name = "Gain", .min = -20, .max = 20, .unit = "dB", .decimals = 1}});
    auto face = faceFor(*effect);
    face->addKnob(knobSpec(0, 54));
    // A second knob on the same parameter shows whether a write through one reaches the label of
    // the other.
    face->addKnob(knobSpec(0, 0));
    WriteCounter counter{*effect};
    // The synchronous notification runs the knob's listeners before setValue returns, so the
    // effect can be read on the next line.
    face->knobs[0]->setValue(6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(effect->getParam(0), 6.0f);
    EXPECT_EQ(counter.writes, 1);
    EXPECT_EQ(face->valueLabels[0]->getText(), face->valueLabels[1]->getText());
    EXPECT_TRUE(face->valueLabels[1]->getText().contains("6")) << face->valueLabels[1]->getText();

    // This goes past the knobs and the effect is in no edit session, so they learn of it only from
    // refreshValues.
    effect->setParam(0, -12.0f);
    face->refreshValues();
    EXPECT_DOUBLE_EQ(face->knobs[1]->getValue(), -12.0);
    EXPECT_TRUE(face->valueLabels[0]->getText().contains("-12"));
    // The label is 92 wide and centred on the knob, 100 - 46 = 54, and starts 9 below the
    // caption's y of 160.
    EXPECT_EQ(face->valueLabels[0]->getBounds(), juce::Rectangle<int>(54, 169, 92, 14))
        << "below the caption";
}

TEST(FaceEditor, TogglesSwitchAndAnnounceAndChoicesSelectClampedValues)
{
    ScreenReaderRunning reader;
    auto effect = tableOf(
        {{.name = "Power", .max = 1, .step = 1, .choices = "Off|On"}, {.name = "Mode", .max = 5, .step = 1}});
    auto face = faceFor(*effect);
    reader.listensTo(*face);
    // A value of -1 makes the button a toggle. Other values make it a choice that writes that
    // value when clicked.
    face->addButton({.param = 0, .value = -1, .title = "Power"});
    face->addButton({.param = 1, .value = 7, .title = "Mode 7"});
    face->addButton({.param = 1, .value = 2, .title = "Mode 2"});

    // A toggle counts as on from 0.5: at 0.4 the click switches to 1, and at exactly 0.5 it
    // switches to 0.
    effect->setParam(0, 0.4f);
    face->buttons[0]->onClick();
    EXPECT_FLOAT_EQ(effect->getParam(0), 1.0f);
    EXPECT_TRUE(reader.heard("Power on"));
    EXPECT_TRUE(face->buttons[0]->getToggleState());
    effect->setParam(0, 0.5f);
    face->buttons[0]->onClick();
    EXPECT_FLOAT_EQ(effect->getParam(0), 0.0f);
    EXPECT_TRUE(reader.heard("Power off"));

    // The button asks for 7 but the parameter stops at 5. Its light compares the stored value with
    // 7, so it stays off after its own click.
    face->buttons[1]->onClick();
    EXPECT_FLOAT_EQ(effect->getParam(1), 5.0f) << "clamped to the maximum";
    EXPECT_FALSE(face->buttons[1]->getToggleState()) << "on only while the value rounds to 7";
    face->buttons[2]->onClick();
    EXPECT_TRUE(face->buttons[2]->getToggleState());
    EXPECT_FALSE(face->buttons[1]->getToggleState());
    EXPECT_EQ(face->learnClicker.nameFor(*face->buttons[0]), "Power") << "toggles offer MIDI learn";
    EXPECT_TRUE(face->learnClicker.nameFor(*face->buttons[1]).isEmpty());
}

TEST(FaceEditor, KnobsShowOnlyWhileTheirConditionHolds)
{
    EditSession session;
    auto effect = tableOf({{.name = "Sync", .max = 1, .step = 1}, {.name = "Rate", .max = 10}});
    auto face = faceFor(session.place(*effect));
    auto spec = knobSpec(1, 0);
    // The knob for Rate shows only while parameter 0, Sync, is at 1.
    spec.showParam = 0;
    spec.showValue = 1;
    face->addKnob(spec);
    face->updateKnobVisibility();
    EXPECT_FALSE(face->knobs[0]->isVisible());
    EXPECT_FALSE(face->valueLabels[0]->isVisible());
    // Nothing asks the face to update after this: the edit session carries the write to it, and
    // the value label has to follow the knob.
    EffectEdit::write(*effect, 0, 1.0f, EffectEdit::Source::remote); // shown as it is written
    EXPECT_TRUE(face->knobs[0]->isVisible());
    EXPECT_TRUE(face->valueLabels[0]->isVisible());
}

TEST(FaceEditor, APremiumFaceLooksTheSameOnEveryRunAndItsSlotsSitInTheCorners)
{
    auto effect = tableOf({{.name = "Gain", .min = -20, .max = 20}});
    // Both faces are built from scratch, so a random grain in the texture or a state left over
    // from the first would show as differing pixels.
    auto first = faceFor(*effect), second = faceFor(*effect);
    for (auto* f : {first.get(), second.get()})
    {
        f->slots = true;
        auto spec = knobSpec(0, 54);
        spec.label = "GAIN";
        f->addKnob(spec);
    }
    const auto a = first->createComponentSnapshot(first->getLocalBounds(), true, 1.0f);
    const auto b = second->createComponentSnapshot(second->getLocalBounds(), true, 1.0f);
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // The two points mirror each other, (36, 38) from the top left and the same distances from the
    // bottom right.
    EXPECT_EQ(a.getPixelAt(36, 38).getRed(), 5) << "a rack slot";
    EXPECT_EQ(a.getPixelAt(400 - 36, 240 - 38).getRed(), 5);
    saveArtefact(a, "layouts/face-premium");

    auto plain = faceFor(*effect, false);
    auto spec = knobSpec(0, 54);
    spec.label = "GAIN";
    plain->addKnob(spec);
    saveArtefact(plain->createComponentSnapshot(plain->getLocalBounds(), true, 1.0f), "layouts/face-plain");
}

TEST(NeedleMeter, TheNeedleSettlesWithoutOvershootAndStaysInsideItsStops)
{
    Face::NeedleMeter meter;
    meter.face = Face::NeedleMeter::vu;
    // The lowest position starts above the scale so that the first step replaces it.
    float highest = 0.0f, lowest = 2.0f;
    for (int i = 0; i < 15; ++i)
        meter.step(0.0f);
    // The scale runs from -20 to +3 VU, so 0 VU lies at (0 + 20) / 23, about 0.87.
    EXPECT_NEAR(meter.position, 20.0f / 23.0f, 0.01f) << "0 VU within about 15 steps";
    for (int i = 0; i < 200; ++i)
    {
        meter.step(0.0f);
        lowest = std::min(lowest, meter.position);
    }
    EXPECT_GT(lowest, 20.0f / 23.0f - 0.01f) << "no visible overshoot";
    for (int i = 0; i < 200; ++i)
    {
        // A level above the scale has to rest at the end stop, 1, and may swing past it by at most
        // 0.05.
        meter.step(10.0f);
        highest = std::max(highest, meter.position);
    }
    EXPECT_NEAR(meter.position, 1.0f, 0.001f);
    EXPECT_LE(highest, 1.05f);
    for (int i = 0; i < 200; ++i)
    {
        meter.step(-1000.0f);
        lowest = std::min(lowest, meter.position);
    }
    EXPECT_GE(lowest, -0.05f);
    EXPECT_TRUE(meter.getDescription().contains("VU")) << meter.getDescription();

    // A meter shows gain reduction unless told otherwise. Its needle rests at 1 for 0 dB, and -6
    // dB gives 1 - 6 / 20 = 0.7.
    Face::NeedleMeter gr;
    for (int i = 0; i < 200; ++i)
        gr.step(-6.0f);
    EXPECT_NEAR(gr.position, 0.7f, 0.001f);
    EXPECT_EQ(gr.getDescription(), "Gain reduction 6 decibels.");
}

TEST(FaceControls, EveryBuiltInLookPaints)
{
    ParamInfo info{.name = "Gain", .min = 0, .max = 10};
    juce::Image sheet(juce::Image::ARGB, 5 * 110, 2 * 90 + 60, true);
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xff2a2c30));
    for (int kind = 0; kind < 4; ++kind)
    {
        Face::Knob knob(info, kind);
        knob.setBounds(0, 0, 80, 80);
        // The four kinds get the values 0, 3, 6 and 9, so the sheet shows each pointer at another
        // angle.
        knob.setValue(kind * 3.0, juce::dontSendNotification);
        auto image = knob.createComponentSnapshot(knob.getLocalBounds(), true, 1.0f);
        EXPECT_GT(image.getPixelAt(40, 40).getAlpha(), 200) << kind;
        g.drawImageAt(image, 10 + kind * 110, 5);
    }
    for (int kind = 0; kind < 5; ++kind)
        for (int on = 0; on < 2; ++on)
        {
            // Buttons are only drawn on the sheet, with the off row above the on row; nothing is
            // expected of their pixels.
            Face::Button button("b", kind);
            button.setButtonText("IN");
            button.setBounds(0, 0, 90, 60);
            button.setToggleState(on == 1, juce::dontSendNotification);
            auto image = button.createComponentSnapshot(button.getLocalBounds(), true, 1.0f);
            g.drawImageAt(image, 10 + kind * 105, 90 + on * 75);
        }
    saveArtefact(sheet, "layouts/face-controls");
}
