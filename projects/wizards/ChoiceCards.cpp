/*
 * Paints a column of cards and keeps the chosen and hovered index. Clicks and the accessible
 * proxies both end in pick, which stores the choice, repaints and then tells the subclass through
 * picked. cardBounds is the shared geometry for hit testing, proxies and painting.
 */
#include "projects/wizards/ChoiceCards.h"

#include "app/ChannelIcons.h"
#include "app/Theme.h"

ChoiceCards::ChoiceCards(std::vector<Card> cardsIn, const juce::StringArray& proxyTitles, int subtitleTopIn)
    : cards(std::move(cardsIn)), subtitleTop(subtitleTopIn)
{
    for (int i = 0; i < (int) cards.size(); ++i)
    {
        A11y::Proxy::Actions actions;
        actions.role = (int) juce::AccessibilityRole::radioButton;
        // Reads the choice when asked, so the proxies need no update when another card is picked.
        actions.isOn = [this, i] { return chosen == i; };
        actions.onPress = [this, i] { pick(i); };
        auto proxy = std::make_unique<A11y::Proxy>(proxyTitles[i], juce::String(), std::move(actions));
        proxy->setWantsKeyboardFocus(true);
        // A click leaves the keyboard focus where it was; the proxies can still be reached by
        // keyboard.
        proxy->setMouseClickGrabsKeyboardFocus(false);
        addAndMakeVisible(*proxy);
        proxies.push_back(std::move(proxy));
    }
}

ChoiceCards::~ChoiceCards() = default;

juce::Rectangle<int> ChoiceCards::cardBounds(int i) const noexcept
{
    return {0, cardPitch * i, getWidth(), cardHeight};
}

int ChoiceCards::cardAt(juce::Point<int> point) const noexcept
{
    // The pitch of 62 exceeds the height of 58, so y = 59 hits no card and y = 62 hits card 1.
    for (int i = 0; i < (int) cards.size(); ++i)
        if (cardBounds(i).contains(point))
            return i;
    return -1;
}

void ChoiceCards::setHovered(int i)
{
    if (hovered == i)
        return;
    hovered = i;
    repaint();
}

void ChoiceCards::mouseMove(const juce::MouseEvent& e)
{
    setHovered(cardAt(e.getPosition()));
}

void ChoiceCards::mouseExit(const juce::MouseEvent&)
{
    setHovered(-1);
}

void ChoiceCards::mouseDown(const juce::MouseEvent& e)
{
    const int i = cardAt(e.getPosition());
    if (i >= 0)
        pick(i);
}

void ChoiceCards::pick(int i)
{
    chosen = i;
    repaint();
    // Comes last, so the owner already sees the new choice.
    picked(i);
}

void ChoiceCards::resized()
{
    for (int i = 0; i < (int) proxies.size(); ++i)
        proxies[(size_t) i]->setBounds(cardBounds(i));
}

void ChoiceCards::paint(juce::Graphics& g)
{
    // Leaves 12 pixels at each side and never goes negative. Width 176 gives room 152, icon 40,
    // rest 112 and gap 10; width 60 gives icon 36 and no rest or gap.
    const int room = juce::jmax(0, getWidth() - 24);
    const int iconWidth = juce::jmin(room, 40);
    const int rest = room - iconWidth;
    const int gap = juce::jmin(rest, 10);

    for (int i = 0; i < (int) cards.size(); ++i)
    {
        const auto& card = cards[(size_t) i];
        const int y = cardPitch * i;
        const auto box = cardBounds(i).toFloat();
        if (i == chosen || i == hovered)
        {
            // Chosen wins over hovered when a card is both.
            g.setColour(juce::Colours::white.withAlpha(i == chosen ? 0.10f : 0.05f));
            g.fillRoundedRectangle(box, 8.0f);
        }
        if (i == chosen)
        {
            g.setColour(Theme::accentBlue);
            g.fillRoundedRectangle(0.0f, (float) y + 12.0f, 3.0f, 34.0f, 1.5f);
        }
        ChannelIcons::drawFitted(g, card.icon, {12.0f, (float) y + 9.0f, (float) iconWidth, 40.0f},
                                 Theme::iconGlyph.getARGB());

        int textWidth = rest - gap;
        const auto badge = badgeText(i);
        if (badge.isNotEmpty())
        {
            // The badge takes its width from the title and subtitle: at width 176 they shrink from
            // 102 to 62 pixels, so they cannot run under it.
            const int badgeWidth = juce::jmin(40, rest);
            g.setColour(Theme::accentBlue);
            g.setFont(juce::Font(13.0f, juce::Font::bold));
            g.drawText(badge, getWidth() - 12 - badgeWidth, y + 9, badgeWidth, 40,
                       juce::Justification::centredRight, false);
            textWidth = juce::jmax(0, textWidth - badgeWidth);
        }

        const int x = 12 + iconWidth + gap;
        g.setColour(i == chosen ? Theme::textBright : Theme::textNormal);
        g.setFont(juce::Font(13.5f, juce::Font::bold));
        g.drawText(card.title, x, y + 9, textWidth, 22, juce::Justification::bottomLeft, true);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.0f));
        g.drawText(card.subtitle, x, y + subtitleTop, textWidth, 18, juce::Justification::topLeft, true);
    }
}
