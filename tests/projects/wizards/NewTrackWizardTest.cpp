/*
 * Works the New Channel dialog in real windows, in some tests with made-up hooks and in others
 * from whole main windows. WizardDriver finds the controls and acts on them, hooksFor answers the
 * wizard's questions about numbers, groups and ports, and Delivered collects what comes back. The
 * wizard keeps one page of values per channel type and returns them as a single list of requests,
 * in card order. That list arrives through the message loop once the dialog has closed, so tests
 * pump messages before they look, and every opening needs a new driver.
 */
#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "projects/wizards/NewTrackWizard.h"
#include "projects/wizards/SwitchButton.h"
#include "projects/wizards/TypeCards.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RecordingGraphics.h"
#include "app/TextUtil.h"
#include "support/SessionMain.h"
#include "support/WindowManagedTest.h"
#include "support/WizardDriving.h"

using namespace WizardDriving;
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
/** The open New Channel wizard, driven as a user and a screen reader would. */
struct WizardDriver
{
    // These point into the dialog's component tree and own nothing. They are invalid once the
    // dialog has been deleted.
    juce::DialogWindow* dialog = nullptr;
    juce::Component* wizard = nullptr;
    TypeCards* cards = nullptr;
    juce::TextEditor* count = nullptr;
    juce::ComboBox *input = nullptr, *output = nullptr;
    SwitchButton *inputAscending = nullptr, *outputAscending = nullptr;

    // Waits for the dialog, then looks up each control by type or title. One control that is not
    // found makes the result false, so callers assert on it before they touch any member.
    bool find()
    {
        dialog = waitForDialog("New Channel");
        if (dialog == nullptr)
            return false;
        wizard = dialog->getContentComponent();
        cards = findFirst<TypeCards>(*wizard);
        count = findTitled<juce::TextEditor>(*wizard, "Number of channels of this type");
        input = findTitled<juce::ComboBox>(*wizard, "Input");
        output = findTitled<juce::ComboBox>(*wizard, "Output");
        inputAscending = findTitled<SwitchButton>(*wizard, "Input ascending");
        outputAscending = findTitled<SwitchButton>(*wizard, "Output ascending");
        return cards && count && input && output && inputAscending && outputAscending;
    }

    // The null test matters when find has failed: with nothing modal, both sides of the comparison
    // would be null and therefore equal.
    bool open() const { return juce::Component::getCurrentlyModalComponent() == dialog && dialog != nullptr; }

    // Looked up on each call with the plain word, although the button's text changes to "Create 5"
    // and the like. The result is dereferenced at once, so the button has to exist.
    juce::TextButton& create() const { return *findButton(*wizard, "Create"); }

    /** Types into the focused count field, replacing what is selected. */
    void typeCount(const juce::String& text) const
    {
        count->selectAll();
        typeInto(*count, text);
    }

    // Aims 20 px below the card's top edge: row 3 gives y = 206, inside the card that starts at
    // 186.
    void clickCard(int row) const
    {
        cards->mouseDown(mouseEventOn(*cards, {80.0f, (float) (62 * row + 20)}));
    }

    // Uses the same row numbers as clickCard but goes through the accessibility action, so both
    // paths can be held against the same expectations.
    void readerPressCard(int row) const
    {
        cards->getProxy(row).createAccessibilityHandler()->getActions().invoke(
            juce::AccessibilityActionType::press);
    }

    // Ids in list order, which lets a test ask whether a destination is offered without relying on
    // its text.
    static juce::Array<int> idsOf(const juce::ComboBox& box)
    {
        juce::Array<int> ids;
        for (int i = 0; i < box.getNumItems(); ++i)
            ids.add(box.getItemId(i));
        return ids;
    }
    juce::Array<int> inputIds() const { return idsOf(*input); }
    juce::Array<int> outputIds() const { return idsOf(*output); }

    // Taken from the content component, so pixel positions are the wizard's own and do not include
    // the dialog's title bar.
    juce::Image snapshot() const { return wizard->createComponentSnapshot(wizard->getLocalBounds()); }

    // May be called whether or not the dialog is still open. It waits until nothing is modal, but
    // the dialog's deletion can come later, so a test that depends on that has to wait for it
    // separately.
    void closeIfOpen() const
    {
        if (open())
            dialog->exitModalState(0);
        pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000);
    }
};

