/*
 * Lays out and paints the session chip and the pointer that stands for the helper's mouse. The
 * chip works from the status that its owner stores in it: label() and pathText() turn it into
 * words, preferredWidth() measures those words, and paint() draws them from the left up to where
 * resized() has put the buttons. A change to text, fonts or gaps in paint() therefore needs the
 * same change in preferredWidth(). The buttons only pass the request on to the actions; the chip
 * changes when the owner stores a newer status and repaints it.
 */
#include "remotehelp/HelpChip.h"

#include "app/Theme.h"
#include "jamroom/client/VeyraTexts.h"
#include "remotehelp/HelpCapture.h"
#include "remotehelp/RemoteView.h"

#include <cmath>

namespace
{
// Rounds up, so that a box of this width is never narrower than the text: 52.3 gives 53.
int textWidth(const juce::Font& font, const juce::String& text)
{
    return (int) std::ceil(font.getStringWidthFloat(text));
}

juce::String initialOf(const juce::String& name)
{
    return name.isEmpty() ? juce::String() : name.substring(0, 1).toUpperCase();
}
} // namespace

VeyraHelp::Chip::Chip(Actions& a) : actions(a)
{
    endButton.setButtonText("End");
    endButton.setTitle("End");
    endButton.setTooltip("End the Remote Help session now.");
    endButton.setColour(juce::TextButton::textColourOffId, Theme::muteRed);
    endButton.onClick = [this] { actions.endHelp(); };
    pauseButton.setButtonText("Pause control");
    pauseButton.setTitle("Pause control");
    pauseButton.setTooltip("While paused the helper still sees Tessaro but cannot click or type.");
    // Asks for the opposite of the last stored status, so a second click before the owner stores a
    // new one repeats the same request.
    pauseButton.onClick = [this] { actions.pauseHelp(!status.paused); };
    addAndMakeVisible(pauseButton);
    addAndMakeVisible(endButton);
    RemoteView::exclude(*this);
    setVisible(false);
}

// A lost connection (phase 8) is tested first, so the countdown replaces the name in mirror
// sessions too.
juce::String VeyraHelp::Chip::label() const
{
    if (status.phase == 8)
        return "Connection lost. Retrying " + VeyraUi::minutesSeconds(status.reconnectSecondsLeft);
    if (status.mirror)
        return "Controlled from " +
               (status.peerName.isNotEmpty() ? status.peerName : juce::String("another device"));
    return (status.peerName.isNotEmpty() ? status.peerName : juce::String("Support")) + " is helping";
}

// The route is told for mirror sessions only, and a route other than the two known ones falls back
// to the general text. compact shortens only the text of the other sessions.
juce::String VeyraHelp::Chip::pathText() const
{
    if (!status.mirror)
        return compact ? "Only Tessaro" : "Only Tessaro is shared";
    if (status.shortInfo == "lan")
        return "On this network";
    if (status.shortInfo == "relay")
        return "Through relay";
    return "Only Tessaro";
}

int VeyraHelp::Chip::preferredWidth() const
{
    const int l = textWidth(juce::Font(12.0f, juce::Font::bold), label());
    // The 94 pixels are 41 for the avatar and dot, 4 that paint() adds to the text box, 43 for the
    // End button with its margin, and 6 spare. Pause control is hidden in this phase. A label of
    // 100 gives 194.
    if (status.phase == 8)
        return juce::jmax(120, l + 94);
    const juce::Font plain(12.0f);
    const int p = textWidth(plain, pathText());
    const int t = textWidth(plain, VeyraUi::minutesSeconds(status.elapsedSeconds));
    // 65 pixels of marks and gaps on the left, 143 for both buttons on the right and 6 spare make
    // 214.
    return juce::jmax(120, l + p + t + 214);
}

// Works from the right edge inwards, each step limited to what is left. The pause button takes
// room only while visible, so its visibility must be set before this runs.
void VeyraHelp::Chip::resized()
{
    auto inner = getLocalBounds().reduced(juce::jmin(3, getWidth() / 2), juce::jmin(2, getHeight() / 2));
    endButton.setBounds(inner.removeFromRight(juce::jmin(40, inner.getWidth())));
    inner.removeFromRight(juce::jmin(4, inner.getWidth()));
    if (pauseButton.isVisible())
        pauseButton.setBounds(inner.removeFromRight(juce::jmin(96, inner.getWidth())));
}

