/*
 * Checks what a strip tells a screen reader and the hover help: titles, value texts, the meter's
 * level, the strip's role and menu, the order of its controls, and the actions of its proxy
 * controls. Handlers made with createAccessibilityHandler work here without a window; the tests
 * that call getAccessibilityHandler first put the strip's parent on the desktop and therefore need
 * a display. Proxy actions are posted to the message loop, so their test has to pump messages
 * before it looks for a result. Menus are not opened: hooks on the strip and the mixer record what
 * was asked for.
 */
#include <gtest/gtest.h>

#include "app/A11yProxy.h"
#include "app/ArrowSafeComboBox.h"
#include "app/SmoothViewport.h"
#include "app/VellHelp.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/PresetComboBox.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "support/MessagePump.h"
#include "support/StripLayoutGuard.h"
#include "support/X11Support.h"

TEST(ChannelStripAccessibility, ControlsAreTitledWithTheChannelName)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    strip.setName("Vocals");
    EXPECT_EQ(strip.getTitle(), "Channel Vocals") << "no position before the first layout";
    // Position and count are set directly here, without a layout, so the titles have to be
    // refreshed by hand afterwards.
    strip.stripPosition = 3;
    strip.stripCount = 12;
    strip.refreshAccessibleTitles();
    EXPECT_EQ(strip.getTitle(), "Channel Vocals, 3 of 12");

    // The accessors count slots from 0 and the spoken titles from 1: bypassButton(1) is insert 2,
    // sendBox(3) is send 4. Headers and resize handles are numbered differently from each other:
    // header 3 belongs to the sends, handle 3 to the preset.
    const std::pair<juce::Component*, const char*> titles[] = {
        {&strip.bypassButton(1), "Bypass insert 2 Vocals"},
        {&strip.sendKnob(1), "Vocals send 2 level"},
        {&strip.sendBox(3), "Vocals send 4 destination"},
        {&strip.sendMuteButton(0), "Mute send 1 Vocals"},
        {&strip.insertBox(2), "Vocals insert 3"},
        {&strip.faderSlider(), "Vocals fader"},
        {&strip.faderValueBox(), "Vocals fader value"},
        {&strip.panKnob(), "Vocals pan"},
        {&strip.toggle(ChannelStrip::Toggle::arm), "Record arm Vocals"},
        {&strip.inputBox(), "Vocals input"},
        {&strip.appCaptureToggle(), "Add application to input Vocals"},
        {&strip.gainKnob(), "Vocals input gain"},
        {&strip.phaseButton(), "Invert phase Vocals"},
        {&strip.midiChannelBox(), "Vocals MIDI channel"},
        {&strip.highPassKnob(), "Vocals high-pass filter"},
        {&strip.outputBox(), "Vocals output"},
        {&strip.sectionHeader(3), "Sends menu, Vocals"},
        {&strip.sectionHeader(0), "Fader menu, Vocals"},
        {&strip.nameLabel(), "Vocals channel name"},
        {&strip.iconButton(), "Vocals channel icon"},
        {&strip.monoStereoButton(), "Vocals mono or stereo"},
        {&strip.peakResetButton(), "Vocals reset peak"},
        {&strip.presetBox(), "Vocals preset"},
        {&strip.presetStepButton(-1), "Previous preset Vocals"},
        {&strip.presetStepButton(1), "Next preset Vocals"},
        {&strip.peakText(), "Vocals peak level"},
        {&strip.latencyText(), "Vocals latency"},
        {&strip.meterReadout(), "Vocals level"},
        {&strip.insertSendsHandle(), "Insert and sends divider, Vocals"},
        {&strip.sectionResizeHandle(0), "PAN size divider, Vocals"},
        {&strip.sectionResizeHandle(3), "Preset size divider, Vocals"},
        {&strip.sectionResizeHandle(5), "Filter size divider, Vocals"},
    };
    for (const auto& [control, title] : titles)
        EXPECT_EQ(control->getTitle(), title);
    EXPECT_EQ(strip.peakResetButton().getDescription(),
              "Press to reset the peak number and the clip marker.");

    // Value texts.
    auto text = [](juce::Slider& s, double v) { return s.getTextFromValue(v); };
    // At the open end of its range a filter reads as off. The pairs enclose the border: 20.0 is
    // off and 20.6 is read as a number, while on the low-pass 19950 is off and 19900 is not.
    EXPECT_EQ(text(strip.highPassKnob(), 20.0), "off");
    EXPECT_EQ(text(strip.highPassKnob(), 20.6), "20.6 hertz");
    EXPECT_EQ(text(strip.lowPassKnob(), 19950.0), "off");
    EXPECT_EQ(text(strip.lowPassKnob(), 19900.0), "19900 hertz");
    EXPECT_TRUE(text(strip.faderSlider(), -6.0).endsWith(" dB"));
    // The fader can be reached with the keyboard, but a click on it does not take the focus away
    // from where it was.
    EXPECT_TRUE(strip.faderSlider().getWantsKeyboardFocus());
    EXPECT_FALSE(strip.faderSlider().getMouseClickGrabsKeyboardFocus());
}

