/*
 * Drives the preset bar of a BypassFrame against real preset files in a temporary home: stepping,
 * loading, saving, renaming, deleting and the menu choices. Each test builds a PresetRig, changes
 * parameters on its effect, calls the frame's methods directly and answers the dialogs that open
 * through the Alerts helpers. Results are checked in three places that must agree: the effect's
 * parameters, the name the bar shows and the files on disk. A dialog has to be answered before the
 * next step, since the alert counts assume that no earlier one is still open.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "effects/dynamics-eq/FxChainEffect.h"
#include "effects/framework/FxPresetFiles.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

#include <memory>

using namespace FxPresetFiles;

namespace
{
/** A Gate in a frame with its preset bar, its presets in a temporary home. */
struct PresetRig
{
    // The comma expression runs the X error setup and stores 0, which puts the call ahead of the
    // construction of the other members.
    explicit PresetRig(int typeId = 2)
        : tolerance((X11Support::tolerateXErrors(), 0)), effect(createEffect(typeId)),
          frame(
              new GenericEffectEditor(*effect), effect.get(), [] { return false; }, [](bool) {})
    {
        frame.setSize(500, 400);
    }

    // The destructor body runs before the members are destroyed, so open dialogs are closed while
    // the frame and effect they may refer to still exist.
    ~PresetRig() { Alerts::closeAll(); }

    juce::File file(const juce::String& name) const
    {
        // Spells out the folder layout by hand, one folder per effect name, so that the tests look
        // at the disk independently of the preset functions.
        return home.music().getChildFile("Plug-In Presets/" + effect->name() + "/" + name + ".vellfxpreset");
    }

    /** Saves the effect's current settings with the first parameter at the value. */
    void saved(const juce::String& name, float first)
    {
        // The old value is put back after the save, so a later load has to change the parameter to
        // pass. The helper returns void because ASSERT macros need that; a failed one leaves this
        // helper, not the test that called it.
        const float was = effect->getParam(0);
        effect->setParam(0, first);
        ASSERT_EQ(
            writeFxPreset(home.music(), effect->name(), effect->typeId(), name, capturePreset(*effect), {}),
            "");
        effect->setParam(0, was);
    }

    juce::String label() const
    {
        // The button text ends in a space and a further mark. Cutting at the last space drops the
        // mark and keeps names that contain spaces themselves.
        return frame.presetButton.getButtonText().upToLastOccurrenceOf(" ", false, false);
    }

    /** Waits for the next alert, types the name into it and presses the button. */
    static void answerNameDialog(const juce::String& typed, const juce::String& button)
    {
        // The dialog must already be requested when this is called. As a fatal failure ends just
        // this helper, the caller goes on to its own checks.
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* alert = Alerts::top();
        ASSERT_NE(alert->getTextEditor("name"), nullptr);
        alert->getTextEditor("name")->setText(typed);
        ASSERT_TRUE(Alerts::press(*alert, button));
    }

    // Members are built in this order and destroyed in reverse: the X setup comes first, and the
    // frame, which points at the effect, goes before the effect and the home.
    int tolerance; // the name dialogs are real windows
    TempHome home;
    std::unique_ptr<InsertEffect> effect;
    BypassFrame frame;
};
} // namespace

TEST(BypassFramePresets, SteppingWrapsThroughTheDefaultAndTheSavedPresets)
{
    PresetRig rig;
    const float defaultThreshold = rig.effect->paramInfo(0).defaultValue;
    // Moves the threshold off its default, otherwise loading the defaults could not be told from
    // doing nothing.
    rig.effect->setParam(0, -50.0f);
    rig.frame.stepPreset(1);
    EXPECT_EQ(rig.effect->getParam(0), defaultThreshold) << "with nothing saved, next loads the defaults";
    EXPECT_EQ(rig.label(), "Default");

    rig.saved("A", -40.0f);
    rig.saved("B", -30.0f);
    // The cycle is Default, A, B and back to Default. The empty name stands for Default.
    rig.frame.stepPreset(1);
    EXPECT_EQ(rig.frame.currentPresetName(), "A");
    EXPECT_EQ(rig.effect->getParam(0), -40.0f);
    EXPECT_EQ(rig.effect->presetName, "A") << "the effect keeps the name for the next window";
    rig.frame.stepPreset(1);
    EXPECT_EQ(rig.effect->getParam(0), -30.0f);
    rig.frame.stepPreset(1);
    EXPECT_EQ(rig.frame.currentPresetName(), "") << "next from the last preset wraps to the defaults";
    rig.frame.stepPreset(-1);
    EXPECT_EQ(rig.frame.currentPresetName(), "B");
    EXPECT_EQ(rig.label(), "B");
    EXPECT_EQ(rig.frame.presetButton.getTitle(), "Preset: B");

    rig.frame.setPresetName("Not saved");
    rig.frame.stepPreset(1);
    EXPECT_EQ(rig.frame.currentPresetName(), "")
        << "from a name not in the list next goes to the first entry";
    // An unknown name counts as lying outside the cycle: forward enters at Default, backward at
    // the last saved preset.
    rig.frame.setPresetName("Not saved");
    rig.frame.stepPreset(-1);
    EXPECT_EQ(rig.frame.currentPresetName(), "B");
}

