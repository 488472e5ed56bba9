// What the strip tells screen readers and hover help: spoken titles of its controls, the strip's own
// handler, the menu key, and the help texts of the areas the strip paints itself.
#include "strip/ChannelStrip.h"

#include "app/A11yProxy.h"
#include "app/ArrowSafeComboBox.h"
#include "app/Lang.h"
#include "app/VellHelp.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "platform/AtspiBridge.h"
#include "strip/PresetComboBox.h"
#include "strip/SendLevelKnob.h"
#include "strip/SplitHandle.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"

// Gives the strip its spoken form: titled proxies stand in for areas the strip paints itself, and
// a selectable group handler stands for the strip as a whole. createProxies builds the proxies,
// the meter read-out and the Shift+F10 listener, then calls refreshAccessibleTitles, which writes
// the titles and can run again whenever the name or position changes. Both methods use the fader,
// pan, pickers and knobs without a null check, so those controls must exist first. Most proxy
// presses are posted to the message loop and end in the strip's own methods or in menuHook. Hover
// help is separate and goes only by the mouse position.
ChannelStrip::MenuKey::MenuKey(ChannelStrip& owner) : strip(owner) {}

ChannelStrip::MenuKey::~MenuKey() = default;

bool ChannelStrip::MenuKey::keyPressed(const juce::KeyPress& key, juce::Component*)
{
    // Only Shift+F10 is taken; returning false lets every other key travel on to other listeners
    // and the parent components.
    if (key.getKeyCode() != juce::KeyPress::F10Key || !key.getModifiers().isShiftDown())
        return false;
    if (strip.onShowStripMenu)
        strip.onShowStripMenu(strip.stripMenuAnchor());
    // The key counts as handled even when no menu callback is set, so it does not travel further.
    return true;
}

namespace
{
/** A group that can be selected among several and that has the strip's menu. */
class StripHandler : public juce::AccessibilityHandler
{
public:
    StripHandler(ChannelStrip& s, juce::AccessibilityActions actions)
        : juce::AccessibilityHandler(s, juce::AccessibilityRole::group, std::move(actions)), strip(s)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // The state is built anew at each query, so it follows isSelected() without being stored
        // here. Selectable is added in both cases, which lets a reader tell an unselected strip
        // from something that can't be selected.
        auto state = juce::AccessibilityHandler::getCurrentState().withMultiSelectable();
        return strip.isSelected() ? state.withSelected() : state;
    }

private:
    ChannelStrip& strip;
};

/** The strip's painted meter as a screen reader reads it: a level in dB, read-only. */
class MeterReadout : public juce::Component
{
public:
    explicit MeterReadout(A11y::ValueFns levelFns) : fns(std::move(levelFns))
    {
        // The read-out lies over the painted meter, so clicks have to pass through it to the strip
        // beneath.
        setInterceptsMouseClicks(false, false);
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return A11y::valueHandler(*this, (int) juce::AccessibilityRole::progressBar, fns);
    }

private:
    A11y::ValueFns fns;
};

// Lowest value the meter reports, and the level at or below which its text becomes "-inf".
constexpr double meterFloorDb = -60.0;

juce::String filterValueText(double hz, bool highPass)
{
    // The ends of the range read as "off": a high-pass at 20 Hz or a low-pass at 20000 Hz filters
    // nothing worth naming. The margins catch values that stop just short of the end, so 20.5 is
    // still "off" for the high-pass while 21 is read as a number.
    if (highPass ? hz <= 20.5 : hz >= 19950.0)
        return "off";
    return formatParamNumber(hz, 0) + Lang::tr(" hertz");
}
} // namespace