// Guards against a meter that a screen reader finds without a level to read.
TEST(ChannelStripAccessibility, TheMeterReadsItsLevelInWholeDecibels)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    StripInArea rig(mixer, ChannelType::audio);
    // The framework gives handlers only to components in a window.
    ASSERT_TRUE(X11Support::hasDisplay());
    rig.area.addToDesktop(0);
    rig.area.setVisible(true);
    auto& meter = rig.strip.meterReadout();
    EXPECT_TRUE(meter.isVisible());
    // The readout has to cover exactly the area of the strip's meter, so that a reader's focus
    // frame lies on the meter.
    EXPECT_EQ(meter.getBounds(), rig.strip.meterArea());
    // Both start as true, so a false result can only have come from the component.
    bool clicks = true, childClicks = true;
    meter.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks) << "the strip's own mouse handling stays";
    auto* handler = meter.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::progressBar);
    auto* value = handler->getValueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isReadOnly());
    // At silence the text and the number differ on purpose: the text may say -inf, but a position
    // within a range has to be finite, so the number stops at -60.
    EXPECT_EQ(value->getCurrentValueAsString(), "-inf dB") << "nothing played yet";
    EXPECT_DOUBLE_EQ(value->getCurrentValue(), -60.0);
    // A default-made range is invalid in JUCE, so this shows that the meter states limits of its
    // own.
    EXPECT_TRUE(value->getRange().isValid());
}

TEST(ChannelStripAccessibility, TheStripIsASelectableGroupWithItsMenu)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    StripInArea rig(mixer, ChannelType::audio);
    auto& strip = rig.strip;
    std::vector<juce::Rectangle<int>> anchors;
    // Stands in for the menu and keeps the rectangle it would be attached to, in screen
    // coordinates.
    strip.onShowStripMenu = [&](juce::Rectangle<int> r) { anchors.push_back(r); };

    // Made directly and owned by the test, so no window is needed. The same handler is asked
    // before and after each selection change, which shows that it reads the strip's state each
    // time instead of keeping a copy.
    const auto handler = strip.createAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::group);
    EXPECT_TRUE(handler->getCurrentState().isMultiSelectable());
    EXPECT_FALSE(handler->getCurrentState().isSelected());
    strip.setSelected(true);
    EXPECT_TRUE(handler->getCurrentState().isSelected());
    strip.setSelected(false);
    EXPECT_FALSE(handler->getCurrentState().isSelected());

    ASSERT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::showMenu));
    const auto screen = strip.getScreenBounds();
    ASSERT_EQ(anchors.size(), 1u);
    // withTop keeps the bottom edge, so the menu is anchored to a band 24 pixels high along the
    // lower edge of the strip.
    EXPECT_EQ(anchors[0], screen.withTop(screen.getBottom() - 24));

    // Shift+F10 opens the same menu; F10 alone and Shift+F9 pass on.
    ChannelStrip::MenuKey key(strip);
    const auto shift = juce::ModifierKeys::shiftModifier;
    // The key listener is called by hand. Returning true uses the key up; returning false lets
    // JUCE offer it to the next listener, so other uses of F10 and F9 keep working.
    EXPECT_TRUE(key.keyPressed(juce::KeyPress(juce::KeyPress::F10Key, shift, 0), &strip));
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[1], anchors[0]);
    EXPECT_FALSE(key.keyPressed(juce::KeyPress(juce::KeyPress::F10Key), &strip));
    EXPECT_FALSE(key.keyPressed(juce::KeyPress(juce::KeyPress::F9Key, shift, 0), &strip));
    EXPECT_EQ(anchors.size(), 2u);
}

