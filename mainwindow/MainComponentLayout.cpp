// The main window's strip area with its columns, the strips in their container and what a strip drag
// paints over them.
#include "mainwindow/MainComponent.h"

#include "app/Theme.h"
#include "docks/DockExtents.h"
#include "strip/ChannelStrip.h"

void MainComponent::layoutColumns()
{
    auto area = stripArea;
    auto take = [&area](int wanted, bool fromLeft)
    {
        const int amount = juce::jmin(wanted, area.getWidth());
        return fromLeft ? area.removeFromLeft(amount) : area.removeFromRight(amount);
    };
    if (auto* dockedChannelList = channelList.dockedPanel())
    {
        stripRail.setVisible(false);
        docks.channelDockDivider().setVisible(true);
        if (docks.sizes().channelDockCollapsed)
        {
            dockedChannelList->setVisible(false);
            docks.channelDockDivider().setBounds(take(PadDockDivider::foldedThickness, true));
        }
        else
        {
            dockedChannelList->setBounds(
                take(DockExtents::channelList(docks.sizes(), area.getWidth()), true));
            dockedChannelList->setVisible(true);
            docks.channelDockDivider().setBounds(take(PadDockDivider::openThickness, true));
        }
    }
    else
    {
        docks.channelDockDivider().setVisible(false);
        stripRail.setVisible(true);
        stripRail.setBounds(take(
            stripRail.isFolded() ? SideDocks::StripRail::foldedWidth : SideDocks::StripRail::width, true));
        take(SideDocks::StripRail::gap, true);
    }

    if (rightBar.hasContent())
    {
        docks.rightBarDivider().setVisible(true);
        if (docks.sizes().rightBarCollapsed)
        {
            rightBar.setVisible(false);
            docks.rightBarDivider().setBounds(take(PadDockDivider::foldedThickness, false));
        }
        else
        {
            rightBar.setBounds(take(DockExtents::rightBar(docks.sizes(), area.getWidth()), false));
            rightBar.setVisible(true);
            docks.rightBarDivider().setBounds(take(PadDockDivider::openThickness, false));
            layoutPadDock();
        }
    }
    else
    {
        docks.rightBarDivider().setVisible(false);
        rightBar.setVisible(false);
    }
    if (auto* dockedMeterStrip = meterStrip.getDockedMeterStrip())
    {
        docks.meterDockDivider().setVisible(true);
        auto takeBottom = [&area](int wanted)
        { return area.removeFromBottom(juce::jmin(wanted, area.getHeight())); };
        if (docks.sizes().meterDockCollapsed)
        {
            dockedMeterStrip->setVisible(false);
            docks.meterDockDivider().setBounds(takeBottom(14));
        }
        else
        {
            dockedMeterStrip->setBounds(
                takeBottom(DockExtents::meterStrip(docks.sizes(), stripArea.getHeight())));
            dockedMeterStrip->setVisible(true);
            docks.meterDockDivider().setBounds(takeBottom(8));
        }
    }
    else
    {
        docks.meterDockDivider().setVisible(false);
    }
    mixer.stripViewport().setBounds(area);
}

namespace
{
/** The height the strips need for the sections that are shown; 880 with no strips at all. */
int minimumStripHeight(const MixerModel& mixer, bool anyStrips)
{
    if (!anyStrips)
        return 880;
    enum
    {
        input,
        preset,
        filter,
        insert,
        sends,
        latency,
        output,
        pan,
        icon,
        fader,
        controls
    };
    enum
    {
        panSize,
        iconSize,
        faderSize,
        presetSize,
        inputSize,
        filterSize
    };
    auto shown = [&mixer](int element) { return mixer.sectionVisible(element); };
    auto size = [&mixer](int section) { return mixer.sectionSize(section); };
    const int w = mixer.stripWidth();
    int m = w >= 72 && shown(latency) ? 63 : 38;
    if (shown(controls))
        m += 49;
    if (shown(preset))
        m += juce::jmax(size(presetSize) + 46, 16) + 3;
    if (shown(input))
        m += juce::jmax(size(inputSize) + 40 + (w < 72 ? 22 : 0), 16) + 3;
    if (shown(filter))
        m += juce::jmax(size(filterSize) + 50, 16) + 3;
    m += 43 * ((shown(insert) ? 1 : 0) + (shown(sends) ? 1 : 0));
    if (shown(output))
        m += 39;
    if (shown(pan))
        m += mixer.panAsSlider() ? juce::jmin(size(panSize) + 40, 40) + 3
                                 : juce::jmin(size(panSize) + 65, 56) + 3;
    if (shown(icon) && w >= 58)
        m += juce::jmin(size(iconSize) + 25, 20) + 3;
    if (shown(fader))
        m += mixer.fadersAsKnobs() ? 96 : 150;
    return m;
}
} // namespace

