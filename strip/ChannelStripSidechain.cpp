// The side chain of the strip's two input filters: storing and publishing the drive, the panel that edits
// it, the filter knob's menu, and the texts and live marks of the knobs.
#include "strip/ChannelStrip.h"

#include <cmath>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/InsertEffect.h"
#include "mixer/ChannelEngineRecord.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "strip/FilterScPanel.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"

namespace
{
// Menu result ids. Both lie above the 1 to 98 that filterScMenuResult hands to MIDI learn, so a
// choice of either can't be taken for a learn item.
constexpr int resetItem = 900, sidechainItem = 200;
constexpr float panelScale = 0.78f;
// How long a filter stays live after its last noted activity, so its label doesn't vanish the
// moment the hand leaves the knob.
constexpr juce::uint32 holdMs = 1500;

/** Owns the panel and shows it scaled down, as the call-out's content. */
class Scaled : public juce::Component
{
public:
    explicit Scaled(std::unique_ptr<FilterScPanel> p) : panel(std::move(p))
    {
        addAndMakeVisible(*panel);
        panel->setTransform(juce::AffineTransform::scale(panelScale));
        // A transform leaves getWidth and getHeight of the panel as they were, so the holder must
        // be scaled by hand: a panel 400 wide gives a holder 312 wide. The panel needs its full
        // size before it is passed in.
        setSize(juce::roundToInt(panel->getWidth() * panelScale),
                juce::roundToInt(panel->getHeight() * panelScale));
    }

private:
    std::unique_ptr<FilterScPanel> panel;
};

juce::PopupMenu::Options menuAtPointer()
{
    const auto point = A11y::popupPoint().roundToInt();
    return juce::PopupMenu::Options()
        .withTargetScreenArea({point.x, point.y, 1, 1})
        .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
}
} // namespace

void ChannelStrip::setFilterScSettings(int filter, const FilterScSettings& in, bool publish)
{
    // The drive is the model's: it limits and keeps it, writes the engine and has the strip show it.
    mixer.model().setViewFilterScSettings(*this, filter, in, publish);
}

// Brings the display in line with the drive. The settings passed in are not used:
// updateFilterScTexts reads them again through filterScSettings.
void ChannelStrip::showFilterSc(int filter, const ChannelSettings::FilterSc&)
{
    if (auto& chip = scChips[(size_t) (filter & 1)])
        chip->repaint();
    updateFilterScTexts();
}

void ChannelStrip::pushFilterScSettings()
{
    mixer.model().publishFilterSc(*this);
}

// An id of zero or below means no source. An id that yields no name still gets a text, so a chosen
// but unresolved source doesn't read like "None".
juce::String ChannelStrip::filterScSourceName(int keyId) const
{
    if (keyId <= 0)
        return Lang::tr("None");
    const auto n = keySourceName(keyId);
    return n.isNotEmpty() ? n : juce::String("(not here)");
}

