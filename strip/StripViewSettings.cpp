// The strip side of the shared view settings: element names and keys, the menus, the fader form and
// the section drag.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/Lang.h"
#include "app/VellHelp.h"
#include "strip/StripControls.h"

namespace
{
// Indexed by element number, as is elementKeySuffixes, so both tables must keep the same order and
// hold numElements entries.
constexpr const char* elementNames[] = {"Input",  "Preset", "Filter", "Insert", "Sends",  "Latency",
                                        "Output", "Pan",    "Icon",   "Fader",  "Control"};
// These become parts of settings keys, so they differ from the shown names in places: the last
// element is shown as "Control", but its key ends in "M / S / Safe".
constexpr const char* elementKeySuffixes[] = {"Input", "Preset",  "Filter",      "Insert",
                                              "Sends", "Latency", "Output",      "Pan",
                                              "Icon",  "Fader",   "M / S / Safe"};
// Uses another order than the element tables: 0 is the pan size here but Input there, so an
// element number must not be used as an index.
constexpr const char* sizeKeys[] = {"stripSizePan",    "stripSizeIcon",  "stripSizeFader",
                                    "stripSizePreset", "stripSizeInput", "stripSizeFilter"};

} // namespace

juce::String ChannelStrip::elementName(int element)
{
    return element >= 0 && element < numElements ? juce::String(elementNames[element]) : juce::String();
}

juce::String ChannelStrip::elementShowText(int element)
{
    return element >= 0 && element < numElements ? "stripShow" + juce::String(elementKeySuffixes[element])
                                                 : juce::String();
}

juce::String ChannelStrip::sectionSizeKey(int section)
{
    return section >= 0 && section < 6 ? juce::String(sizeKeys[section]) : juce::String();
}

void ChannelStrip::showFaderAsKnob(bool knobs)
{
    auto& f = *fader;
    f.setSliderStyle(knobs ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::LinearVertical);
    f.setTooltip(VellHelp::text(knobs ? "h.s.faderKnob" : "h.s.fader"));
    f.setDescription(f.getTooltip());
    resized();
    repaint();
}

// Takes thirteen ids from baseId: one per element, then 11 for Show All and 12 for Hide All.
// handleElementMenuResult decodes the same offsets, so change both together.
void ChannelStrip::addElementMenuItems(MixerStrips& mixer, juce::PopupMenu& menu, int baseId)
{
    juce::PopupMenu view;
    view.addItem(baseId + 11, Lang::tr("Show All"));
    view.addItem(baseId + 12, Lang::tr("Hide All"));
    view.addSeparator();
    // The element names are the sections' own titles and stay as they are in every language.
    for (int e = 0; e < numElements; ++e)
        view.addItem(baseId + e, elementNames[e], true, mixer.model().sectionVisible(e));
    menu.addSubMenu(Lang::tr("Channel Strip View"), view);
}

bool ChannelStrip::handleElementMenuResult(MixerStrips& mixer, int result, int baseId)
{
    // Results outside the block return false, so the caller can offer them to other handlers.
    if (result < baseId || result > baseId + 12)
        return false;
    if (result == baseId + 12)
        mixer.model().hideAllElements();
    else if (result == baseId + 11)
        mixer.model().showAllElements();
    else
        mixer.model().setElementShown(result - baseId, !mixer.model().sectionVisible(result - baseId));
    return true;
}

// Finds the section the dragged one would land in front of: the first in order whose middle lies
// below the pointer. With middles at 50, 120 and 200, a pointer at 130 picks the third. Below
// every middle the target stays -1, which means the end.
void ChannelStrip::dragSection(int section, juce::Point<int> mouse)
{
    draggedSection = section;
    int target = -1;
    for (int id : mixer.model().sectionOrder())
    {
        if (id == section)
            continue;
        const auto area = sectionRect(id);
        // Sections with an empty area take up no room on the strip and cannot be a target.
        if (area.getWidth() > 0 && area.getHeight() > 0 && area.getY() + area.getHeight() / 2 > mouse.y)
        {
            target = id;
            break;
        }
    }
    // Drag events come far more often than the target changes, so the strip is repainted only on a
    // change.
    if (target != dropTarget)
    {
        dropTarget = target;
        repaint();
    }
}

void ChannelStrip::endSectionDrag()
{
    // Copied first, because the fields are reset before the move; -2 means no target, unlike -1
    // for the end.
    const int section = draggedSection, target = dropTarget;
    draggedSection = -1;
    dropTarget = -2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
    if (section < 0 || target == -2)
        return;
    const auto& order = mixer.model().sectionOrder();
    const auto at = std::find(order.begin(), order.end(), section);
    if (at == order.end())
        return;
    // Dropping a section where it already stands must not count as a move. In the order 3, 5, 7,
    // dragging 5 with target 7 changes nothing, nor does dragging 7 with target -1.
    const bool alreadyThere = target < 0 ? std::next(at) == order.end()
                                         : (std::next(at) != order.end() && *std::next(at) == target);
    if (!alreadyThere)
        mixer.model().moveSection(section, target);
}

void ChannelStrip::addSectionMoveItems(MixerStrips& mixer, juce::PopupMenu& menu, int section, int baseId)
{
    const auto& order = mixer.model().sectionOrder();
    const auto it = std::find(order.begin(), order.end(), section);
    // The fader gets no such menu: the third item moves a section across it, which has no meaning
    // for the fader itself.
    if (it == order.end() || section == faderElement)
        return;
    const auto at = it - order.begin();
    const auto fader = std::find(order.begin(), order.end(), faderElement) - order.begin();
    juce::PopupMenu position;
    // Up and down are greyed out at the ends of the order, and the reset while the order is the
    // default one.
    position.addItem(baseId, Lang::tr("Move Up"), at > 0);
    position.addItem(baseId + 1, Lang::tr("Move Down"), at + 1 < (long) order.size());
    position.addItem(baseId + 2, Lang::tr(at < fader ? "Move Below the Fader" : "Move Above the Fader"));
    position.addSeparator();
    position.addItem(baseId + 3, Lang::tr("Reset Section Order"), order != defaultSectionOrder());
    menu.addSeparator();
    menu.addSubMenu(Lang::tr("Section Position"), position);
}

bool ChannelStrip::handleSectionMoveItems(MixerStrips& mixer, int result, int section, int baseId)
{
    if (result < baseId || result > baseId + 3)
        return false;
    // Indexed by the item's offset in addSectionMoveItems: up, down, across the fader, reset. The
    // table must follow the order of those items.
    static constexpr int steps[] = {-1, 1, 2, 0};
    mixer.model().stepSection(section, steps[result - baseId]);
    return true;
}