TEST(BypassFramePresets, DefaultsKeepTheKeySourceAndAnUnreadablePresetChangesNothing)
{
    // Type 4 has a key source parameter. That routing belongs to the session, so loading the
    // defaults must leave its 5 alone while resetting the threshold.
    PresetRig rig(4);
    const int key = rig.effect->keySourceParamIndex();
    rig.effect->setParam(key, 5.0f);
    rig.effect->setParam(0, -50.0f);
    rig.frame.loadPreset({});
    EXPECT_EQ(rig.effect->getParam(key), 5.0f);
    EXPECT_EQ(rig.effect->getParam(0), rig.effect->paramInfo(0).defaultValue);

    rig.saved("Good", -20.0f);
    rig.frame.loadPreset("Good");
    // Looked up after the load, so the check reads the editor the frame holds now.
    auto* editor = dynamic_cast<GenericEffectEditor*>(rig.frame.getEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->control(0).knob.getValue(), -20.0) << "the editor shows the loaded preset";

    // The JSON stops inside the array, so reading fails. The failed load must leave both the
    // current name and the values of the preset before it.
    writeFile(rig.file("Broken"), "{\"type\": 4, \"values\": [");
    rig.frame.loadPreset("Broken");
    EXPECT_EQ(rig.frame.currentPresetName(), "Good");
    EXPECT_EQ(rig.effect->getParam(0), -20.0f);
}

TEST(BypassFramePresets, SaveOverwritesTheCurrentPresetAndAsksForANewOne)
{
    PresetRig rig;
    rig.frame.saveClicked();
    ASSERT_TRUE(Alerts::waitForCount(1)) << "no current preset: the name dialog";
    EXPECT_EQ(Alerts::top()->getTextEditor("name")->getText(), "");
    // The name is cleaned before use: outer spaces, the slash and the colon go, and abc remains as
    // both file name and label.
    PresetRig::answerNameDialog("  a/b:c  ", "Save");
    EXPECT_TRUE(rig.file("abc").existsAsFile());
    EXPECT_EQ(rig.label(), "abc");

    rig.effect->setParam(0, -44.0f);
    rig.frame.saveClicked();
    EXPECT_EQ(Alerts::count(), 0) << "the current preset is overwritten without a question";
    FxPresetData data;
    // Reads the file back instead of asking the effect, which would hold -44 even if nothing had
    // been written.
    ASSERT_TRUE(readFxPreset(rig.home.music(), rig.effect->name(), rig.effect->typeId(), "abc", data));
    EXPECT_EQ(data.values[0], -44.0f);

    // Saving under an existing name asks; Cancel keeps the old file.
    rig.effect->setParam(0, -10.0f);
    // Opens the dialog even though abc is current, unlike saveClicked, which writes straight to
    // the current preset.
    rig.frame.askPresetName();
    PresetRig::answerNameDialog("abc", "Save");
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()),
              "Save Preset. A preset named \"abc\" already exists. Replace it?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    // The effect is at -10 by now, so finding -44 in the file proves that Cancel wrote nothing.
    ASSERT_TRUE(readFxPreset(rig.home.music(), rig.effect->name(), rig.effect->typeId(), "abc", data));
    EXPECT_EQ(data.values[0], -44.0f);

    rig.frame.askPresetName();
    PresetRig::answerNameDialog("abc", "Save");
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Replace"));
    ASSERT_TRUE(readFxPreset(rig.home.music(), rig.effect->name(), rig.effect->typeId(), "abc", data));
    EXPECT_EQ(data.values[0], -10.0f);

    rig.frame.askPresetName();
    PresetRig::answerNameDialog(" ??? ", "Save");
    EXPECT_EQ(Alerts::count(), 0) << "a name that cleans to nothing does nothing";
}

TEST(BypassFramePresets, APresetThatDidNotApplyIsNeverOverwrittenWithoutAQuestion)
{
    PresetRig rig;
    // Saved by a later build whose Gate had one parameter more.
    juce::String values;
    // The condition is <=, so the list gets one value more than the effect has parameters.
    for (int i = 0; i <= rig.effect->numParams(); ++i)
        values << (i > 0 ? ", " : "") << "-7.0";
    const auto text = "{\"type\": 2, \"values\": [" + values + "]}";
    writeFile(rig.file("Newer"), text);
    rig.effect->setParam(0, -50.0f);
    rig.frame.loadPreset("Newer");
    EXPECT_EQ(rig.effect->getParam(0), -50.0f) << "no value of a longer preset is applied";
    // The bar takes the name although no value was applied. A current name alone is therefore not
    // enough for Save to overwrite without asking.
    EXPECT_EQ(rig.label(), "Newer");

    rig.frame.saveClicked();
    ASSERT_TRUE(Alerts::waitForCount(1)) << "Save asks instead of replacing the preset it could not load";
    PresetRig::answerNameDialog("Newer", "Save");
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    // Compares the whole text, so even a rewrite that kept the values would be noticed.
    EXPECT_EQ(rig.file("Newer").loadFileAsString(), text);
}

