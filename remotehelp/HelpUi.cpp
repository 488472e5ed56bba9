/*
 * Sets up the buttons of the remote-help windows, paints their countdown and the two boxes of
 * rights, and finds the surface under a view point. The two paint functions called from outside
 * take their area by reference and cut what they use from its top, so a caller stacks them by
 * passing the same rectangle on. Cuts are limited to the height that is left, so a short area
 * gives thinner or empty strips. surfaceAt paints nothing: it undoes the view's offset and scale,
 * chooses one surface and returns the point as fractions of its size.
 */
#include "remotehelp/HelpUi.h"

#include "app/Theme.h"
#include "jamroom/client/VeyraTexts.h"

namespace
{
juce::Font boldFont(float height)
{
    return juce::Font(height, juce::Font::bold);
}

void paintBox(juce::Graphics& g, juce::Rectangle<int> box, juce::Colour accent, const juce::String& heading,
              const juce::StringArray& items)
{
    g.setColour(Theme::topbarBg);
    g.fillRoundedRectangle(box.toFloat(), 4.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(box.toFloat().reduced(0.5f), 4.0f, 1.0f);

    auto inner =
        box.withTrimmedLeft(juce::jmin(8, box.getWidth())).withTrimmedTop(juce::jmin(6, box.getHeight()));
    // A box 112 high gets the full 18 pixels of heading, one 20 high gets 8, and one of 12 or less
    // gets none instead of a negative height.
    auto head = inner.removeFromTop(juce::jmin(18, juce::jmax(0, box.getHeight() - 12)));
    g.setColour(accent);
    g.fillRect(juce::Rectangle<float>((float) head.getX(), (float) head.getCentreY() - 6.0f, 3.0f, 12.0f));
    g.setColour(Theme::textBright);
    g.setFont(boldFont(13.0f));
    g.drawText(heading, head.withTrimmedLeft(juce::jmin(9, head.getWidth())),
               juce::Justification::centredLeft, true);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(12.5f));
    // The width comes from the whole box, so 8 pixels stay free on the right to match the 8
    // trimmed on the left.
    g.drawFittedText(items.joinIntoString("\n"), inner.withWidth(juce::jmax(0, box.getWidth() - 16)),
                     juce::Justification::topLeft, 6, 0.85f);
}
} // namespace

void VeyraHelp::setupButton(juce::TextButton& button, const juce::String& text, bool toggled,
                            std::function<void()> onClick, float fontSize)
{
    button.setButtonText(text);
    button.setTitle(text);
    button.setTooltip(text);
    // fontSize is used for this test alone: no font is set here, and a smaller size leaves the
    // property as it was.
    if (fontSize >= 14.0f)
        button.getProperties().set("menuFont", true);
    // The previous click handler is still in place at this point, and a notification could run it
    // although nobody pressed the button.
    button.setToggleState(toggled, juce::dontSendNotification);
    button.onClick = std::move(onClick);
}

void VeyraHelp::showButton(juce::TextButton& button, const juce::String& text, bool toggled,
                           std::function<void()> onClick)
{
    setupButton(button, text, toggled, std::move(onClick), 14.0f);
    button.setVisible(true);
}

juce::String VeyraHelp::codeForDisplay(const juce::String& code)
{
    // Only the length is checked, not that the characters are digits; an empty code gives the
    // dashes too.
    if (code.length() != 6)
        return "--- ---";
    return code.substring(0, 3) + " " + code.substring(3);
}