// One outer entry per delivery, so a delivery that never came can be told from one with an empty
// list.
struct Delivered
{
    std::vector<std::vector<NewTrackRequest>> lists;
};

/** The hooks of an owner whose device has that many input and output channels. */
NewTrackHooks hooksFor(Delivered& delivered, int nextAudio, int nextGroup, int groupsOnMixer, int inputs,
                       int outputs)
{
    NewTrackHooks hooks;
    lendDeviceChannels(hooks, inputs, outputs);
    // Captures by value because the hook is called after this function has returned. Types other
    // than Audio and Group start at number 1.
    hooks.nextNumber = [=](ChannelType t) {
        return t == ChannelType::audio ? nextAudio : t == ChannelType::group ? nextGroup : 1;
    };
    // Groups count from 1, so with none on the mixer no number passes.
    hooks.groupExists = [=](int k) { return k >= 1 && k <= groupsOnMixer; };
    // Holds a reference, so the Delivered object must outlive the dialog.
    hooks.onCreate = [&delivered](const std::vector<NewTrackRequest>& list)
    { delivered.lists.push_back(list); };
    return hooks;
}
} // namespace

/** The wizard's dialog is a real top-level window, framed and focused by a window manager. */
class NewTrackWizardWindow : public WindowManagedTest
{
};

TEST_F(NewTrackWizardWindow, PageByPageByMouseKeyboardAndScreenReaderDeliversEachTypeInOrder)
{
    Delivered delivered;
    juce::Component anchor;
    // The next Audio number is 3, the next Group number 1, no groups exist yet, and the device has
    // 4 inputs and 4 outputs.
    launchNewTrackWizard(&anchor, hooksFor(delivered, 3, 1, 0, 4, 4));
    WizardDriver w;
    ASSERT_TRUE(w.find());

    // On opening: Audio, "0" focused and selected, Create disabled, nothing to create.
    EXPECT_EQ(w.cards->getSelectedRow(), 0);
    EXPECT_TRUE(pumpMessagesUntil([&] { return w.count->hasKeyboardFocus(true); }, 20000));
    EXPECT_EQ(w.count->getText(), "0");
    EXPECT_EQ(w.count->getHighlightedText(), "0");
    EXPECT_EQ(w.create().getButtonText(), "Create");
    EXPECT_FALSE(w.create().isEnabled());
    EXPECT_EQ(w.input->getSelectedId(), IoRouting::noInputId);
    EXPECT_TRUE(w.inputAscending->getToggleState()) << "Audio ascends its inputs by default";
    // None, then 4 mono inputs and 2 pairs.
    EXPECT_EQ(w.input->getNumItems(), 7);

    w.typeCount("5");
    EXPECT_EQ(w.create().getButtonText(), "Create 5");
    EXPECT_TRUE(w.create().isEnabled());
    EXPECT_EQ(w.cards->getProxy(0).getDescription(), "5 to create");
    saveArtefact(w.snapshot(), "NewTrackWizard-audio5");

    // Audio 3 on input pair 1, ascending; "-" twice with the mouse.
    w.input->setSelectedId(IoRouting::inputPairId(1), juce::sendNotificationSync);
    click(*findButton(*w.wizard, "-"));
    click(*findButton(*w.wizard, "-"));
    EXPECT_EQ(w.count->getText(), "3");
    EXPECT_EQ(w.create().getButtonText(), "Create 3");

    // Group by mouse: no input, no group destinations, a note.
    w.clickCard(3);
    EXPECT_EQ(w.cards->getSelectedRow(), 3);
    EXPECT_FALSE(w.input->isEnabled());
    EXPECT_FALSE(w.inputAscending->isEnabled());
    EXPECT_FALSE(w.outputIds().contains(IoRouting::groupId(1)));
    // Each type has its own count: Group starts at 0 while Audio keeps its 3.
    EXPECT_EQ(w.count->getText(), "0");
    w.typeCount("1");
    // The button shows the total over all types: 3 Audio + 1 Group.
    EXPECT_EQ(w.create().getButtonText(), "Create 4");
    saveArtefact(w.snapshot(), "NewTrackWizard-group");

    // Back to Audio through the screen reader: its values come back.
    w.readerPressCard(0);
    EXPECT_EQ(w.count->getText(), "3");
    EXPECT_EQ(w.input->getSelectedId(), IoRouting::inputPairId(1));
    EXPECT_TRUE(w.inputAscending->getToggleState());

    // Return on the wizard creates; the list arrives after the dialog has gone.
    EXPECT_TRUE(w.wizard->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !delivered.lists.empty(); }, 5000));
    EXPECT_EQ(juce::Component::getCurrentlyModalComponent(), nullptr);
    ASSERT_EQ(delivered.lists.size(), 1u);
    const auto& list = delivered.lists[0];
    // Types with a count of 0 are left out, so five cards give two entries here.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].type, (int) ChannelType::audio);
    EXPECT_EQ(list[0].count, 3);
    EXPECT_EQ(list[0].input, IoRouting::inputPairId(1));
    EXPECT_TRUE(list[0].inputAscending);
    // The output was never touched and arrives as the first Master.
    EXPECT_EQ(list[0].output, IoRouting::masterOneId);
    EXPECT_EQ(list[1].type, (int) ChannelType::group);
    EXPECT_EQ(list[1].count, 1);
    EXPECT_EQ(list[1].input, IoRouting::noInputId);
    EXPECT_FALSE(list[1].inputAscending);
}

