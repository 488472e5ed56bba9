// The strip's small widgets: round toggles and their sweeps, side-chain chips, split handles, learn
// targets and the wheel routing.
#include "strip/ChannelStrip.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/SmoothViewport.h"
#include "app/Theme.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"

namespace
{
// Shared bound for `sectionHandles`, `resizeHandles` and the section numbers passed to the model's
// `sectionSize`, so a new section needs a row in the table as well as a higher count.
constexpr int numSectionSizes = 6;

/** What a section resize handle needs to know of its section. */
struct SectionHandleInfo
{
    const char* title;
    const char* shortName;
    // Index for `elementBounds`, from which the drag text takes the section's laid-out height.
    int element;
    // -1 in the rows whose handle sits above its section, +1 where it sits below; it goes to
    // `SplitHandle` as it stands.
    int direction;
    /** The section's height without extra, for the spoken value. */
    int baseHeight;
};

// Pan, Icon and Fader handles sit above their section, Preset, Input and Filter below theirs. The Pan base
// is that of the pan slider; the strip shows no pan-as-knob form yet.
constexpr SectionHandleInfo sectionHandles[numSectionSizes] = {
    {"PAN size divider", "PAN", 7, -1, 40},     {"Icon size divider", "ICON", 8, -1, 25},
    {"Fader size divider", "FADER", 9, -1, 0},  {"Preset size divider", "PRESET", 1, +1, 46},
    {"Input size divider", "INPUT", 0, +1, 40}, {"Filter size divider", "FILTER", 2, +1, 50}};

int sumOfSectionExtras(const MixerStrips& mixer)
{
    int sum = 0;
    for (int k = 0; k < numSectionSizes; ++k)
        sum += mixer.model().sectionSize(k);
    return sum;
}
} // namespace

// Builds one button per `Toggle` value. The loop index is cast to the enum, so the rows of `looks`
// have to stay in enum order; the title prefixes, spoken labels and theme colours further down
// rely on the same order.
void ChannelStrip::createToggles()
{
    struct Look
    {
        const char* text;
        juce::Colour onColour;
    };
    const Look looks[] = {{"M", Theme::muteRed},
                          {"S", Theme::soloYellow},
                          {"SAFE", Theme::safeBlue},
                          {"R", juce::Colour(0xffe5352bu)}};
    for (int i = 0; i < (int) toggles.size(); ++i)
    {
        const auto which = (Toggle) i;
        auto& t = toggles[(size_t) i];
        t = std::make_unique<RoundToggle>(looks[i].text, looks[i].onColour);
        t->onDragOver = [this, which](const juce::MouseEvent& e, bool state)
        { sweepToggle(which, e, state); };
        // The button is created but added without being made visible, and it gets no modifier
        // click. It still has to exist, because the loops over `toggles` for titles, colours and
        // learn targets dereference each entry.
        if (which == Toggle::safe)
        {
            // Solo safe shows as the ring on "S".
            addChildComponent(*t);
            continue;
        }
        t->onModifierClick = [this, which](const juce::MouseEvent& e) { return exclusiveToggle(which, e); };
        addAndMakeVisible(*t);
    }
}

// The titles hold a copy of `name`, so a strip that is renamed keeps its old spoken titles until
// this runs again.
void ChannelStrip::refreshToggleTitles()
{
    static constexpr const char* prefixes[] = {"Mute ", "Solo ", "Solo Safe ", "Record arm "};
    for (int i = 0; i < (int) toggles.size(); ++i)
        toggles[(size_t) i]->setTitle(Lang::tr(prefixes[i]) + name);
}

// Called while a drag that began on one of this strip's toggles moves on. It looks through the
// sibling strips for the one under the pointer and gives its channel the state being painted;
// without a parent there are no siblings to paint.
void ChannelStrip::sweepToggle(Toggle which, const juce::MouseEvent& e, bool state)
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;
    auto& model = mixer.model();
    // A pointer to the member of `basics` that belongs to this toggle, so one comparison below
    // serves all four switches.
    const auto member = MixerModel::switchOf((size_t) which);
    // Only the horizontal position counts, so a drag along a row of strips paints all of them. Each
    // channel passed over takes the state as a press of its own switch would, and its button shows it.
    const int x = e.getScreenPosition().x;
    for (auto* child : parent->getChildren())
    {
        auto* other = dynamic_cast<ChannelStrip*>(child);
        if (other == nullptr || other == this || !other->isShowing())
            continue;
        const auto bounds = other->getScreenBounds();
        // The right edge is excluded so that touching strips do not both match: with strips at 100
        // to 180 and 180 to 260, x = 180 belongs to the second.
        if (x < bounds.getX() || x >= bounds.getRight())
            continue;
        // A drag sends many events over the same strip. Comparing first means the switch is
        // pressed once on the way over, not again at each event.
        if (model.shownValues(*other).basics.*member != state)
            model.pressSwitch(other->viewedChannel(), (size_t) which, state);
    }
}