void VeyraHelp::paintCountdown(juce::Graphics& g, juce::Rectangle<int>& area, const juce::String& label,
                               int secondsLeft, int totalSeconds, int warnBelow)
{
    area.removeFromTop(juce::jmin(10, area.getHeight()));
    const auto row = area.removeFromTop(juce::jmin(18, area.getHeight()));
    // The limit itself still counts as enough time: with warnBelow at 60, 60 seconds are blue and
    // 59 are yellow.
    const auto colour = secondsLeft < warnBelow ? Theme::soloYellow : Theme::accentBlue;
    g.setColour(colour);
    g.fillEllipse((float) row.getX(), (float) row.getCentreY() - 3.5f, 7.0f, 7.0f);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(14.0f));
    g.drawText(label + " " + VeyraUi::minutesSeconds(secondsLeft),
               row.withTrimmedLeft(juce::jmin(14, row.getWidth())), juce::Justification::centredLeft, true);

    area.removeFromTop(juce::jmin(4, area.getHeight()));
    const auto bar = area.removeFromTop(juce::jmin(3, area.getHeight()));
    g.setColour(Theme::topbarBg);
    g.fillRect(bar);
    // A total of zero gives an empty bar instead of a division by zero, and the limits keep the
    // fill inside its track. With 150 of 600 seconds left, a bar 200 wide is filled for 50.
    const double fraction =
        totalSeconds > 0 ? juce::jlimit(0.0, 1.0, (double) secondsLeft / (double) totalSeconds) : 0.0;
    g.setColour(colour);
    g.fillRect(bar.withWidth(juce::roundToInt(bar.getWidth() * fraction)));
}

void VeyraHelp::paintCanCannot(juce::Graphics& g, juce::Rectangle<int>& area)
{
    area.removeFromTop(juce::jmin(10, area.getHeight()));
    const auto block = area.removeFromTop(juce::jmin(112, area.getHeight()));
    // The gap of 8 comes off before halving: a block 308 wide gives two boxes of 150, the right
    // one starting at 158.
    const int leftWidth = juce::jmax(0, (block.getWidth() - 8) / 2);
    const auto left = block.withWidth(leftWidth);
    const auto right = block.withTrimmedLeft(juce::jmin(block.getWidth(), leftWidth + 8));
    paintBox(g, left, Theme::meterGreen, "Can",
             {"See this Tessaro window", "Click, drag and type in it", "Open menus and plugin windows"});
    paintBox(g, right, Theme::muteRed, "Cannot",
             {"Open a file without asking you", "Quit Tessaro or touch your account", "Hear you",
              "See anything outside Tessaro"});
}

VeyraHelp::SurfaceHit VeyraHelp::surfaceAt(const SurfaceLayout& layout, const ViewTransform& view,
                                           juce::Point<float> point, int preferredId)
{
    const float scale = view.scale != 0.0f ? view.scale : 1.0f;
    // With offset 10, scale 0.5 and origin -100, view point 110 becomes layout point 100.
    const float px = (point.x - view.x) / scale + (float) layout.originX;
    const float py = (point.y - view.y) / scale + (float) layout.originY;
    const PlacedSurface* taken = nullptr;
    for (const auto& s : layout.surfaces)
    {
        const auto& b = s.bounds;
        // The position is not tested for a preferred surface, so a drag past its edge yields
        // fractions below 0 or above 1.
        if (preferredId >= 0)
        {
            if (s.id == preferredId)
                taken = &s;
            continue;
        }
        // Right and bottom edges are left out, so surfaces that touch never both claim the shared
        // edge.
        const bool inside = px >= (float) b.getX() && px < (float) b.getRight() && py >= (float) b.getY() &&
                            py < (float) b.getBottom();
        if (inside && (taken == nullptr || s.order >= taken->order))
            taken = &s;
    }
    SurfaceHit hit;
    // A preferred surface that has left the layout ends here as a miss, and so does one without a
    // size, which would divide by zero.
    if (taken == nullptr || taken->bounds.getWidth() <= 0 || taken->bounds.getHeight() <= 0)
        return hit;
    hit.hit = true;
    hit.id = taken->id;
    hit.x = (px - (float) taken->bounds.getX()) / (float) taken->bounds.getWidth();
    hit.y = (py - (float) taken->bounds.getY()) / (float) taken->bounds.getHeight();
    return hit;
}