TEST_F(NewTrackWizardWindow, CountsAreLimitedAndMasterAndInstrumentCarryNoRouting)
{
    Delivered delivered;
    juce::Component anchor;
    launchNewTrackWizard(&anchor, hooksFor(delivered, 1, 1, 0, 2, 2));
    WizardDriver w;
    ASSERT_TRUE(w.find());

    // Return with nothing to create keeps the dialog open.
    EXPECT_TRUE(w.wizard->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(w.open());

    click(*findButton(*w.wizard, "-"));
    EXPECT_EQ(w.count->getText(), "0") << "'-' at 0 stays at 0";
    w.typeCount("999");
    EXPECT_EQ(w.count->getText(), "999");
    // The field keeps the typed 999 while the total already uses the limit of 128. Only the "+"
    // button writes the limited number back into the field.
    EXPECT_EQ(w.create().getButtonText(), "Create 128");
    click(*findButton(*w.wizard, "+"));
    EXPECT_EQ(w.count->getText(), "128") << "'+' at 128 stays at 128";
    w.typeCount("12345");
    EXPECT_EQ(w.count->getText(), "1234") << "at most four digits";
    w.typeCount("2");

    // Instrument: whatever the input showed, the request has none.
    w.input->setSelectedId(IoRouting::inputMonoId(1), juce::sendNotificationSync);
    w.clickCard(1);
    w.typeCount("2");
    EXPECT_FALSE(w.input->isEnabled());

    w.clickCard(4);
    EXPECT_FALSE(w.input->isEnabled());
    EXPECT_FALSE(w.output->isEnabled());
    EXPECT_FALSE(w.outputAscending->isEnabled());
    w.typeCount("1");
    saveArtefact(w.snapshot(), "NewTrackWizard-master");

    click(w.create());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !delivered.lists.empty(); }, 5000));
    const auto& list = delivered.lists[0];
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].count, 2);
    EXPECT_EQ(list[0].input, IoRouting::inputMonoId(1));
    EXPECT_EQ(list[1].type, (int) ChannelType::instrument);
    EXPECT_EQ(list[1].input, IoRouting::noInputId);
    EXPECT_FALSE(list[1].inputAscending);
    EXPECT_EQ(list[2].type, (int) ChannelType::master);
    // The output box is disabled for Master, yet the request still has a valid destination in it.
    EXPECT_EQ(list[2].output, IoRouting::masterOneId);
    EXPECT_FALSE(list[2].inputAscending);
    EXPECT_FALSE(list[2].outputAscending);
}

