// Moving channels by dragging a strip: what goes along, the drop marker and the move on the drop.
#include "mainwindow/ChannelsController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "mainwindow/OrganisationController.h"
#include "mixer/MixerUndoSteps.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>

namespace
{
// The item has a type of its own so that a list of ChannelStrip* can be searched for a const
// ChannelStrip*.
template <typename T, typename U> bool listHas(const std::vector<T>& list, const U& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}
} // namespace

// Collects the strips that travel with the grabbed one, draws them into one image and records
// where each started. A null strip only clears the drag; dragStripOver and dropStrips then return
// at once, as no strip matches the source.
void ChannelsController::beginStripDrag(ChannelStrip* strip)
{
    drag = {};
    if (strip == nullptr)
        return;
    const auto& strips = mixer.ownedStrips();
    drag.source = strip;
    // Grabbing an unselected strip starts with that strip alone, even while others are selected;
    // grabbing a selected one starts with the whole selection.
    std::vector<ChannelStrip*> dragged;
    for (auto& s : strips)
        if (s.get() == strip || (strip->isSelected() && s->isSelected()))
            dragged.push_back(s.get());

    // Climbs from the strip's stack to the stacks around it until it meets a dragged head. The hop
    // limit ends the climb if the parents form a loop.
    auto inDraggedStack = [&](const ChannelStrip& s)
    {
        int link = s.stackOf;
        for (int hops = 0; link != 0 && hops < IoRouting::numBuses; ++hops)
        {
            const ChannelStrip* head = nullptr;
            for (auto& h : strips)
                if (h->stackHead && h->stackOf == link)
                    head = h.get();
            if (head == nullptr || head == &s)
                return false;
            if (listHas(dragged, head))
                return true;
            link = head->stackParent;
        }
        return false;
    };
    auto inDraggedFolder = [&](const ChannelStrip& s)
    {
        for (auto* head : s.collectVcaChain())
            if (head->vcaHead && head->vcaFolder && listHas(dragged, head))
                return true;
        return false;
    };
    auto fromDraggedInstrument = [&](const ChannelStrip& s)
    {
        const int instrument = instrumentOfAux(s);
        return instrument > 0 && std::any_of(dragged.begin(), dragged.end(),
                                             [instrument](const ChannelStrip* d) {
                                                 return d->getType() == ChannelType::instrument &&
                                                        d->getNumber() == instrument;
                                             });
    };
    // The list grows during this single pass, so a strip taken in here can bring along strips that
    // come later.
    for (auto& s : strips)
        if (!listHas(dragged, s.get()) &&
            (inDraggedStack(*s) || inDraggedFolder(*s) || fromDraggedInstrument(*s)))
            dragged.push_back(s.get());

    // Followers were appended after the selection, so the list is rebuilt in window order. The
    // dragged strips and their start indices run in parallel, and dropStrips relies on both.
    for (int i = 0; i < (int) strips.size(); ++i)
        if (listHas(dragged, strips[(size_t) i].get()))
        {
            drag.dragged.push_back(strips[(size_t) i].get());
            drag.startIndices.push_back(i);
        }

    int width = 0, height = 0;
    ChannelStrip* firstShown = nullptr;
    for (auto* s : drag.dragged)
        if (s->isVisible())
        {
            width += s->getWidth();
            height = juce::jmax(height, s->getHeight());
            if (firstShown == nullptr)
                firstShown = s;
        }
    // With no shown strip, or with 4000 pixels or more in width, no image is made and the drag
    // goes on without one.
    if (width > 0 && width < 4000 && height > 0)
    {
        drag.image = juce::Image(juce::Image::ARGB, width, height, true);
        juce::Graphics g(drag.image);
        int x = 0;
        for (auto* s : drag.dragged)
            if (s->isVisible())
            {
                g.drawImageAt(s->createComponentSnapshot(s->getLocalBounds(), true, 1.0f), x, 0);
                x += s->getWidth();
            }
    }
    auto& window = windowContent;
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().toInt();
    if (firstShown != nullptr)
        drag.grabOffset = mouse.x - firstShown->getScreenX();
    drag.mouseX = window.getLocalPoint(nullptr, mouse).x;
    window.repaint();
}

// Returns a slot among the shown strips, from 0 to their count, by passing each strip whose right
// edge is at or left of the pointer. With three strips 80 wide, x = 80 and x = 100 both give 1,
// and x = 500 gives 3.
int ChannelsController::shownIndexAt(juce::Point<int> screenPosition) const
{
    const int x = mixer.stripArea().getLocalPoint(nullptr, screenPosition).x;
    const auto shown = shownStrips();
    int right = 0, index = 0;
    for (auto* s : shown)
    {
        right += s->effectiveWidth();
        if (right > x)
            break;
        ++index;
    }
    return juce::jmin(index, (int) shown.size());
}

void ChannelsController::dragStripOver(ChannelStrip* strip, juce::Point<int> screenPosition)
{
    if (strip == nullptr || drag.source.getComponent() != strip)
        return;
    auto& window = windowContent;
    drag.marker = shownIndexAt(screenPosition);
    drag.mouseX = window.getLocalPoint(nullptr, screenPosition).x;
    window.repaint();
}

void ChannelsController::dropStrips(ChannelStrip* strip, juce::Point<int> screenPosition)
{
    if (strip == nullptr || drag.source.getComponent() != strip)
        return;
    auto& strips = mixer.ownedStrips();
    const auto shown = shownStrips();
    const int index = shownIndexAt(screenPosition);
    // The slot counts shown strips only, so it is turned into an index of the full list; a slot
    // past the last shown strip means the end of that list.
    int target = (int) strips.size();
    if (index < (int) shown.size())
        for (int i = 0; i < (int) strips.size(); ++i)
            if (strips[(size_t) i].get() == shown[(size_t) index])
                target = i;

    const auto dragged = drag.dragged;
    // Dragged strips left of the target drop out of the staying list, which shifts the target by
    // their number. In A B C D E, dragging B and C onto E gives target 4, before 2 and insertAt 2,
    // which is E in A D E; the result is A D B C E.
    int before = 0;
    for (int start : drag.startIndices)
        before += start < target ? 1 : 0;

    // An edit the history has not taken yet is not undone with the move.
    answers.undo.noteMixerChange();
    std::vector<ChannelStrip*> orderBefore;
    for (auto& s : strips)
        orderBefore.push_back(s.get());

    // The dragged channels move in the model, in the window's order, before the strip that stays at
    // the drop place; the window's list follows the model.
    std::vector<ChannelStrip*> moving, staying;
    for (auto& s : strips)
        (listHas(dragged, s.get()) ? moving : staying).push_back(s.get());
    const int insertAt = juce::jlimit(0, (int) staying.size(), target - before);
    mixer.moveStrips(strips, moving, insertAt < (int) staying.size() ? staying[(size_t) insertAt] : nullptr);

    drag = {};
    answers.organisation.updateFoldersAfterMove(dragged);
    mixer.layOut();
    windowContent.repaint();

    // A drop that leaves the order as it was is not announced.
    bool changed = false;
    for (size_t i = 0; i < strips.size(); ++i)
        changed = changed || strips[i].get() != orderBefore[i];
    if (changed && !dragged.empty())
        A11y::announce(
            windowContent,
            Lang::tr("Channel moved to position ") + juce::String(indexOfStrip(dragged.front()) + 1), false);
}
