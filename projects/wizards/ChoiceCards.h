#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11yProxy.h"

#include <functional>
#include <memory>
#include <vector>

/** A column of large painted choice cards (icon, title, subtitle), exactly one of them chosen, each
    also an invisible accessible radio button. The wizards' start cards and channel type cards are
    columns of this kind.

    Thread: message
*/
class ChoiceCards : public juce::Component
{
public:
    struct Card
    {
        juce::String title;
        /** Shown as it stands: the owner translates it where it should be. */
        juce::String subtitle;
        int icon = 0;
    };

    static constexpr int cardHeight = 58, cardPitch = 62;

    ~ChoiceCards() override;

    /** Card i: left 0, top 62 x i, the component's width, 58 high. */
    juce::Rectangle<int> cardBounds(int i) const noexcept;
    /** The card under the point; -1 in the gaps, beside and below the cards. */
    int cardAt(juce::Point<int> point) const noexcept;
    /** Stores the hovered card and repaints when it changed. */
    void setHovered(int i);
    int getHovered() const noexcept { return hovered; }
    int getNumCards() const noexcept { return (int) cards.size(); }
    A11y::Proxy& getProxy(int i) const { return *proxies[(size_t) i]; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    /** One proxy per card, titled from `proxyTitles`; `subtitleTop` is the subtitle's offset in a card. */
    ChoiceCards(std::vector<Card> cards, const juce::StringArray& proxyTitles, int subtitleTop);

    /** Makes card i the chosen one, repaints and tells the owner: a click and a screen reader's press. */
    void pick(int i);
    /** The text of card i's badge at the card's right, empty for none. */
    virtual juce::String badgeText(int) const { return {}; }
    /** Tells the owner of a choice; called also when the card was chosen already. */
    virtual void picked(int i) = 0;

    int chosen = 0;

private:
    std::vector<Card> cards;
    int subtitleTop;
    int hovered = -1;
    std::vector<std::unique_ptr<A11y::Proxy>> proxies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChoiceCards)
};