// Guards against the "+ N more" line of the preview painted below the preview's frame.
TEST_F(NewTrackWizardWindow, ThePreviewsMoreLineStaysInsideItsFrame)
{
    Delivered delivered;
    juce::Component anchor;
    launchNewTrackWizard(&anchor, hooksFor(delivered, 1, 1, 0, 8, 8));
    WizardDriver w;
    ASSERT_TRUE(w.find());

    // The preview box is (220, 218, width - 244, 100); below it, down to the bottom row, lies bare panel.
    const int W = w.wizard->getWidth(), H = w.wizard->getHeight();
    const juce::Rectangle<int> box(220, 218, W - 244, 100);
    // The box ends at y = 318, so the strip starts at 319 and reaches down to H - 56.
    const juce::Rectangle<int> below(box.getX(), box.getBottom() + 1, box.getWidth(),
                                     H - 56 - box.getBottom() - 1);
    // An empty strip would have no differing pixels and let the check below pass without testing
    // anything.
    ASSERT_GT(below.getHeight(), 10);
    // Counts the pixels that differ inside the area. Both snapshots come from the same wizard at
    // the same size, so positions correspond.
    auto differs = [](const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
        return count;
    };

    w.typeCount("4");
    // The picture to compare with: four channels fill the four lines of the preview, so there is
    // no "more" line yet.
    const auto four = w.snapshot();
    for (const juce::String count : {"5", "7", "12"})
    {
        SCOPED_TRACE(count.toStdString());
        w.typeCount(count);
        const auto many = w.snapshot();
        saveArtefact(many, "NewTrackWizard-audio" + count);
        // The box has 26 px on top and then lines of 18 px. Its fourth line covers 26 + 3 * 18 =
        // 80 up to 97, which is still within the 100 px height, and that line has to change when a
        // fifth channel is added.
        EXPECT_EQ(differs(four, many, below), 0) << "nothing is painted under the preview";
        EXPECT_GT(differs(four, many, box.withTrimmedTop(26 + 18 * 3).withHeight(18)), 20)
            << "the last line of the box says how many more";
    }
    w.closeIfOpen();
}

TEST_F(NewTrackWizardWindow, RefusesMoreChannelsThanTheMixerHoldsAndGroupsThatWouldNotExist)
{
    Delivered delivered;
    juce::Component anchor;
    // Group 1 is on the mixer; the next group would be 2.
    launchNewTrackWizard(&anchor, hooksFor(delivered, 1, 2, 1, 2, 2));
    WizardDriver w;
    ASSERT_TRUE(w.find());

    EXPECT_TRUE(w.outputIds().contains(IoRouting::groupId(1)));
    EXPECT_FALSE(w.outputIds().contains(IoRouting::groupId(2))) << "a missing group is not offered";

    // Two Audio channels on Group 1 ascending would send the second to Group 2, which is not there.
    w.typeCount("2");
    w.output->setSelectedId(IoRouting::groupId(1), juce::sendNotificationSync);
    click(*w.outputAscending);
    EXPECT_TRUE(w.outputAscending->getToggleState());
    click(w.create());
    // Gives a delivery time to arrive, so that an open dialog and an empty list mean a refusal and
    // not just a slow answer.
    pumpMessages(50);
    EXPECT_TRUE(w.open());
    EXPECT_TRUE(delivered.lists.empty());
    saveArtefact(w.snapshot(), "NewTrackWizard-refusedGroup");

    // 15 more groups fit (numbers 2..16); 16 do not.
    w.clickCard(3);
    // Starting at 2, sixteen groups would end at 17. The Audio channels' Group 2 would exist by
    // then, so the count alone is the reason for this refusal.
    w.typeCount("16");
    click(w.create());
    pumpMessages(50);
    EXPECT_TRUE(w.open());
    EXPECT_TRUE(delivered.lists.empty());
    saveArtefact(w.snapshot(), "NewTrackWizard-refusedCount");

    // One new group makes Group 2 exist, so the Audio pair may ascend into it.
    w.typeCount("1");
    click(w.create());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !delivered.lists.empty(); }, 5000));
    // The two refused attempts left the Audio page as it was, so its request comes along with the
    // new group's.
    ASSERT_EQ(delivered.lists[0].size(), 2u);
    // The request holds the first destination and the ascending flag, not one destination per
    // channel; whoever receives it has to step through the groups.
    EXPECT_TRUE(delivered.lists[0][0].outputAscending);
    EXPECT_EQ(delivered.lists[0][0].output, IoRouting::groupId(1));
    w.closeIfOpen();
}