void ChannelStrip::createProxies()
{
    // Makes one proxy and hands its ownership to the caller, since a parent component doesn't own
    // its children. addChildComponent leaves it invisible, so it stays out of a reader's reach
    // until something calls setVisible. Titles passed as {} are filled in by
    // refreshAccessibleTitles.
    auto proxy = [this](const juce::String& title, const juce::String& description, int role,
                        std::function<void()> onPress = {}, std::function<void()> onShowMenu = {})
    {
        A11y::Proxy::Actions actions;
        actions.role = role;
        actions.onPress = std::move(onPress);
        actions.onShowMenu = std::move(onShowMenu);
        auto p = std::make_unique<A11y::Proxy>(title, description, std::move(actions));
        addChildComponent(*p);
        return p;
    };
    // A screen reader's action runs from the message loop, and only while the strip still exists.
    auto posted = [this](std::function<void(ChannelStrip&)> action)
    {
        // The weak pointer is tested when the message arrives, not when the press happens: a strip
        // deleted in between turns it null and the action is dropped. Both lambdas hold the action
        // by value because they outlive this call.
        return [weak = juce::Component::SafePointer<ChannelStrip>(this), action]
        {
            juce::MessageManager::callAsync(
                [weak, action]
                {
                    if (auto* strip = weak.getComponent())
                        action(*strip);
                });
        };
    };
    auto openMenu = [posted](StripMenu menu, int number)
    {
        // The hook is looked up at the time of the press, so it may be set after the proxies are
        // made. A press has no mouse position, so the menu gets the strip's centre, in the strip's
        // own coordinates.
        return posted(
            [menu, number](ChannelStrip& strip)
            {
                if (strip.menuHook)
                    strip.menuHook(strip, {menu, number}, strip.getLocalBounds().getCentre());
            });
    };
    const int button = (int) juce::AccessibilityRole::button;
    nameProxy =
        proxy(Lang::tr("Channel name"), Lang::tr("Press to rename this channel."),
              (int) juce::AccessibilityRole::staticText,
              posted([](ChannelStrip& strip) { strip.showNameEditor(); }), openMenu(StripMenu::strip, 0));
    nameProxy->setVisible(true);
    iconProxy = proxy({}, {}, button, openMenu(StripMenu::iconPicker, 0), openMenu(StripMenu::icon, 0));
    monoProxy = proxy({}, {}, button, posted([](ChannelStrip& strip) { strip.toggleInputMonoStereo(); }));
    // This one runs at once instead of being posted. It captures the strip directly, which holds
    // as long as the strip owns the proxy.
    peakResetProxy = proxy({}, {}, button, [this] { resetPeakHold(); });
    groupProxy = proxy({}, {}, button, openMenu(StripMenu::group, 0), openMenu(StripMenu::group, 0));
    stackProxy = proxy({}, {}, button,
                       posted(
                           [](ChannelStrip& strip)
                           {
                               // Read at the press through a reference, so a hook set or replaced
                               // later is the one that runs.
                               if (auto& hook = strip.mixerScreen().onToggleStackCollapsed)
                                   hook(strip);
                           }));
    // Whole decibels: a screen reader hears the level change when it moves by one, not on every tick.
    A11y::ValueFns level;
    level.getValue = [this]
    {
        // The louder of the two displayed levels speaks for the whole meter.
        const auto db = juce::jmax(displayedLevel(0), displayedLevel(1));
        // Rounded first, then held within the range: -12.4 gives -12, and -75 gives -60.
        return juce::jlimit(meterFloorDb, 6.0, std::round((double) db));
    };
    level.getText = [this]
    {
        const auto db = juce::jmax(displayedLevel(0), displayedLevel(1));
        // The floor is tested before rounding, so -60 reads "-inf dB" while -59.6 reads "-60 dB".
        return (db <= (float) meterFloorDb ? juce::String("-inf") : juce::String(juce::roundToInt(db))) +
               Lang::tr(" dB");
    };
    level.minimum = meterFloorDb;
    level.maximum = 6.0;
    level.interval = 1.0;
    meterProxy = std::make_unique<MeterReadout>(std::move(level));
    addChildComponent(*meterProxy);
    // The index k is also the section number sent to the menu, and refreshAccessibleTitles uses
    // the same index to pick the spoken name.
    for (int k = 0; k < (int) sectionHeaders.size(); ++k)
        sectionHeaders[(size_t) k] =
            proxy({}, {}, button, openMenu(StripMenu::section, k), openMenu(StripMenu::section, k));

    // The inputs' pickers and the pan control are placed by the layout and shown where they belong.
    for (juce::Component* c : {(juce::Component*) outputPicker.get(), (juce::Component*) pan.get()})
        addChildComponent(*c);

    fader->setTextValueSuffix(Lang::tr(" dB"));
    for (auto* knob : {hpfKnob.get(), lpfKnob.get()})
    {
        // Captured by value below, because the knob keeps the function after this loop has ended.
        const bool high = knob == hpfKnob.get();
        knob->textFromValueFunction = [high](double hz) { return filterValueText(hz, high); };
    }
    for (juce::Component* c :
         {(juce::Component*) fader.get(), (juce::Component*) hpfKnob.get(), (juce::Component*) lpfKnob.get()})
    {
        // The keyboard can reach these three controls, but a mouse click on them leaves the focus
        // where it was.
        c->setWantsKeyboardFocus(true);
        c->setMouseClickGrabsKeyboardFocus(false);
    }

    // A screen reader walks the strip as one group, its controls top to bottom and left to right.
    setFocusContainerType(FocusContainerType::focusContainer);
    // addKeyListener keeps only a raw pointer, so the strip holds the listener in a member.
    menuKey = std::make_unique<MenuKey>(*this);
    addKeyListener(menuKey.get());
    // Has to come last: it uses meterProxy unchecked and gives the untitled proxies their names.
    refreshAccessibleTitles();
}