// Run on the tick and after a change of the drive. Each part compares with what was last shown and
// does its work only on a difference, so it is cheap to call often.
void ChannelStrip::updateFilterScTexts()
{
    // Index 0 is the high-pass and 1 the low-pass, here and in the per-filter arrays below.
    FilterKnob* knobs[] = {hpfKnob.get(), lpfKnob.get()};
    for (int f = 0; f < 2; ++f)
    {
        if (knobs[f] == nullptr)
            continue;
        auto& knob = *knobs[f];
        const auto& sc = filterScSettings(f);
        // Zero stands for "no moving cutoff" in the rest of this method and in the live labels.
        // The relaxed load is enough for a single number that is only displayed.
        const float live = sc.src <= 0 || sc.amount == 0.0
                               ? 0.0f
                               : record().sidechainFilters[f].cutoffHz.load(std::memory_order_relaxed);

        // A sidechain that is off reads the same every tick; one that is on names a channel that may
        // have been renamed, so its text is made again.
        const int language = Lang::isIndonesian() ? 1 : 0;
        // The remembered language is -1 while a source is on. When the source goes off, -1 differs
        // from 0 or 1, so the "off" text is made once and its language stored; later ticks then
        // skip this block until the language or the source changes.
        if (sc.src > 0 || scOffTextLanguage[(size_t) f] != language)
        {
            auto text = Lang::tr(
                "Right-click: MIDI Learn. The SC button under the knob opens the sidechain. Sidechain: ");
            if (sc.src <= 0)
                text << "off";
            else
            {
                text << filterScSourceName(sc.src) << Lang::tr(", amount ") << juce::roundToInt(sc.amount)
                     << Lang::tr(" percent");
                if (live > 0.0f)
                    text << Lang::tr(", cutoff now ") << juce::roundToInt(live) << Lang::tr(" hertz");
            }
            if (knob.getDescription() != text)
                knob.setDescription(text);
            scOffTextLanguage[(size_t) f] = sc.src <= 0 ? language : -1;
        }

        const float u = juce::jmax(live, 0.0f);
        // Measured against the last cutoff shown, not the last one read, so a slow drift still
        // gets through: from 100.0, a reading of 100.4 is passed over and 100.6 is drawn.
        if (std::abs(u - scLiveCutoff[(size_t) f]) > 0.5f)
        {
            scLiveCutoff[(size_t) f] = u;
            // The live mark is kept as a position along the knob's travel. Without a moving cutoff
            // the property is removed rather than set to zero, which would be a position too.
            if (u > 0.0f)
                knob.getProperties().set("liveProp", knob.valueToProportionOfLength(u));
            else
                knob.getProperties().remove("liveProp");
            knob.repaint();
        }

        const auto tag = filterScTag(f);
        if (tag != scTags[(size_t) f])
        {
            scTags[(size_t) f] = tag;
            repaint(scChips[(size_t) f] != nullptr ? scChips[(size_t) f]->getBounds() : filterLabelArea(f));
            repaint(filterLabelArea(f));
        }
    }
    // A filter turns live on its knob's hover, focus or move, each of which looks at once; the
    // tick looks only while one is live, to let it go once all of them have ended, so a resting strip's
    // tick walks neither the mouse sources nor the live labels.
    if (scLive[0] || scLive[1])
        updateFilterScLiveState();
}

// Makes both labels hidden; refreshFilterLiveLabels alone places, fills and shows them.
void ChannelStrip::createFilterLiveLabels()
{
    for (int f = 0; f < 2; ++f)
    {
        auto& label = filterLiveLabels[(size_t) f];
        label = std::make_unique<juce::Label>();
        // The mouse goes through to whatever lies under the label, so showing it doesn't take the
        // hover or a click away.
        label->setInterceptsMouseClicks(false, false);
        label->setJustificationType(juce::Justification::centred);
        label->setFont(TessaroLookAndFeel::uiFont("Bold", 9.0f));
        label->setMinimumHorizontalScale(0.7f);
        label->setBorderSize({});
        label->setColour(juce::Label::textColourId, Theme::textBright);
        // The knob itself speaks its value; the label is only for the eye.
        label->setAccessible(false);
        addChildComponent(*label);
    }
}

void ChannelStrip::refreshFilterLiveLabels()
{
    // Both labels are made together, so the first one tells for both. The live state may be
    // updated before they exist.
    if (filterLiveLabels[0] == nullptr)
        return;
    FilterKnob* knobs[] = {hpfKnob.get(), lpfKnob.get()};
    for (int f = 0; f < 2; ++f)
    {
        auto& label = *filterLiveLabels[(size_t) f];
        const auto area = filterLabels[(size_t) f];
        const bool shown =
            scLive[(size_t) f] && knobs[f] != nullptr && knobs[f]->isVisible() && !area.isEmpty();
        // A hidden label that stays hidden is left alone: the tick of a resting strip then touches
        // neither label, and one about to show takes its place first.
        if (!shown && !label.isVisible())
            continue;
        label.setBounds(area);
        if (shown)
        {
            const auto& knob = *knobs[f];
            const float moving = scLiveCutoff[(size_t) f];
            // A moving cutoff wins over the knob: with the knob at 120 and a moving cutoff of 440,
            // the label gives 440. "off" appears only when nothing moves the cutoff and the knob
            // rests at its off value.
            const bool off = moving <= 0.0f && knob.getValue() == knob.offValue();
            label.setText(off ? Lang::tr("off")
                              : FilterKnob::frequencyText(moving > 0.0f ? moving : knob.getValue()),
                          juce::dontSendNotification);
        }
        if (label.isVisible() != shown)
        {
            label.setVisible(shown);
            if (shown)
                label.toFront(false);
            repaint(area);
        }
    }
}