// Guards against the wizard refusing 128 channels of a type because channel numbers stopped at 99.
TEST_F(NewTrackWizardWindow, Makes128ChannelsOfATypeOnAMixerThatAlreadyHasSome)
{
    Delivered delivered;
    juce::Component anchor;
    // With 5 as the next number, 128 channels take the numbers 5 to 132 and so pass 99.
    launchNewTrackWizard(&anchor, hooksFor(delivered, 5, 1, 0, 2, 2));
    WizardDriver w;
    ASSERT_TRUE(w.find());
    w.typeCount("999");
    EXPECT_EQ(w.create().getButtonText(), "Create 128");
    click(w.create());
    ASSERT_TRUE(pumpMessagesUntil([&] { return !delivered.lists.empty(); }, 5000));
    ASSERT_EQ(delivered.lists[0].size(), 1u);
    EXPECT_EQ(delivered.lists[0][0].type, (int) ChannelType::audio);
    EXPECT_EQ(delivered.lists[0][0].count, 128);
    w.closeIfOpen();
}

TEST_F(NewTrackWizardWindow, CancelAndEscapeDeliverNothing)
{
    Delivered delivered;
    juce::Component anchor;
    for (bool escape : {false, true})
    {
        // Launched anew in each round, with a device that has no ports.
        launchNewTrackWizard(&anchor, hooksFor(delivered, 1, 1, 0, 0, 0));
        WizardDriver w;
        ASSERT_TRUE(w.find());
        EXPECT_EQ(w.input->getNumItems(), 1) << "a device without inputs offers only None";
        EXPECT_EQ(w.count->getText(), "0") << "every opening starts afresh";
        // There must be something to create, or an empty result would prove nothing about Cancel
        // and Escape.
        w.typeCount("4");
        if (escape)
            w.count->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
        else
            click(*findButton(*w.wizard, "Cancel"));
        ASSERT_TRUE(
            pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }, 5000));
        // A delivery would come after the dialog has closed, so it gets a moment to show up.
        pumpMessages(50);
    }
    EXPECT_TRUE(delivered.lists.empty());
}

TEST_F(NewTrackWizardWindow, TheMainWindowAddsTheRequestedChannelsWithAscendingRouting)
{
    // Declared before the main window so that it outlives it.
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    // The ports are set before the wizard opens, since the lists it offers depend on them.
    setDeviceChannels(main->hardwareControl(), 4, 4);
    // Keeps the number, not the container, so it still holds the old size after strips have been
    // added.
    const auto before = main->getStrips().size();
    EXPECT_EQ(main->nextChannelNumber(ChannelType::audio), 5);

    main->showNewTrackWizard();
    WizardDriver w;
    ASSERT_TRUE(w.find());
    w.typeCount("10");
    w.input->setSelectedId(IoRouting::inputMonoId(2), juce::sendNotificationSync);
    w.clickCard(2);
    w.typeCount("1");
    w.input->setSelectedId(IoRouting::inputMonoId(1),
                           juce::sendNotificationSync); // an Aux keeps only a bus or no input
    click(w.create());

    // Ten Audio channels and one Aux. Waiting for the exact total means that all the strips exist
    // before they are looked up.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getStrips().size() == before + 11; }, 5000));
    std::vector<int> inputs;
    // The next number was 5, so the ten new channels are 5 to 14.
    for (int number = 5; number <= 14; ++number)
    {
        auto* strip = main->findStrip(ChannelType::audio, number);
        ASSERT_NE(strip, nullptr) << number;
        inputs.push_back(strip->inputId());
        EXPECT_EQ(strip->outputId(), IoRouting::masterOneId);
        EXPECT_TRUE(strip->isSelected());
    }
    // Inputs 2, 3, 4, then past the device's last input: none.
    std::vector<int> expected{2, 3, 4};
    expected.resize(10, IoRouting::noInputId);
    EXPECT_EQ(inputs, expected);
    auto* aux = main->findStrip(ChannelType::aux, 2);
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->inputId(), IoRouting::noInputId);
    // Adding channels moves the selection to the new ones, so a strip that was there before is not
    // selected.
    EXPECT_FALSE(main->findStrip(ChannelType::audio, 1)->isSelected());

    Alerts::closeAll();
    main.reset();
}