// Handles a modifier click in place of the plain toggle and returns true in either case. With Alt
// the spoken text is "Mute only on" plus the name, without it "Mute on every channel except" plus
// the name.
bool ChannelStrip::exclusiveToggle(Toggle which, const juce::MouseEvent& e)
{
    const bool alt = e.mods.isAltDown();
    mixer.model().switchExclusive(viewedChannel(), (size_t) which, alt);
    static constexpr const char* labels[] = {"Mute", "Solo", "Solo Safe", "Record arm"};
    const auto text =
        Lang::tr(labels[(int) which]) + Lang::tr(alt ? " only on " : " on every channel except ") + name;
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(*this, text, false);
    return true;
}

// Index 0 is the high-pass and 1 the low-pass in the chips, hover flags and listeners alike. A
// chip lights while its filter has a source number above 0.
void ChannelStrip::createFilterChips()
{
    for (int f = 0; f < 2; ++f)
    {
        auto& chip = scChips[(size_t) f];
        chip = std::make_unique<ScChip>();
        chip->isActive = [this, f] { return filterScSettings(f).src > 0; };
        const auto filterName = Lang::tr(f == 0 ? "HPF" : "LPF");
        chip->setTitle(filterName + Lang::tr(" sidechain"));
        chip->setDescription(Lang::tr("Opens the ") + filterName +
                             Lang::tr(" sidechain panel: the cutoff follows the level of another channel"));
        chip->setTooltip(filterName + Lang::tr(" sidechain: the cutoff follows the level of another channel "
                                               "(orange = on). Right-click the knob for the menu."));
        chip->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        chip->onClick = [this, f] { showFilterScPanel(f); };
        addAndMakeVisible(*chip);

        // The knob keeps a bare pointer to this listener, so the array owns it and has to hold it
        // for as long as the knob can send mouse events.
        auto& hover = filterHoverListeners[(size_t) f];
        hover = std::make_unique<FilterHoverListener>();
        hover->onHover = [this, f](bool over)
        {
            filterHover[(size_t) f] = over;
            repaint();
            updateFilterScLiveState();
        };
        // A filter turns live on the knob's own news (a press comes with the pointer over it); the tick
        // looks again only while one is live.
        auto& knob = f == 0 ? *hpfKnob : *lpfKnob;
        knob.onFocusChange = [this] { updateFilterScLiveState(); };
        // The knob itself only: the typed-entry editor beside it is not the knob.
        knob.addMouseListener(hover.get(), false);
    }
}

void ChannelStrip::createSplitHandles()
{
    splitHandle = std::make_unique<SplitHandle>(
        [this] { return mixer.model().currentInsertSendsSplit(); },
        [this](int v) { mixer.model().setInsertSendsSplit(v); },
        [this]
        {
            // Both counts come from 22-pixel slots, and the two pixel sums together make 180 - e.
            // With e = 0 and split = 0 each side has 90 pixels, so 4 slots; split = 22 gives 112 /
            // 22 = 5 inserts and 68 / 22 = 3 sends. With e = 44 and split = 0 both sides have 68
            // pixels, so 3 slots. The divisions drop the remainder, so a partly visible slot is
            // not counted.
            const int e = sumOfSectionExtras(mixer), split = mixer.model().currentInsertSendsSplit();
            const int inserts = (e / 2 + split - e + 90) / 22, sends = (90 - e / 2 - split) / 22;
            return Lang::tr("Insert shows ") + juce::String(inserts) + Lang::tr(" slots, sends ") +
                   juce::String(sends) + Lang::tr(" slots");
        },
        juce::String(), juce::String(), 10, +1, 22);
    splitHandle->dragText = [this]
    {
        return "INS " + juce::String(elementBounds(insertElement).getHeight()) + " / SND " +
               juce::String(elementBounds(sendsElement).getHeight()) + " px";
    };
    addAndMakeVisible(*splitHandle);

    const auto hint = Lang::tr("Drag up or down, or use the Up and Down arrow keys, to change the height; "
                               "Alt + click for the default size.");
    for (int k = 0; k < numSectionSizes; ++k)
    {
        const auto& info = sectionHandles[k];
        // The fader has no fixed base height, so its spoken value is the laid-out height. The
        // others add the stored extra to the base: an Icon extra of 10 is spoken as 35 pixels.
        auto valueText = [this, k, info]
        {
            if (info.element == faderElement)
                return Lang::tr("Fader height ") + juce::String(elementBounds(faderElement).getHeight()) +
                       Lang::tr(" pixels");
            return Lang::tr("Height ") + juce::String(mixer.model().sectionSize(k) + info.baseHeight) +
                   Lang::tr(" pixels");
        };
        auto& handle = resizeHandles[(size_t) k];
        handle = std::make_unique<SplitHandle>([this, k] { return mixer.model().sectionSize(k); },
                                               [this, k](int v) { mixer.model().setSectionSize(k, v); },
                                               valueText, Lang::tr(info.title), hint, 0, info.direction, 4);
        handle->dragText = [this, info]
        {
            return juce::String(info.shortName) + " " +
                   juce::String(elementBounds(info.element).getHeight()) + " px";
        };
        addAndMakeVisible(*handle);
    }
}

