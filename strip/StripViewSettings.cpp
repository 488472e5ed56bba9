// The view settings all strips share: section order, element visibility and faders as knobs.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/VellHelp.h"
#include "strip/StripControls.h"

namespace
{
constexpr const char* elementNames[] = {"Input",  "Preset", "Filter", "Insert", "Sends",  "Latency",
                                        "Output", "Pan",    "Icon",   "Fader",  "Control"};
constexpr const char* elementKeySuffixes[] = {"Input", "Preset",  "Filter",      "Insert",
                                              "Sends", "Latency", "Output",      "Pan",
                                              "Icon",  "Fader",   "M / S / Safe"};
constexpr const char* sizeKeys[] = {"stripSizePan",    "stripSizeIcon",  "stripSizeFader",
                                    "stripSizePreset", "stripSizeInput", "stripSizeFilter"};

void announceIfReading(const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(text, false);
}
} // namespace

void ChannelStrip::relayoutAll()
{
    for (auto* strip : allStrips())
    {
        strip->resized();
        strip->repaint();
    }
}

const std::vector<int>& ChannelStrip::defaultSectionOrder()
{
    static const std::vector<int> order{1, 0, 2, 3, 4, 8, 6, 10, 7, 9, 100, 5};
    return order;
}

std::vector<int>& ChannelStrip::sectionOrder()
{
    static std::vector<int> order = defaultSectionOrder();
    return order;
}

juce::String ChannelStrip::sectionOrderText()
{
    juce::StringArray parts;
    for (int id : sectionOrder())
        parts.add(juce::String(id));
    return parts.joinIntoString(",");
}

void ChannelStrip::setSectionOrderText(const juce::String& text)
{
    std::vector<int> ids;
    for (const auto& piece : juce::StringArray::fromTokens(text, ",", ""))
        if (piece.containsOnly("0123456789"))
            ids.push_back(piece.getIntValue());
    auto sorted = ids, wanted = defaultSectionOrder();
    std::sort(sorted.begin(), sorted.end());
    std::sort(wanted.begin(), wanted.end());
    sectionOrder() = sorted == wanted ? ids : defaultSectionOrder();
    ++sectionOrderGeneration;
}

void ChannelStrip::moveSection(int section, int before)
{
    auto& order = sectionOrder();
    const auto it = std::find(order.begin(), order.end(), section);
    if (it == order.end() || section == before)
        return;
    order.erase(it);
    const auto target = before < 0 ? order.end() : std::find(order.begin(), order.end(), before);
    order.insert(target, section);
    ++sectionOrderGeneration;
    relayoutAll();
    announceIfReading(Lang::tr("Section moved"));
    if (sectionOrderHook)
        sectionOrderHook();
}

void ChannelStrip::setElementShown(int element, bool shown)
{
    if (element < 0 || element >= numElements || sectionVisible(element) == shown)
        return;
    setSectionVisible(element, shown);
    relayoutAll();
    announceIfReading(juce::String(elementNames[element]) + Lang::tr(shown ? " shown" : " hidden"));
    if (elementsShownHook)
        elementsShownHook();
}

static void setAllElements(bool shown, const char* announcement)
{
    bool changed = false;
    for (int e = 0; e < ChannelStrip::numElements; ++e)
        if (ChannelStrip::sectionVisible(e) != shown)
        {
            ChannelStrip::setSectionVisible(e, shown);
            changed = true;
        }
    if (!changed)
        return;
    for (auto* strip : ChannelStrip::allStrips())
    {
        strip->resized();
        strip->repaint();
    }
    announceIfReading(Lang::tr(announcement));
    if (ChannelStrip::elementsShownHook)
        ChannelStrip::elementsShownHook();
}

void ChannelStrip::showAllElements()
{
    setAllElements(true, "All strip sections shown");
}

void ChannelStrip::hideAllElements()
{
    setAllElements(false, "All strip sections hidden");
}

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

void ChannelStrip::setFadersAsKnobs(bool knobs)
{
    if (knobs == faderKnobs)
        return;
    faderKnobs = knobs;
    for (auto* strip : allStrips())
    {
        auto& f = *strip->fader;
        f.setSliderStyle(knobs ? juce::Slider::RotaryHorizontalVerticalDrag : juce::Slider::LinearVertical);
        f.setTooltip(VellHelp::text(knobs ? "h.s.faderKnob" : "h.s.fader"));
        f.setDescription(f.getTooltip());
        strip->resized();
        strip->repaint();
    }
    announceIfReading(Lang::tr(knobs ? "Faders shown as knobs" : "Faders shown as faders"));
    if (faderKnobHook)
        faderKnobHook(knobs);
}