// Guards against two main windows in one process sharing their device's channel counts and their default
// Master output: the window that counted its device or chose an output last set them for the other too.
TEST_F(NewTrackWizardWindow, TwoMainWindowsEachOfferTheirOwnDevicesPortsAndDefaultMasterOutput)
{
    TempHome home;
    auto first = std::make_unique<SessionMain>();
    auto second = std::make_unique<SessionMain>();
    // The two windows differ in every number checked below, so a value taken from the wrong window
    // shows up.
    setDeviceChannels(first->hardwareControl(), 2, 4);
    setDeviceChannels(second->hardwareControl(), 6, 8);
    second->mixerModel().setDefaultMasterOut(IoRouting::outputPairId(3));

    // A window together with the values expected of it. The pointer does not own the window; the
    // unique_ptrs above do.
    struct Window
    {
        MainComponent* main;
        int inputs, outputs, masterOut;
    };
    // The first window is checked after the second was set up last, the order in which shared
    // state would give it the second one's values. Its own default output was never set and stays
    // at pair 1.
    for (const auto& win : {Window{first.get(), 2, 4, IoRouting::outputPairId(1)},
                            Window{second.get(), 6, 8, IoRouting::outputPairId(3)}})
    {
        SCOPED_TRACE(win.inputs);
        auto& main = *win.main;
        main.showNewTrackWizard();
        WizardDriver w;
        ASSERT_TRUE(w.find());
        const auto inputs = w.inputIds();
        // Checks both sides of the limit: with 2 inputs, mono 2 and pair 1 are offered, mono 3 and
        // pair 2 are not.
        EXPECT_TRUE(inputs.contains(IoRouting::inputMonoId(win.inputs)));
        EXPECT_FALSE(inputs.contains(IoRouting::inputMonoId(win.inputs + 1)));
        EXPECT_TRUE(inputs.contains(IoRouting::inputPairId(win.inputs / 2)));
        EXPECT_FALSE(inputs.contains(IoRouting::inputPairId(win.inputs / 2 + 1)));
        const auto outputs = w.outputIds();
        EXPECT_TRUE(outputs.contains(IoRouting::outputMonoId(win.outputs)));
        EXPECT_FALSE(outputs.contains(IoRouting::outputMonoId(win.outputs + 1)));
        EXPECT_TRUE(outputs.contains(IoRouting::outputPairId(win.outputs / 2)));
        EXPECT_FALSE(outputs.contains(IoRouting::outputPairId(win.outputs / 2 + 1)));
        w.closeIfOpen();

        // Channels made from the wizard's result step through the window's own inputs.
        NewTrackRequest request;
        request.type = (int) ChannelType::audio;
        // Three channels starting at the last input but one run past the end by one: with 6 inputs
        // they get 5, 6 and none.
        request.count = 3;
        request.input = IoRouting::inputMonoId(win.inputs - 1);
        request.inputAscending = true;
        // Read before the channels are added, because adding them moves the next number on.
        const int firstNumber = main.nextChannelNumber(ChannelType::audio);
        main.addRequestedChannels({request});
        std::vector<int> made;
        // A strip that was not found is skipped, which makes the list too short and fails the
        // comparison below without using a null pointer.
        for (int k = 0; k < 3; ++k)
            if (auto* strip = main.findStrip(ChannelType::audio, firstNumber + k))
                made.push_back(strip->inputId());
        EXPECT_EQ(made, (std::vector<int>{IoRouting::inputMonoId(win.inputs - 1),
                                          IoRouting::inputMonoId(win.inputs), IoRouting::noInputId}));

        const auto info = main.newSceneInfo();
        EXPECT_EQ(info.numInputs, win.inputs);
        EXPECT_EQ(info.numOutputs, win.outputs);
        EXPECT_EQ(info.masterOut, win.masterOut);

        // A Master routed where no Master may play falls back to its own window's default, in its list too.
        auto* master = main.findStrip(ChannelType::master, 1);
        ASSERT_NE(master, nullptr);
        // Starts from the strip's present settings so that the output is the only thing that
        // changes.
        auto settings = master->captureSettings();
        settings.outputId = IoRouting::busDestinationId(1);
        master->applySettings(settings);
        EXPECT_EQ(master->outputId(), win.masterOut);
        // The box is checked as well as the strip's value, since the two could disagree after a
        // fallback.
        EXPECT_EQ(master->outputBox().getSelectedId(), win.masterOut);
    }
    Alerts::closeAll();
    second.reset();
    first.reset();
}