void ChannelStrip::setStackDescription(const juce::String& text)
{
    // Compares with the component's actual description as well as the cached text, so one changed
    // elsewhere is put right, while a repeated call with the same text sets nothing.
    if (text != cachedStackDescription || getDescription() != text)
    {
        cachedStackDescription = text;
        setDescription(text);
    }
    // Before createProxies has run there is no proxy; the description above is still set.
    if (stackProxy == nullptr)
        return;
    stackProxy->setVisible(stackHead);
    stackProxy->setBounds(nameProxy->getBounds());
    // The title names what a press will do, not the present state: a collapsed stack says "expand
    // stack".
    stackProxy->setTitle(getName() + Lang::tr(stackCollapsed ? " expand stack" : " collapse stack"));
    stackProxy->setDescription(text + Lang::tr(stackCollapsed
                                                   ? ". Press to show the channels of this stack."
                                                   : ". Press to hide the channels of this stack."));
}

juce::Rectangle<int> ChannelStrip::stripMenuAnchor() const
{
    // The anchor is the bottom 24 pixels of the strip in screen coordinates. A strip from y 100 to
    // 700 gives 676 to 700; one less than 24 high gives its whole area.
    const auto screen = getScreenBounds();
    return screen.withTop(screen.getBottom() - juce::jmin(screen.getHeight(), 24));
}

std::unique_ptr<juce::AccessibilityHandler> ChannelStrip::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    // A reader's menu action takes the same callback and anchor as Shift+F10, so both open the
    // menu at the same place.
    actions.addAction(juce::AccessibilityActionType::showMenu,
                      [this]
                      {
                          if (onShowStripMenu)
                              onShowStripMenu(stripMenuAnchor());
                      });
    return std::make_unique<StripHandler>(*this, std::move(actions));
}