void ChannelStrip::addElementMenuItems(juce::PopupMenu& menu, int baseId)
{
    juce::PopupMenu view;
    view.addItem(baseId + 11, Lang::tr("Show All"));
    view.addItem(baseId + 12, Lang::tr("Hide All"));
    view.addSeparator();
    // The element names are the sections' own titles and stay as they are in every language.
    for (int e = 0; e < numElements; ++e)
        view.addItem(baseId + e, elementNames[e], true, sectionVisible(e));
    menu.addSubMenu(Lang::tr("Channel Strip View"), view);
}

bool ChannelStrip::handleElementMenuResult(int result, int baseId)
{
    if (result < baseId || result > baseId + 12)
        return false;
    if (result == baseId + 12)
        hideAllElements();
    else if (result == baseId + 11)
        showAllElements();
    else
        setElementShown(result - baseId, !sectionVisible(result - baseId));
    return true;
}

void ChannelStrip::setPresetModeStrip(ChannelStrip* strip)
{
    if (strip == presetModeRef.getComponent())
        return;
    auto* previous = presetModeRef.getComponent();
    presetModeRef = strip;
    if (previous != nullptr)
        previous->repaint();
    if (strip == nullptr)
        return;
    strip->repaint();
    announceIfReading(strip->getName() + Lang::tr(": preset mode, left and right change the preset"));
}

void ChannelStrip::dragSection(int section, juce::Point<int> mouse)
{
    draggedSection = section;
    int target = -1;
    for (int id : sectionOrder())
    {
        if (id == section)
            continue;
        const auto area = sectionRect(id);
        if (area.getWidth() > 0 && area.getHeight() > 0 && area.getY() + area.getHeight() / 2 > mouse.y)
        {
            target = id;
            break;
        }
    }
    if (target != dropTarget)
    {
        dropTarget = target;
        repaint();
    }
}

void ChannelStrip::endSectionDrag()
{
    const int section = draggedSection, target = dropTarget;
    draggedSection = -1;
    dropTarget = -2;
    setMouseCursor(juce::MouseCursor::NormalCursor);
    repaint();
    if (section < 0 || target == -2)
        return;
    const auto& order = sectionOrder();
    const auto at = std::find(order.begin(), order.end(), section);
    if (at == order.end())
        return;
    const bool alreadyThere = target < 0 ? std::next(at) == order.end()
                                         : (std::next(at) != order.end() && *std::next(at) == target);
    if (!alreadyThere)
        moveSection(section, target);
}

void ChannelStrip::addSectionMoveItems(juce::PopupMenu& menu, int section, int baseId)
{
    const auto& order = sectionOrder();
    const auto it = std::find(order.begin(), order.end(), section);
    if (it == order.end() || section == faderElement)
        return;
    const auto at = it - order.begin();
    const auto fader = std::find(order.begin(), order.end(), faderElement) - order.begin();
    juce::PopupMenu position;
    position.addItem(baseId, Lang::tr("Move Up"), at > 0);
    position.addItem(baseId + 1, Lang::tr("Move Down"), at + 1 < (long) order.size());
    position.addItem(baseId + 2, Lang::tr(at < fader ? "Move Below the Fader" : "Move Above the Fader"));
    position.addSeparator();
    position.addItem(baseId + 3, Lang::tr("Reset Section Order"), order != defaultSectionOrder());
    menu.addSeparator();
    menu.addSubMenu(Lang::tr("Section Position"), position);
}

bool ChannelStrip::handleSectionMoveItems(int result, int section, int baseId)
{
    if (result < baseId || result > baseId + 3)
        return false;
    static constexpr int steps[] = {-1, 1, 2, 0};
    stepSection(section, steps[result - baseId]);
    return true;
}

void ChannelStrip::stepSection(int element, int step)
{
    auto& order = sectionOrder();
    if (step == 0)
    {
        order = defaultSectionOrder();
        ++sectionOrderGeneration;
        relayoutAll();
        announceIfReading(Lang::tr("Section order reset"));
        if (sectionOrderHook)
            sectionOrderHook();
        return;
    }
    const auto it = std::find(order.begin(), order.end(), element);
    if (it == order.end() || element == faderElement)
        return;
    const auto at = (size_t) (it - order.begin());
    const auto fader = (size_t) (std::find(order.begin(), order.end(), faderElement) - order.begin());
    const auto idAt = [&order](size_t i) { return i < order.size() ? order[i] : -1; };
    if (step == 2)
        moveSection(element, at < fader ? idAt(fader + 1) : faderElement);
    else if (step < 0 && at > 0)
        moveSection(element, order[at - 1]);
    else if (step > 0 && at + 1 < order.size())
        moveSection(element, idAt(at + 2));
}