// Guards against the header reading "New Track" in the wizard that makes channels.
TEST_F(NewTrackWizardWindow, TheHeaderNamesChannels)
{
    Delivered delivered;
    juce::Component anchor;
    launchNewTrackWizard(&anchor, hooksFor(delivered, 1, 1, 0, 4, 4));
    WizardDriver w;
    ASSERT_TRUE(w.find());
    // Records the glyphs as they are drawn, which lets the test compare the painted text and not
    // just a string held by the wizard.
    RecordedImage shot(w.wizard->getWidth(), w.wizard->getHeight());
    w.wizard->paintEntireComponent(shot.g, true);
    saveArtefact(shot.image, "NewTrackWizard-header");

    // The glyphs painted in the header's row, and the glyphs each candidate text has in their font.
    juce::Array<int> header;
    // Taken from the painted glyphs, because glyph numbers can only be compared within one font.
    // If nothing was painted in the row, the list stays empty and the first comparison fails.
    juce::Font font;
    for (const auto& glyph : shot.glyphs())
        if (glyph.at.y >= 16.0f && glyph.at.y <= 32.0f && glyph.at.x < 190.0f)
        {
            header.add(glyph.number);
            font = glyph.font;
        }
    // Refers to the font found by the loop, so it may be called only after that. Spaces are taken
    // out because the recorded header is compared without them.
    const auto glyphsOf = [&font](const juce::String& text)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        font.getGlyphPositions(text.removeCharacters(" "), glyphs, offsets);
        return glyphs;
    };
    // The candidates go through the same heading helper, so the test does not depend on the letter
    // case that headings use.
    EXPECT_EQ(header, glyphsOf(TextUtil::headingCase("NEW CHANNEL")));
    EXPECT_NE(header, glyphsOf(TextUtil::headingCase("NEW TRACK")));
    w.closeIfOpen();
}

// Guards against the closing wizard handing the focus of a deleted card to itself and reaching into the
// half-destroyed cards (a null proxy when the chosen card comes before the focused one).
TEST_F(NewTrackWizardWindow, ClosesWhereverTheFocusIsAndWhicheverCardIsChosen)
{
    struct Case
    {
        int chosen, focusedCard; // -1: the count field has the focus
    };
    // The chosen card comes before the focused one, is the same card, or comes after it; in the
    // last case the focus stays in the count field.
    const Case cases[] = {{0, 3}, {1, 4}, {2, 2}, {4, 0}, {3, -1}};
    Delivered delivered;
    juce::Component anchor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "chosen " << c.chosen << ", focused " << c.focusedCard);
        launchNewTrackWizard(&anchor, hooksFor(delivered, 1, 1, 0, 2, 2));
        WizardDriver w;
        ASSERT_TRUE(w.find());
        // The wizard first puts the focus in the count field by itself. Waiting for that keeps it
        // from taking the focus back after the test has moved it.
        ASSERT_TRUE(pumpMessagesUntil([&] { return w.count->hasKeyboardFocus(true); }, 20000));
        w.clickCard(c.chosen);
        ASSERT_EQ(w.cards->getSelectedRow(), c.chosen);
        // The cast gives both branches the common base type, so the reference binds to the real
        // component in either case.
        juce::Component& focused =
            c.focusedCard >= 0 ? static_cast<juce::Component&>(w.cards->getProxy(c.focusedCard)) : *w.count;
        focused.grabKeyboardFocus();
        // Passing false accepts only the component itself, not a child that has the focus.
        ASSERT_TRUE(pumpMessagesUntil([&] { return focused.hasKeyboardFocus(false); }, 20000));

        // Turns null when the dialog is deleted, whereas the driver's plain pointer would be left
        // dangling.
        juce::Component::SafePointer<juce::Component> dialog(w.dialog);
        w.closeIfOpen();
        // The end of the modal state is not enough: the test is about the destruction of the
        // cards, so it waits until the dialog is really gone.
        ASSERT_TRUE(pumpMessagesUntil([&] { return dialog == nullptr; }, 5000));
    }
    EXPECT_TRUE(delivered.lists.empty());
}