void MainComponent::layoutStrips(bool rebuild)
{
    // The strips stand in the model's order of their channels, whoever changed it.
    mixer.followModelOrder();
    rebuildVcaLinks();
    if (rebuild)
        rebuildStacks();

    const auto shown = shownStrips();
    int total = 0;
    for (auto* s : shown)
        total += s->effectiveWidth();
    const int minHeight = minimumStripHeight(mixer.model(), !mixer.ownedStrips().empty());
    const int viewWidth = mixer.stripViewport().getWidth(), viewHeight = mixer.stripViewport().getHeight();
    const int bar = mixer.stripViewport().getScrollBarThickness();
    const bool vertical = minHeight > viewHeight;
    const bool horizontal = total > viewWidth - (vertical ? bar : 0);
    const int height = juce::jmax(viewHeight - (horizontal ? bar : 0), minHeight);
    const int containerWidth = juce::jmax(total, viewWidth - (vertical ? bar : 0));
    // The view comes back within the narrower mixer first: the framework keeps a scroll bar for content
    // left scrolled beyond its edge, and that bar's room then keeps the other one, each for the other.
    const int furthestX = juce::jmax(0, containerWidth - (viewWidth - (vertical ? bar : 0)));
    if (mixer.stripViewport().getViewPositionX() > furthestX)
        mixer.stripViewport().setViewPosition(furthestX, mixer.stripViewport().getViewPositionY());
    mixer.stripArea().setSize(containerWidth, height);

    int x = 0, position = 0;
    for (auto* s : shown)
    {
        const int width = s->effectiveWidth();
        s->setBounds(x, 0, width, height);
        x += width;
        s->setPositionInView(++position, (int) shown.size());
    }
    // The boxes follow the strips' new sections at once, not at the rail's next look.
    stripRail.layoutBoxes(true);
}

void MainComponent::paintStripDragFeedback(juce::Graphics& g)
{
    const int marker = channelsController.dropMarker();
    const auto& dragged = channelsController.draggedStrips();
    if (channelsController.dragSource() == nullptr || marker < 0 || dragged.empty())
        return;
    const auto view = getLocalArea(&mixer.stripViewport(), mixer.stripViewport().getLocalBounds());

    int x = 0, counted = 0;
    for (auto& s : mixer.ownedStrips())
        if (counted < marker && s->isVisible())
        {
            x += s->effectiveWidth();
            ++counted;
        }
    x = juce::jlimit(view.getX(), view.getRight(),
                     getLocalPoint(&mixer.stripArea(), juce::Point<int>(x, 0)).x);
    g.setColour(Theme::accentBlue);
    g.fillRect(x - 2, view.getY(), 4, view.getHeight());

    const auto& image = channelsController.dragImage();
    if (!image.isValid())
        return;
    // The theme has no shadow colour of its own; the strips' lifted sections are shaded black as well.
    const auto shadow = juce::Colours::black;
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(view);
    g.setColour(shadow.withAlpha((juce::uint8) 0x73));
    for (auto* s : dragged)
        if (s->isVisible())
            g.fillRect(getLocalArea(s, s->getLocalBounds()));
    const juce::Rectangle<int> box(channelsController.dragImageX(), view.getY() + 6, image.getWidth(),
                                   image.getHeight());
    juce::DropShadow(shadow.withAlpha((juce::uint8) 0x99), 14, {0, 6}).drawForRectangle(g, box);
    g.setOpacity(0.85f);
    g.drawImageAt(image, box.getX(), box.getY());
}

void MainComponent::placeColumnsAgain()
{
    if (stripArea.getWidth() <= 0)
        return;
    layoutColumns();
    layoutStrips(false);
}
