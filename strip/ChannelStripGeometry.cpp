// The fader's step buttons, the send position menu of the send level knobs and the channel-group band.
#include "strip/ChannelStrip.h"

#include <cmath>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

// The buttons start hidden; layoutFaderStepButtons shows them when there is room. Both must exist
// before that method runs, as it uses them unchecked.
void ChannelStrip::createFaderStepButtons()
{
    faderDownButton = std::make_unique<GlyphButton>(juce::String(juce::CharPointer_UTF8("\xe2\x88\x92")));
    faderUpButton = std::make_unique<GlyphButton>("+");
    for (auto* button : {faderDownButton.get(), faderUpButton.get()})
    {
        const bool up = button == faderUpButton.get();
        const auto text = Lang::tr(up ? "Fader up 0.1 dB" : "Fader down 0.1 dB");
        button->setTitle(text);
        button->setTooltip(text);
        // Holding a button repeats the step after 400 ms and then every 60 ms.
        button->setRepeatSpeed(400, 60);
        button->onClick = [this, up] { stepFader(up ? 0.1 : -0.1); };
        addChildComponent(*button);
    }
}

void ChannelStrip::stepFader(double stepDb)
{
    // Rounding puts the result on the tenth grid, so an odd level snaps with the first step: -3.27
    // up gives -3.17, stored as -3.2. The limits hold the ends, so a step up at 6.0 stays there.
    const double level = juce::jlimit(-96.0, 6.0, std::round((faderLevel + stepDb) * 10.0) / 10.0);
    // The synchronous notification lets the slider's listeners run before the value box is read
    // for the announcement.
    fader->setValue(level, juce::sendNotificationSync);
    if (A11y::screenReaderActive())
        A11y::announce(*this, valueBox->valueText() + " dB", false);
}

void ChannelStrip::layoutFaderStepButtons(juce::Rectangle<int> valueRow, juce::Rectangle<int> box, bool shown)
{
    const int halfSpare = (valueRow.getWidth() - box.getWidth()) / 2;
    // The width is 18 px, or the room beside the box less a 2 px gap: a row of 100 with a box of
    // 64 spares 18 a side and gives 16. At 11 or less the buttons are hidden, so 14 spare px is
    // the least that shows them.
    const int w = halfSpare < 20 ? halfSpare - 2 : 18;
    const bool visible = shown && w > 11;
    // A box wider than its row makes w negative; the width is held at zero.
    faderDownButton->setBounds(box.getX() - 2 - juce::jmax(0, w), box.getY(), juce::jmax(0, w),
                               box.getHeight());
    faderUpButton->setBounds(box.getRight() + 2, box.getY(), juce::jmax(0, w), box.getHeight());
    faderDownButton->setVisible(visible);
    faderUpButton->setVisible(visible);
}

// Send position menu
// ---------------------------------------------------------------------------------------------------

juce::PopupMenu ChannelStrip::sendPositionMenu(int slot) const
{
    // The slot indexes sendPre directly, so it must be a valid send slot.
    const bool pre = mixer.model().shownValues(*this).settings.sendPre[(size_t) slot];
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Send position"));
    menu.addItem(sendPreItem, Lang::tr("Pre Fader"), true, pre);
    menu.addItem(sendPostItem, Lang::tr("Post Fader"), true, !pre);
    menu.addSeparator();
    // handleLearnMenuResult must get the same target id and base as used here, or a chosen learn
    // entry would not be matched to its target.
    FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId("send" + juce::String(slot)),
                             sendLearnBase);
    return menu;
}

void ChannelStrip::sendPositionMenuResult(int slot, int result)
{
    // Zero is what the menu returns when dismissed without a choice.
    if (result == 0 || slot < 0 || slot >= numSendSlots)
        return;
    // Learn entries are tried first, because any result left over that is not sendPreItem counts
    // as post fader.
    if (FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId("send" + juce::String(slot)), result,
                                         sendLearnBase,
                                         FaderMidi::learnOutlineFor(*sendKnobs[(size_t) slot])))
        return;
    // The model takes the choice for this channel and its targets; the buttons only show it.
    const bool pre = result == sendPreItem;
    takeSendPre((size_t) slot, pre);
    const auto [type, number] = viewedChannel();
    mixer.model().spreadSendPre(type, number, slot, pre);
}