// A filter is live while it is hovered, pressed, focused or within its hold time. The strip
// repaints a label area only when that state flips.
void ChannelStrip::updateFilterScLiveState()
{
    const auto now = juce::Time::getMillisecondCounter();
    FilterKnob* knobs[] = {hpfKnob.get(), lpfKnob.get()};
    for (int f = 0; f < 2; ++f)
    {
        if (knobs[f] == nullptr)
            continue;
        auto& knob = *knobs[f];
        const auto hold = scHoldUntil[(size_t) f];
        // The signed difference survives the wrap of the 32-bit millisecond counter: at 4294966796
        // a hold of 1500 ends at 1000, and 1000 minus 4294966796 still comes out as 1500. Zero
        // means no hold was set.
        const bool live = filterHover[(size_t) f] || knob.isMouseButtonDown() ||
                          knob.hasKeyboardFocus(true) || (hold != 0 && (juce::int32)(hold - now) > 0);
        if (live == scLive[(size_t) f])
            continue;
        scLive[(size_t) f] = live;
        repaint(filterLabelArea(f));
    }
    // Called even when neither state flipped, because the text of a label already shown has to
    // follow the cutoff. updateFilterScTexts stores the new cutoff before it gets here.
    refreshFilterLiveLabels();
}

void ChannelStrip::noteFilterScActivity(int filter)
{
    // A whole record being applied is not the user working the knob.
    if (!applying)
        scHoldUntil[(size_t) (filter & 1)] = juce::Time::getMillisecondCounter() + holdMs;
    updateFilterScLiveState();
}

// The call-out owns the holder, which owns the panel. With no parent given it opens on the
// desktop, hence the knob's bounds in screen coordinates.
void ChannelStrip::showFilterScPanel(int filter)
{
    auto panel = makeFilterScPanel(filter);
    auto& knob = (filter & 1) == 0 ? *hpfKnob : *lpfKnob;
    auto& box = juce::CallOutBox::launchAsynchronously(std::make_unique<Scaled>(std::move(panel)),
                                                       knob.getScreenBounds(), nullptr);
    // The panel says what it chose through the strip's window.
    A11y::announceThrough(box, *this);
}

// Builds the panel without showing it. The panel can outlive the strip, so each callback holds a
// weak pointer and does nothing, or returns an empty name, once the strip is gone.
std::unique_ptr<FilterScPanel> ChannelStrip::makeFilterScPanel(int filter)
{
    const int f = filter & 1;
    juce::Component::SafePointer<ChannelStrip> weak(this);
    const auto title = Lang::tr(f == 0 ? "HPF" : "LPF") + Lang::tr(" SIDECHAIN - ") + name;
    auto onChange = [weak, f](const FilterScSettings& settings)
    {
        if (auto* strip = weak.getComponent())
            strip->applyFilterScToTargets(f, settings);
    };
    auto sourceName = [weak](int keyId)
    {
        auto* strip = weak.getComponent();
        return strip != nullptr ? strip->filterScSourceName(keyId) : juce::String();
    };
    // Polls the engine's record. If the strip is gone, both values stay as the caller passed them.
    auto liveValues = [weak, f](float& level, float& cutoff)
    {
        if (auto* strip = weak.getComponent())
        {
            level = strip->record().sidechainFilters[f].keyDb.load(std::memory_order_relaxed);
            cutoff = strip->record().sidechainFilters[f].cutoffHz.load(std::memory_order_relaxed);
        }
    };
    auto panel =
        std::make_unique<FilterScPanel>(title, filterScSettings(f), onChange, sourceName, liveValues);
    std::vector<FilterScPanel::SourceEntry> sources;
    for (const auto& o : filterScSourceOptions())
        sources.push_back({o.id, o.label, o.enabled});
    panel->setSources(std::move(sources));
    const auto& held = mixer.model().shownValues(*this).settings;
    // Taken once, as the panel is made, from the values the model shows for this strip.
    panel->knobCutoffHz = (float) (f == 0 ? held.hpf : held.lpf);
    juce::Component::SafePointer<FilterScPanel> weakPanel(panel.get());
    panel->onParamMenu = [weak, weakPanel, f](int knobIndex)
    {
        if (auto* strip = weak.getComponent(); strip != nullptr && weakPanel != nullptr)
            strip->showFilterScKnobMenu(*weakPanel, f, knobIndex);
    };
    return panel;
}