TEST(ChannelStripAccessibility, ControlsAreListedInReadingOrder)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    // Named before the strip is built, so that its input picker has hardware channels to offer.
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2"};
    StripInArea rig(mixer, ChannelType::audio);
    auto& strip = rig.strip;
    auto& area = rig.area;
    // The framework lists accessible children only of components in a window.
    ASSERT_TRUE(X11Support::hasDisplay());
    area.addToDesktop(0);
    area.setVisible(true);
    auto* handler = strip.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    const auto children = handler->getChildren();
    std::vector<juce::Component*> order;
    for (auto* child : children)
        order.push_back(&child->getComponent());
    // A control that is not listed gives order.size(), one past the last valid index, which the
    // first check in the loop below turns into a failure.
    auto indexOf = [&](juce::Component& c)
    { return (int) (std::find(order.begin(), order.end(), &c) - order.begin()); };
    // Top to bottom: input, filters, inserts, sends, output, M / S, pan, fader, name.
    juce::Component* expected[] = {
        &strip.inputBox(),      &strip.highPassKnob(), &strip.insertsViewport(),
        &strip.sendsViewport(), &strip.outputBox(),    &strip.toggle(ChannelStrip::Toggle::mute),
        &strip.panKnob(),       &strip.faderSlider(),  &strip.nameLabel()};
    // Only the relative order is tested, so other controls may lie between the expected ones.
    // Starting at -1 lets the first one sit at index 0.
    int last = -1;
    for (auto* c : expected)
    {
        const int i = indexOf(*c);
        EXPECT_LT(i, (int) order.size()) << c->getTitle() << " is listed";
        EXPECT_GT(i, last) << c->getTitle() << " comes after the control above it";
        last = i;
    }
    EXPECT_LT(indexOf(strip.highPassKnob()), indexOf(strip.lowPassKnob())) << "left before right";
}

TEST(ChannelStripHoverHelp, TheStripAnswersForTheAreasItPaints)
{
    MixerStrips mixer;
    StripLayoutGuard layout{mixer};
    mixer.ioNames().hardwareInputNames = {"In 1", "In 2"};
    ChannelStrip audio(mixer, ChannelType::audio, 1);
    // The areas come from the layout, so the strip needs a size before any of them is asked for.
    audio.setSize(100, 800);
    // Selects mono input 1, the state in which the badge area is checked.
    audio.rebuildIoLists(IoRouting::inputMonoId(1), -1);
    const auto centre = [](juce::Rectangle<int> r) { return r.getCentre(); };
    // Fatal on purpose: the centre of an empty rectangle would say nothing about the badge.
    ASSERT_FALSE(audio.monoBadgeArea().isEmpty());
    EXPECT_EQ(audio.tooltipAt(centre(audio.monoBadgeArea())), VellHelp::text("h.s.mono"));
    EXPECT_EQ(audio.tooltipAt(centre(audio.sectionRect(8))), VellHelp::text("h.s.icon"));
    EXPECT_EQ(audio.tooltipAt(centre(audio.nameRowArea())), VellHelp::text("h.s.name"));
    EXPECT_EQ(audio.tooltipAt(audio.peakArea().getCentre()), VellHelp::text("h.s.meter"))
        << "the peak number";
    EXPECT_EQ(audio.tooltipAt(centre(audio.meterArea())), VellHelp::text("h.s.meter"));
    EXPECT_TRUE(audio.tooltipAt(centre(audio.sectionRect(3))).isEmpty());
    // A JUCE rectangle does not contain its right and bottom edges, so this corner is the first
    // point outside the name row.
    EXPECT_TRUE(audio.tooltipAt(audio.nameRowArea().getBottomRight()).isEmpty())
        << "right and bottom are outside";
    // The comparisons above would also hold if both sides were empty, so one help text is checked
    // for its real words.
    EXPECT_TRUE(VellHelp::text("h.s.mono").startsWith("Mono / Stereo input."));

    // No mono badge on an instrument; a hidden icon answers nothing where it would be.
    ChannelStrip instrument(mixer, ChannelType::instrument, 1);
    instrument.setSize(100, 800);
    EXPECT_TRUE(instrument.monoBadgeArea().isEmpty());
    // Taken while the icon is still shown, because the layout may give the section another
    // rectangle once it is hidden.
    const auto iconPlace = centre(audio.sectionRect(8));
    mixer.model().setSectionVisible(8, false);
    // Lays the strip out again by hand so that the hidden section takes effect before the tooltip
    // is asked for.
    instrument.resized();
    EXPECT_TRUE(instrument.tooltipAt(iconPlace).isEmpty());
    EXPECT_EQ(instrument.tooltipAt(centre(instrument.nameRowArea())), VellHelp::text("h.s.name"));
}