void ChannelStrip::showSendPositionMenu(int slot)
{
    // The menu outlives this call, and the strip may be deleted while it is open; the result is
    // then dropped.
    juce::Component::SafePointer<ChannelStrip> weak(this);
    const auto at = A11y::popupPoint().roundToInt();
    sendPositionMenu(slot).showMenuAsync(juce::PopupMenu::Options()
                                             .withTargetScreenArea({at.x, at.y, 1, 1})
                                             .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                                         [weak, slot](int result)
                                         {
                                             if (auto* strip = weak.getComponent())
                                                 strip->sendPositionMenuResult(slot, result);
                                         });
}

// Group band
// ---------------------------------------------------------------------------------------------------

void ChannelStrip::paintGroupBand(juce::Graphics& g)
{
    if (groupArea.isEmpty())
        return;
    const auto band = groupArea.toFloat();
    const auto& groups = mixer.model().trackGroups();
    // A trackGroup of zero or less never matches, and an id absent from the list ends up the same
    // way, with the placeholder text.
    const auto found =
        std::find_if(groups.begin(), groups.end(),
                     [this](const TrackGroup& t) { return t.id == trackGroup && trackGroup > 0; });
    if (found == groups.end())
    {
        Theme::paintPanel(g, groupArea, 3.0f);
        const auto text = Lang::tr(widthClass(getWidth()) == WidthClass::narrow ? "no grp" : "no group");
        const juce::Font font(10.0f);
        auto ink = ThemeUtil::readableOnPanel(Theme::textDim, groupArea, groupArea);
        if (!ThemeUtil::readsOnPanel(ink, groupArea, groupArea))
        {
            // The grain of a mid-grey textured panel leaves no colour readable: a plain plate behind.
            const int w =
                juce::jmin(groupArea.getWidth() - 4, (int) std::ceil(font.getStringWidthFloat(text)) + 6);
            g.setColour(Theme::sectionBg);
            g.fillRoundedRectangle(groupArea.withSizeKeepingCentre(w, groupArea.getHeight() - 4).toFloat(),
                                   2.0f);
            // The plate replaces the panel as background, so the ink is chosen again to suit it.
            ink = ThemeUtil::readableOn(Theme::textDim, {Theme::sectionBg});
        }
        g.setColour(ink);
        g.setFont(font);
        g.drawFittedText(text, groupArea.reduced(3, 0), juce::Justification::centred, 1);
        return;
    }
    const auto fill = juce::Colour(found->colour).withAlpha(1.0f);
    g.setColour(found->disabled ? fill.withMultipliedSaturation(0.35f).withMultipliedBrightness(0.55f)
                                : fill);
    g.fillRoundedRectangle(band, 3.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(band.reduced(0.5f), 3.0f, 1.0f);

    const auto font = juce::Font(11.0f, juce::Font::bold);
    // The ink follows the undimmed fill, so switching a group off fades its text to 60 percent
    // without flipping it between black and white.
    const auto ink = fill.getPerceivedBrightness() > 0.6f ? juce::Colours::black : juce::Colours::white;
    g.setColour(found->disabled ? ink.withAlpha(0.6f) : ink);
    g.setFont(font);
    const auto textArea = groupArea.reduced(4, 0);
    g.drawFittedText(found->name, textArea, juce::Justification::centred, 1);
    if (found->disabled)
    {
        // The strike-through covers the name but never more than the text area: an 80 px name in
        // 60 px gets a 60 px line.
        const float width = juce::jmin((float) textArea.getWidth(), font.getStringWidthFloat(found->name));
        const float y = band.getCentreY();
        g.drawLine(band.getCentreX() - width / 2.0f, y, band.getCentreX() + width / 2.0f, y, 1.2f);
    }
}