void ChannelStrip::refreshAccessibleTitles()
{
    const auto& n = name;
    auto title = Lang::tr("Channel ") + n;
    // The position is spoken only when the count is known: "Channel Bass, 3 of 12", otherwise just
    // "Channel Bass".
    if (stripCount > 0)
        title << ", " << stripPosition << " of " << stripCount;
    setTitle(title);

    // The order must match the section numbers createProxies passes to the menus. If two entries
    // were swapped, a header would announce one section and open the menu of another.
    static constexpr const char* sections[] = {"Fader",  "Pan",   "Output", "Sends",
                                               "Insert", "Input", "Filter"};
    for (int k = 0; k < 7; ++k)
        if (auto& header = sectionHeaders[(size_t) k])
        {
            header->setTitle(Lang::tr(sections[k]) + Lang::tr(" menu, ") + n);
            header->setDescription(Lang::tr(
                "Press to open the menu: Reset, Copy and Paste of this section. It acts on the selected "
                "channels."));
        }

    fader->setTitle(n + Lang::tr(" fader"));
    pan->setTitle(n + Lang::tr(" pan"));
    refreshToggleTitles();
    inputPicker->setTitle(n + Lang::tr(" input"));
    appCaptureButton->setTitle(Lang::tr("Add application to input ") + n);
    inputGain->setTitle(n + Lang::tr(" input gain"));
    phase->setTitle(Lang::tr("Invert phase ") + n);
    midiPortPicker->setTitle(n + Lang::tr(" MIDI port"));
    midiChannelPicker->setTitle(n + Lang::tr(" MIDI channel"));
    hpfKnob->setTitle(n + Lang::tr(" high-pass filter"));
    lpfKnob->setTitle(n + Lang::tr(" low-pass filter"));
    for (int i = 0; i < numInsertSlots; ++i)
    {
        // Slots are spoken from 1 and stored from 0, so index 0 is "insert 1".
        const juce::String k(i + 1);
        insertBoxes[(size_t) i]->setTitle(n + Lang::tr(" insert ") + k);
        bypassButtons[(size_t) i]->setTitle(Lang::tr("Bypass insert ") + k + " " + n);
    }
    for (int i = 0; i < numSendSlots; ++i)
    {
        const juce::String k(i + 1);
        sendBoxes[(size_t) i]->setTitle(n + Lang::tr(" send ") + k + Lang::tr(" destination"));
        sendKnobs[(size_t) i]->setTitle(n + Lang::tr(" send ") + k + Lang::tr(" level"));
        sendMuteButtons[(size_t) i]->setTitle(Lang::tr("Mute send ") + k + " " + n);
    }
    outputPicker->setTitle(n + Lang::tr(" output"));
    // The dividers keep their own names and say which channel's strip they divide, as the section
    // menus do.
    if (splitHandle != nullptr)
        splitHandle->setTitle(splitHandle->baseTitle() + ", " + n);
    // Built from baseTitle() and not from the current title, so a second refresh replaces the
    // channel name instead of appending another.
    for (auto& handle : resizeHandles)
        if (handle != nullptr)
            handle->setTitle(handle->baseTitle() + ", " + n);
    valueBox->setTitle(n + Lang::tr(" fader value"));
    meterProxy->setTitle(n + Lang::tr(" level"));
    // The read-outs and the preset row are made after the proxies.
    if (peakLabel != nullptr)
        peakLabel->setTitle(n + Lang::tr(" peak level"));
    if (latencyLabel != nullptr)
        latencyLabel->setTitle(n + Lang::tr(" latency"));
    if (presetPicker != nullptr)
        presetPicker->setTitle(n + Lang::tr(" preset"));
    if (presetPrev != nullptr && presetNext != nullptr)
    {
        presetPrev->setTitle(Lang::tr("Previous preset ") + n);
        presetNext->setTitle(Lang::tr("Next preset ") + n);
    }

    // One row for each proxy that may be null, with its suffix and description kept untranslated
    // until the loop below passes them through Lang::tr.
    struct Optional
    {
        juce::Component* control;
        const char* suffix;
        const char* description;
    };
    const Optional optional[] = {
        {nameProxy.get(), " channel name", "Press to rename this channel."},
        {iconProxy.get(), " channel icon",
         "Press to choose another icon for this channel. Its menu: Copy, Paste or Delete Icon."},
        {monoProxy.get(), " mono or stereo",
         "Press to switch the input of this channel between mono and stereo."},
        {peakResetProxy.get(), " reset peak", "Press to reset the peak number and the clip marker."},
        {groupProxy.get(), " channel group", "Press to open the menu of this channel's group."}};
    for (const auto& o : optional)
        if (o.control != nullptr)
        {
            o.control->setTitle(n + Lang::tr(o.suffix));
            o.control->setDescription(Lang::tr(o.description));
        }
    // The framework's controls tell no one of a title set anew: a screen reader hears the new names now.
    AtspiBridge::tellChanged(*this);
}

juce::String ChannelStrip::getTooltip()
{
    // The position is taken afresh at each call and is relative to the strip, as tooltipAt
    // expects.
    return tooltipAt(getMouseXYRelative());
}

juce::String ChannelStrip::tooltipAt(juce::Point<int> p) const
{
    // An area without width or height holds no point, so a part that isn't laid out gives no help.
    auto holds = [p](juce::Rectangle<int> r)
    { return r.getWidth() > 0 && r.getHeight() > 0 && r.contains(p); };
    // The first area that holds the point wins, so the order decides wherever two areas overlap:
    // the badge goes before the icon, the name row and the meter.
    if (holds(monoBadge))
        return VellHelp::text("h.s.mono");
    if (holds(sectionRect(8)))
        return VellHelp::text("h.s.icon");
    if (holds(nameRow))
        return VellHelp::text("h.s.name");
    if (holds(meterColumn))
        return VellHelp::text("h.s.meter");
    // An empty string means no tooltip is shown.
    return {};
}