// The panel's change path: this strip is set and published first, then the model spreads the same
// settings from it, found by type and number.
void ChannelStrip::applyFilterScToTargets(int filter, const FilterScSettings& settings)
{
    setFilterScSettings(filter, settings, true);
    mixer.model().spreadFilterSc((int) getType(), getNumber(), filter, settings);
}

juce::PopupMenu ChannelStrip::filterScKnobMenu(int filter, int knobIndex) const
{
    juce::PopupMenu menu;
    menu.addItem(resetItem, Lang::tr("Reset to the default value"));
    // Only the first knob can be learned; the others offer just the reset. The target id here must
    // match the one in filterScKnobMenuResult.
    if (knobIndex == 0)
    {
        menu.addSectionHeader(Lang::tr("MIDI"));
        FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId(filter == 0 ? "hpfsc" : "lpfsc"), 1);
    }
    return menu;
}

void ChannelStrip::filterScKnobMenuResult(FilterScPanel& panel, int filter, int knobIndex, int result)
{
    // The reset notifies synchronously, so the knob's listeners hear of it like a move by hand. A
    // dismissed menu gives 0 and changes nothing.
    if (result == resetItem)
        panel.knob(knobIndex).setValue(FilterScPanel::rowDefaults[(size_t) knobIndex],
                                       juce::sendNotificationSync);
    else if (result > 0)
        FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId(filter == 0 ? "hpfsc" : "lpfsc"),
                                         result, 1, FaderMidi::learnOutlineFor(panel.knob(knobIndex)));
}

// The menu answers later, when the strip or the panel may already be closed, so both are checked
// before the result is used.
void ChannelStrip::showFilterScKnobMenu(FilterScPanel& panel, int filter, int knobIndex)
{
    juce::Component::SafePointer<ChannelStrip> weak(this);
    juce::Component::SafePointer<FilterScPanel> weakPanel(&panel);
    filterScKnobMenu(filter, knobIndex)
        .showMenuAsync(menuAtPointer(),
                       [weak, weakPanel, filter, knobIndex](int result)
                       {
                           if (auto* strip = weak.getComponent(); strip != nullptr && weakPanel != nullptr)
                               strip->filterScKnobMenuResult(*weakPanel, filter, knobIndex, result);
                       });
}

juce::PopupMenu ChannelStrip::filterScMenu(int filter) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("MIDI"));
    FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId(filter == 0 ? "hpf" : "lpf"), 1);
    menu.addSeparator();
    // The item is ticked while the filter has a source, even if its amount is zero.
    menu.addItem(sidechainItem, Lang::tr("Sidechain"), true, filterScSettings(filter).src > 0);
    return menu;
}

// For example, 200 opens the panel, 45 goes to MIDI learn and 150 is ignored.
void ChannelStrip::filterScMenuResult(int filter, int result)
{
    if (result == sidechainItem)
        showFilterScPanel(filter);
    else if (result >= 1 && result <= 98)
        FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId(filter == 0 ? "hpf" : "lpf"), result,
                                         1, FaderMidi::learnOutlineFor(filter == 0 ? *hpfKnob : *lpfKnob));
}

void ChannelStrip::showFilterScMenu(int filter)
{
    juce::Component::SafePointer<ChannelStrip> weak(this);
    filterScMenu(filter).showMenuAsync(menuAtPointer(),
                                       [weak, filter](int result)
                                       {
                                           if (auto* strip = weak.getComponent();
                                               strip != nullptr && result > 0)
                                               strip->filterScMenuResult(filter, result);
                                       });
}
