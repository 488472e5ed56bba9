#include "docks/StripRail.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "mixer/MixerModel.h"
#include "strip/ChannelStrip.h"

namespace SideDocks
{
StripRail::StripRail(MixerModel& mixerToUse) : mixer(mixerToUse)
{
    setTitle(Lang::tr("Strip sections"));
    setDescription(Lang::tr("One box per strip section. Arrow down: shown. Arrow left: hidden. Click to "
                            "show or hide the section in every strip."));
    foldButton.setTitle(Lang::tr("Hide the strip sections bar"));
    foldButton.onClick = [this] { setFolded(!folded); };
    addAndMakeVisible(foldButton);
    for (int element = 0; element < ChannelStrip::numElements; ++element)
    {
        auto* box = boxes.add(new ArrowButton());
        box->setTitle(Lang::tr(ChannelStrip::elementName(element)));
        box->onClick = [this, element] { toggleElement(element); };
        addAndMakeVisible(box);
    }
    startTimer(100);
}

StripRail::~StripRail()
{
    stopTimer();
}

void StripRail::toggleElement(int element)
{
    mixer.setElementShown(element, !mixer.sectionVisible(element));
    layoutBoxes(true);
}

void StripRail::setFolded(bool shouldFold)
{
    if (folded == shouldFold)
        return;
    folded = shouldFold;
    layoutBoxes(true);
    if (onFoldedChanged)
        onFoldedChanged();
    if (A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr(folded ? "Strip sections bar hidden" : "Strip sections bar shown"),
                       false);
}

juce::Rectangle<int> StripRail::getBoxBounds(int element) const noexcept
{
    return element >= 0 && element < (int) boxBounds.size() ? boxBounds[(size_t) element]
                                                            : juce::Rectangle<int>();
}

void StripRail::paint(juce::Graphics& g)
{
    g.fillAll(Theme::topbarBg);
    g.setColour(Theme::textNormal.withAlpha(0.25f));
    g.drawVerticalLine(getWidth() - 1, 0.0f, (float) getHeight());
}

void StripRail::resized()
{
    layoutBoxes(true);
}

namespace
{
/** Visible up to a window on the desktop. isShowing would also ask the window system whether that
    window is minimised: a round trip to the display at every look, ten times a second at rest. */
bool visibleInAWindow(const juce::Component& component)
{
    const auto* c = &component;
    for (; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (!c->isVisible())
            return false;
    return c->isVisible() && c->isOnDesktop();
}
} // namespace

void StripRail::timerCallback()
{
    followStrips();
}

void StripRail::followStrips()
{
    if (visibleInAWindow(*this))
        layoutBoxes(false);
}

void StripRail::followOwnersTick()
{
    stopTimer();
}

void StripRail::layoutBoxes(bool force)
{
    const int w = getWidth(), h = getHeight();
    const int foldDirection = folded ? ArrowButton::right : ArrowButton::left;
    // The timer lays out ten times a second: at rest the button is drawn once, not at every look.
    const bool foldTurned = foldButton.direction != foldDirection;
    foldButton.direction = foldDirection;
    // The texts are made again only when what they say or the interface language changed: at rest a look
    // makes none of them.
    const bool retell = force || Lang::uiLanguage != toldLanguage;
    toldLanguage = Lang::uiLanguage;
    if (retell || foldTurned)
        foldButton.setTooltip(
            Lang::tr(folded ? "Show the strip sections bar" : "Hide the strip sections bar"));
    foldButton.setBounds(0, h - 24, w, 22);
    if (force || foldTurned)
        foldButton.repaint();

    // The rectangles of the look before stay until the comparison; this look's go into the spare list.
    auto& rects = lookBounds;
    rects.assign((size_t) ChannelStrip::numElements, {});
    auto* strip = !folded && getReferenceStrip ? getReferenceStrip() : nullptr;
    if (strip != nullptr)
    {
        int y = 2;
        for (int element : mixer.sectionOrder())
        {
            if (element < 0 || element >= ChannelStrip::numElements)
                continue;
            const auto r = getLocalArea(strip, strip->elementBounds(element));
            if (mixer.sectionVisible(element) && r.getWidth() >= 1 && r.getHeight() >= 1)
            {
                // A box never climbs over the one above it and stays big enough to hit.
                const int top = juce::jmax(y, r.getY());
                const int bottom = juce::jmax(top + 10, r.getBottom());
                rects[(size_t) element] = {1, top, w - 2, bottom - top};
                y = bottom + 2;
            }
            else
            {
                rects[(size_t) element] = {1, y, w - 2, 14};
                y += 16;
            }
        }
    }

    const bool changed = force || rects != boxBounds;
    std::swap(boxBounds, rects);

    for (int element = 0; element < ChannelStrip::numElements; ++element)
    {
        auto& box = *boxes[element];
        const bool shown = mixer.sectionVisible(element);
        const int direction = shown ? ArrowButton::down : ArrowButton::left;
        const bool turned = box.direction != direction || box.dimmed != !shown;
        if (turned)
        {
            box.direction = direction;
            box.dimmed = !shown;
            box.repaint();
        }
        if (!retell && !turned)
            continue;
        const auto name = Lang::tr(ChannelStrip::elementName(element));
        box.setTooltip(name + Lang::tr(shown ? ": shown. Click to hide." : ": hidden. Click to show."));
        box.setDescription(Lang::tr(shown ? "shown" : "hidden"));
    }

    if (!changed)
        return;
    for (int element = 0; element < ChannelStrip::numElements; ++element)
    {
        auto& box = *boxes[element];
        const auto r = boxBounds[(size_t) element];
        // Boxes that would reach into the fold button's corner give way to it.
        if (folded || strip == nullptr || r.getWidth() < 1 || r.getHeight() < 1 || r.getY() < 0 ||
            r.getBottom() > h - 28)
            box.setVisible(false);
        else
        {
            box.setBounds(r);
            box.setVisible(true);
        }
    }
}
} // namespace SideDocks