// Run this after the toggles, knobs, send mutes and bypass buttons have been created, since each
// pointer is dereferenced here. `switchKeys` is read by toggle index and has to follow the same
// order.
void ChannelStrip::registerLearnTargets()
{
    for (size_t t = 0; t < toggles.size(); ++t)
        registerLearnTarget(*toggles[t], MixerModel::switchKeys[t]);
    registerLearnTarget(*phase, "inv");
    registerLearnTarget(*hpfKnob, "hpf");
    registerLearnTarget(*lpfKnob, "lpf");
    registerLearnTarget(*inputGain, "gain");
    for (int i = 0; i < numSendSlots; ++i)
        registerLearnTarget(*sendMuteButtons[(size_t) i], learnSuffix("sendmute", i));
    for (int i = 0; i < numInsertSlots; ++i)
        registerLearnTarget(*bypassButtons[(size_t) i], learnSuffix("bypass", i));
}

// The map is keyed by the control's address, so registering a control again replaces its key. The
// listener also hears the control's children.
void ChannelStrip::registerLearnTarget(juce::Component& component, const juce::String& key)
{
    learnClicker->learnKeys[&component] = key;
    component.addMouseListener(learnClicker.get(), true);
}

// Passes the wheel to the insert or send list under the pointer, and elsewhere to the base class,
// which hands it to the parent.
void ChannelStrip::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // An event this strip passed on and that came back up goes on to the strip area.
    if (wheelReentry || WheelGesture::isHorizontalAround(*this, wheel))
        return juce::Component::mouseWheelMove(e, wheel);
    // The event may come from a child control, so its position is converted to strip coordinates
    // before it is compared with the element areas.
    const auto at = e.getEventRelativeTo(this).getPosition();
    juce::Component* target = nullptr;
    if (elementBounds(insertElement).contains(at))
        target = insertsView.get();
    else if (elementBounds(sendsElement).contains(at))
        target = sendsView.get();
    // A list that does not use the event passes it up to its parents and so back here. The flag
    // breaks that loop, which would otherwise send the event to the list again; it is restored on
    // leaving.
    const juce::ScopedValueSetter<bool> passing(wheelReentry, true);
    if (target != nullptr)
        target->mouseWheelMove(e.getEventRelativeTo(target), wheel);
    else
        juce::Component::mouseWheelMove(e, wheel);
}

// An unknown element gives an empty rectangle, which contains no point and has height 0, so
// callers need no check of their own.
juce::Rectangle<int> ChannelStrip::elementBounds(int element) const noexcept
{
    return element >= 0 && element < numElements ? elementAreas[(size_t) element] : juce::Rectangle<int>();
}

void ChannelStrip::setElementBounds(int element, juce::Rectangle<int> area)
{
    if (element < 0 || element >= numElements)
        return;
    elementAreas[(size_t) element] = area;
}

void ChannelStrip::applyThemeColours()
{
    // The buttons took copies of their colours when they were made, so a theme change has to hand
    // them over again. Keep this list equal to `looks` in `createToggles`.
    const juce::Colour on[] = {Theme::muteRed, Theme::soloYellow, Theme::safeBlue, juce::Colour(0xffe5352bu)};
    for (size_t i = 0; i < toggles.size(); ++i)
    {
        toggles[i]->onColour = on[i];
        toggles[i]->repaint();
    }
    monoMonitorButton->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xff1a1a1eu));
    monoMonitorButton->setColour(juce::TextButton::textColourOnId, Theme::monoOrange);
    monoMonitorButton->setColour(juce::TextButton::textColourOffId, Theme::accentBlue);
    sendLookAndFeelChange();
    repaint();
}

// Finds only the exact control that was registered, not a child of it, and gives an empty string
// for any other. The cast merely matches the map's key type; the control is not changed.
juce::String ChannelStrip::learnKeyOf(const juce::Component& control) const
{
    const auto& keys = learnClicker->learnKeys;
    const auto it = keys.find(const_cast<juce::Component*>(&control));
    return it != keys.end() ? it->second : juce::String();
}