TEST(ChannelStripAccessibility, ProxyActionsReachTheirMenusFromTheMessageLoopWhileTheStripLives)
{
    MixerStrips mixer;
    std::vector<std::pair<ChannelStrip::StripMenu, int>> opened;
    int stackToggles = 0;
    const auto menuHook = [&](ChannelStrip&, ChannelStrip::MenuChoice c, juce::Point<int>) {
        opened.push_back({c.menu, c.number});
    };
    // This hook sits on the mixer, not on the strip, and refers to a local variable, so it is
    // cleared at the end of the test.
    mixer.onToggleStackCollapsed = [&](ChannelStrip&) { ++stackToggles; };
    auto invoke = [](juce::Component& c, juce::AccessibilityActionType type)
    {
        auto* proxy = dynamic_cast<A11y::Proxy*>(&c);
        ASSERT_NE(proxy, nullptr);
        // The handler is destroyed when this lambda returns, before the message loop runs. The
        // posted action therefore cannot depend on it.
        const auto handler = proxy->createAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        EXPECT_TRUE(handler->getActions().invoke(type));
    };
    using M = ChannelStrip::StripMenu;
    {
        ChannelStrip strip(mixer, ChannelType::audio, 1);
        strip.menuHook = menuHook;
        strip.setBounds(0, 0, 100, 800);
        invoke(strip.sectionHeader(3), juce::AccessibilityActionType::press);
        invoke(strip.groupButton(), juce::AccessibilityActionType::showMenu);
        invoke(strip.iconButton(), juce::AccessibilityActionType::press);
        invoke(strip.stackButton(), juce::AccessibilityActionType::press);
        ChannelStrip::Settings mono;
        // Mono input 3 is the left half of the pair 3/4, which is pair 2. The mono or stereo press
        // further down has to find that pair from the 3.
        mono.inputId = IoRouting::inputMonoId(3);
        strip.applySettings(mono);
        invoke(strip.monoStereoButton(), juce::AccessibilityActionType::press);
        EXPECT_TRUE(opened.empty()) << "posted, not run inside the reader's call";
        ASSERT_TRUE(pumpMessagesUntil([&] { return opened.size() == 3 && stackToggles == 1; }));
        EXPECT_EQ(strip.inputId(), IoRouting::inputPairId(2)) << "mono input 3 becomes the pair 3/4";
        EXPECT_EQ(opened[0], std::make_pair(M::section, 3)) << "Sends";
        EXPECT_EQ(opened[1], std::make_pair(M::group, 0));
        EXPECT_EQ(opened[2], std::make_pair(M::iconPicker, 0));

        // The stack button shows on a stack head only, named by what a press does.
        strip.setName("Drums");
        strip.setStackDescription("Stack of 4");
        // A description alone does not bring up the button; the strip must be a stack head.
        EXPECT_FALSE(strip.stackButton().isVisible());
        strip.stackHead = true;
        strip.stackCollapsed = true;
        // Set a second time because the two flags above are plain fields: this call is what brings
        // the button and its title up to date.
        strip.setStackDescription("Stack of 4");
        EXPECT_TRUE(strip.stackButton().isVisible());
        EXPECT_EQ(strip.stackButton().getTitle(), "Drums expand stack");
        EXPECT_EQ(strip.stackButton().getDescription(),
                  "Stack of 4. Press to show the channels of this stack.");
        EXPECT_EQ(strip.getDescription(), "Stack of 4");

        // Posted just before the strip goes: delivered after it, it does nothing.
        invoke(strip.sectionHeader(0), juce::AccessibilityActionType::press);
    }
    // Messages arrive in order: once a marker posted after it has come, so has the action.
    bool marker = false;
    juce::MessageManager::callAsync([&marker] { marker = true; });
    ASSERT_TRUE(pumpMessagesUntil([&] { return marker; }));
    // Still the three from before, so the last press did not reach the hook although its message
    // was delivered.
    EXPECT_EQ(opened.size(), 3u);
    mixer.onToggleStackCollapsed = nullptr;
}