void VeyraHelp::Chip::paint(juce::Graphics& g)
{
    const bool lost = status.phase == 8;
    const auto frame = juce::Rectangle<float>(0.5f, 0.5f, juce::jmax(0.0f, (float) getWidth() - 1.0f),
                                              juce::jmax(0.0f, (float) getHeight() - 1.0f));
    g.setColour(Theme::topbarBg);
    g.fillRoundedRectangle(frame, 5.0f);
    g.setColour(lost ? Theme::muteRed : Theme::accentBlue);
    g.drawRoundedRectangle(frame, 5.0f, 1.0f);

    const float midY = (float) getHeight() / 2.0f;
    float x = 6.0f;
    const juce::Rectangle<float> avatar(x, midY - 8.0f, 16.0f, 16.0f);
    g.setColour(Theme::accentBlue);
    g.fillEllipse(avatar);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(initialOf(status.peerName), avatar, juce::Justification::centred, false);
    x += 16.0f + 6.0f;

    g.setColour(lost ? Theme::muteRed : Theme::meterGreen);
    g.fillEllipse(x, midY - 3.5f, 7.0f, 7.0f);
    x += 7.0f + 6.0f;

    // Text stops where the buttons begin.
    const float limit = (float) (pauseButton.isVisible() ? pauseButton.getX() : endButton.getX());
    // Hands out the next text box and moves x past it. With limit 150 and x 120, a text of 50 gets
    // 30 pixels; after the next gap x is 156 and the following box has width 0 instead of a
    // negative one.
    auto box = [&](const juce::Font& font, const juce::String& text)
    {
        const float w = juce::jmax(0.0f, juce::jmin((float) textWidth(font, text) + 4.0f, limit - x));
        const juce::Rectangle<float> r(x, 0.0f, w, (float) getHeight());
        x += w;
        return r;
    };
    const juce::Font bold(12.0f, juce::Font::bold);
    g.setColour(Theme::textBright);
    g.setFont(bold);
    g.drawText(label(), box(bold, label()), juce::Justification::centredLeft, true);
    // The countdown stands alone; preferredWidth() leaves the path and the time out in the same
    // case.
    if (lost)
        return;
    const juce::Font plain(12.0f);
    g.setFont(plain);
    g.setColour(Theme::textDim);
    x += 6.0f;
    g.drawText(pathText(), box(plain, pathText()), juce::Justification::centredLeft, true);
    x += 6.0f;
    const auto elapsed = VeyraUi::minutesSeconds(status.elapsedSeconds);
    g.drawText(elapsed, box(plain, elapsed), juce::Justification::centredLeft, true);
}

VeyraHelp::Pointer::Pointer()
{
    // Clicks pass through to what lies below, and injectInput() finds the component under the
    // pointer instead of the pointer itself.
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
    setVisible(false);
}

void VeyraHelp::Pointer::paint(juce::Graphics& g)
{
    if (capturing)
        return;
    // The tip lies at the component's top-left corner, which is the point that placePointer()
    // sets.
    juce::Path arrow;
    arrow.startNewSubPath(0.5f, 0.5f);
    arrow.lineTo(0.5f, 17.0f);
    arrow.lineTo(5.0f, 13.0f);
    arrow.lineTo(8.0f, 20.0f);
    arrow.lineTo(11.5f, 18.5f);
    arrow.lineTo(8.5f, 12.0f);
    arrow.lineTo(14.0f, 12.0f);
    arrow.closeSubPath();
    g.setColour(pressed ? Theme::muteRed : Theme::accentBlue);
    g.fillPath(arrow);
    g.setColour(juce::Colours::black);
    g.strokePath(arrow, juce::PathStrokeType(1.0f));

    const juce::Font font(11.0f, juce::Font::bold);
    // The cap of 150 keeps the tag inside the 170 by 40 pixels that placePointer() gives: it ends
    // at 162 across and 36 down at most.
    const auto tag =
        juce::Rectangle<float>(12.0f, 21.0f, (float) juce::jmin(150, textWidth(font, name) + 10), 15.0f);
    g.setColour(Theme::accentBlue);
    g.fillRoundedRectangle(tag, 3.0f);
    g.setColour(Theme::textBright);
    g.setFont(font);
    g.drawText(name, tag, juce::Justification::centred, true);
}