TEST(BypassFramePresets, RenameAndDeleteFollowTheCurrentName)
{
    PresetRig rig;
    rig.saved("Vocal", -30.0f);
    rig.saved("Drums", -20.0f);
    rig.frame.loadPreset("Vocal");

    rig.frame.askRenamePreset("Vocal");
    PresetRig::answerNameDialog("Vocal", "Rename");
    EXPECT_EQ(Alerts::count(), 0) << "renaming to its own name does nothing";

    rig.frame.askRenamePreset("Vocal");
    PresetRig::answerNameDialog("Drums", "Rename");
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Rename Preset. A preset with this name already exists.");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "OK"));
    EXPECT_EQ(listFxPresets(rig.home.music(), "Gate"), juce::StringArray({"Drums", "Vocal"}));

    rig.frame.askRenamePreset("Vocal");
    // The check for a taken name must not mistake the preset's own old name, differing in case
    // alone, for a second preset.
    PresetRig::answerNameDialog("vocal", "Rename");
    EXPECT_EQ(listFxPresets(rig.home.music(), "Gate"), juce::StringArray({"Drums", "vocal"}))
        << "a case-only rename";
    EXPECT_EQ(rig.label(), "vocal");

    rig.frame.askRenamePreset("Drums");
    PresetRig::answerNameDialog("Kit", "Rename");
    EXPECT_EQ(rig.label(), "vocal") << "renaming another preset leaves the current name";

    // vocal is still current here, so deleting it also has to send the bar back to Default.
    rig.frame.deletePreset("vocal");
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Delete Preset. Delete the preset \"vocal\"?");
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Cancel"));
    EXPECT_TRUE(rig.file("vocal").existsAsFile());
    rig.frame.deletePreset("vocal");
    ASSERT_TRUE(Alerts::waitForCount(1));
    ASSERT_TRUE(Alerts::press(*Alerts::top(), "Delete"));
    EXPECT_EQ(listFxPresets(rig.home.music(), "Gate"), juce::StringArray("Kit"));
    EXPECT_EQ(rig.label(), "Default");
}

TEST(BypassFramePresets, MenuChoicesAndTheChainsEmptyEntry)
{
    PresetRig chain(FxChainEffect::typeIdValue);
    int slot = -1;
    // Finds the first slot parameter by its name; the slot < 0 condition ends the search at the
    // first hit.
    for (int i = 0; i < chain.effect->numParams() && slot < 0; ++i)
        if (juce::String(chain.effect->paramInfo(i).name).startsWith("Slot "))
            slot = i;
    ASSERT_GE(slot, 0);
    chain.effect->setParam(slot, 3.0f);
    // Choice numbers: 1 is Default, 2 Save, 3 Empty, and 100 + i the i-th name of the list passed
    // in.
    chain.frame.applyPresetChoice(3, {});
    EXPECT_EQ(chain.effect->getParam(slot), 0.0f) << "Empty empties the slots";
    EXPECT_EQ(chain.label(), "Empty");

    PresetRig rig;
    rig.saved("Loud", -12.0f);
    rig.frame.applyPresetChoice(100, {"Loud"});
    EXPECT_EQ(rig.effect->getParam(0), -12.0f);
    rig.frame.applyPresetChoice(3, {"Loud"});
    EXPECT_EQ(rig.label(), "Loud") << "only the chain has an Empty entry";
    // The list has one name, so 101 points past its end and must be ignored.
    rig.frame.applyPresetChoice(101, {"Loud"});
    EXPECT_EQ(rig.label(), "Loud");
    rig.frame.applyPresetChoice(1, {"Loud"});
    EXPECT_EQ(rig.label(), "Default");
    rig.frame.applyPresetChoice(2, {"Loud"});
    EXPECT_TRUE(Alerts::waitForCount(1)) << "Save Preset opens the name dialog";
}

TEST(BypassFramePresets, TheBarShowsOnlyWhereItsButtonsFit)
{
    PresetRig rig;
    // 227 is the narrowest width that holds the bar: Save ends at 173 + 44 = 217, leaving the 10
    // pixel margin. One pixel less hides all four buttons together.
    rig.frame.setSize(227, 300);
    EXPECT_TRUE(rig.frame.savePresetButton.isVisible());
    EXPECT_EQ(rig.frame.prevPresetButton.getBounds(), juce::Rectangle<int>(10, 39, 22, 24));
    EXPECT_EQ(rig.frame.presetButton.getBounds(), juce::Rectangle<int>(34, 39, 112, 24));
    EXPECT_EQ(rig.frame.savePresetButton.getBounds(), juce::Rectangle<int>(173, 39, 44, 24));
    rig.frame.setSize(226, 300);
    for (auto* b : {&rig.frame.prevPresetButton, &rig.frame.presetButton, &rig.frame.nextPresetButton,
                    &rig.frame.savePresetButton})
        EXPECT_FALSE(b->isVisible());
}
