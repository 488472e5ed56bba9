// The strip's context menus: fader, sections with their settings clipboard, learn, meter source, the
// strip menu, the channel colour and the renaming of ports.
#include "strip/ChannelStrip.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "setup/FaderMidi.h"
#include "setup/LearnOutline.h"
#include "strip/ChangeForwarder.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripListeners.h"
#include "strip/StripMeter.h"

#include <algorithm>

namespace
{
// Several item groups share one menu and answer with one number, so each group starts at its own
// base. In the fader menu 1 to 3 are its own items, learn items start at 10, section items at 200,
// and the channel items use 9901 to 9906.
constexpr int faderLearnBase = 10, faderSectionBase = 200, sectionItemsBase = 50, stripViewBase = 900;
// The same number as stripViewBase, which does no harm because the two are used in different
// menus: this one in the solo learn menu, the other in the strip menu.
constexpr int soloSafeItem = 900;

// Ties a menu section to the element number used for hiding, sizing and moving it, and to the
// settings properties that make it up. The keys must match the property names settingsToVar
// writes, since sectionPart skips a key it can't find.
struct MenuSection
{
    const char* name;
    int element;
    std::initializer_list<const char*> keys;
};

// The position in this table is the section index that the menus and the section clipboard use,
// and it differs from the element number: Insert is index 4 but element 3. resetSection tests for
// index 1 as Pan, so reordering the rows means changing that test too.
const MenuSection menuSections[ChannelStrip::numMenuSections] = {
    {"Fader", 9, {"fader", "faderMin"}},
    {"Pan", 7, {"panValue", "panWidth", "panMode"}},
    {"Output", 6, {"outputId", "outputExtra"}},
    {"Sends", 4, {"sendId", "sendLevel", "sendPre", "sendMuted"}},
    {"Insert",
     3,
     {"insertId", "insertBypassed", "insertParams", "insertNp", "insertPluginName", "insertPresetName",
      "insertPluginState", "insertKeys"}},
    {"Input",
     0,
     {"inputId", "extraAppHashes", "extraInputIds", "appMono", "inputGain", "midiPort", "midiChannel",
      "phase"}},
    {"Filter", 2, {"hpf", "lpf", "hpfSc", "lpfSc"}},
};

bool validSection(int index) noexcept
{
    return index >= 0 && index < ChannelStrip::numMenuSections;
}

void speak(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}

/** Shows a strip menu asynchronously with touch-sized rows; the answer reaches the strip only while it
    exists. An empty area opens the menu at the pop-up point. */
void showForStrip(ChannelStrip& strip, juce::PopupMenu menu, juce::Rectangle<int> area,
                  std::function<void(ChannelStrip&, int)> answer)
{
    if (area.getWidth() < 1 || area.getHeight() < 1)
    {
        const auto point = A11y::popupPoint().roundToInt();
        area = {point.x, point.y, 1, 1};
    }
    // The menu returns at once and the answer comes later, when the strip may be gone. A menu
    // closed without a choice answers 0, so the result handlers must ignore zero.
    juce::Component::SafePointer<ChannelStrip> weak(&strip);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetScreenArea(area).withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak, answer = std::move(answer)](int result)
                       {
                           if (auto* s = weak.getComponent())
                               answer(*s, result);
                       });
}

/** The settings object of one section's keys, taken from a written settings var. */
juce::var sectionPart(const juce::var& written, int index)
{
    // The returned var takes over this reference-counted object. Keys missing from the written
    // settings are left out instead of being stored as void, so the part says nothing about them.
    auto* part = new juce::DynamicObject();
    for (const auto& key : ChannelStrip::sectionKeys(index))
        if (written.hasProperty(key))
            part->setProperty(key, written.getProperty(juce::Identifier(key), {}));
    return juce::var(part);
}

void refreshAfterSectionChange(MixerStrips& mixer)
{
    // A reset or paste can change inserts, sends or routing on several channels at once, so these
    // calls take the whole mixer instead of one strip.
    ChannelStrip::updateVisibleInsertSlots(mixer);
    ChannelStrip::updateVisibleSendSlots(mixer);
    ChannelStrip::refreshRoutingListsIfChanged(mixer);
}

juce::String shownPortName(const IoNames& names, int kind, int number)
{
    // A name given by the user wins; the port's standard name shows only while there is none.
    const auto own = names.customName(kind, number);
    return own.isNotEmpty() ? own : names.portName(kind, number);
}

/** The colour selector of one strip: each change goes to the strip while it exists. */
class ChannelColourSelector : public juce::ColourSelector
{
public:
    explicit ChannelColourSelector(ChannelStrip& owner)
        : juce::ColourSelector(juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                               juce::ColourSelector::showColourspace),
          forwarder(
              [this, strip = juce::Component::SafePointer<ChannelStrip>(&owner)]
              {
                  // Alpha is forced to full here and in the starting colour, so a channel never
                  // gets a translucent colour from this selector.
                  if (auto* s = strip.getComponent())
                      s->colourPicked(getCurrentColour().withAlpha(1.0f));
              })
    {
        setName("Channel Colour");
        setColour(juce::ColourSelector::backgroundColourId, Theme::topbarBg);
        // The starting colour is set silently and before the listener is added, so that merely
        // opening the selector doesn't write a colour back to the channels.
        setCurrentColour(owner.getColour().withAlpha(1.0f), juce::dontSendNotification);
        setSize(300, 300);
        addChangeListener(&forwarder);
    }
    // The base sends what is pending when it goes, after this member is gone.
    ~ChannelColourSelector() override { removeChangeListener(&forwarder); }

private:
    ChangeForwarder forwarder;
};
} // namespace

// Dispatch ---------------------------------------------------------------------------------------------

void ChannelStrip::openContextMenu(ChannelStrip& strip, MenuChoice choice, juce::Point<int>)
{
    // The click position isn't used: the menus opened here with an empty area take their place
    // from the pop-up point in showForStrip. The number in the choice is a section index for
    // section menus and an element number for element menus.
    switch (choice.menu)
    {
        case StripMenu::strip:
            strip.showStripMenu({});
            break;
        case StripMenu::group:
            strip.showGroupMenu();
            break;
        case StripMenu::meter:
            strip.showMeterMenu();
            break;
        case StripMenu::section:
            strip.showSectionMenu(choice.number);
            break;
        case StripMenu::element:
            strip.showElementMenu(choice.number);
            break;
        case StripMenu::fader:
            strip.showFaderMenu();
            break;
        case StripMenu::icon:
            strip.showIconMenu();
            break;
        case StripMenu::iconPicker:
            strip.showIconPicker();
            break;
    }
}

std::vector<ChannelStrip*> ChannelStrip::menuTargets() const
{
    // The whole selection counts only when this strip is part of it. With three other strips
    // selected, a call on an unselected strip yields that strip alone. The cast is needed because
    // the list holds non-const pointers while this method is const.
    if (selected && mixer.selectedStrips().size() > 1)
        return mixer.selectedStrips();
    return {const_cast<ChannelStrip*>(this)};
}

// Fader menu -------------------------------------------------------------------------------------------

void ChannelStrip::setFaderOnTargets(double db)
{
    const auto [type, number] = viewedChannel();
    mixer.model().spreadFaderLevel(type, number, db);
}

juce::PopupMenu ChannelStrip::faderMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Fader"));
    menu.addItem(1, Lang::tr("Reset to 0 dB"));
    menu.addSeparator();
    menu.addItem(2, Lang::tr("Copy Value"));
    // Greyed until a value has been copied; faderMenuResult tests the same flag again before
    // pasting.
    menu.addItem(3, Lang::tr("Paste Value"), mixer.model().faderValueClipboard().hasValue);
    menu.addSeparator();
    FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId("fader"), faderLearnBase);
    addSectionItems(mixer, menu, faderElement, faderSectionBase);
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::showFaderMenu()
{
    showForStrip(*this, faderMenu(), {}, [](ChannelStrip& s, int result) { s.faderMenuResult(result); });
}

void ChannelStrip::faderMenuResult(int result)
{
    // The shared item groups are tried first, and a handled result must return at once. Delete
    // Channel, for instance, may destroy this strip inside handleChannelMenuItems, so no member
    // may be touched afterwards.
    if (result <= 0 || handleChannelMenuItems(result) ||
        handleSectionItems(mixer, result, faderElement, faderSectionBase))
        return;
    auto& clipboard = mixer.model().faderValueClipboard();
    // The strip's own items return instead of breaking, because whatever leaves this switch is
    // passed on to the learn handler below.
    switch (result)
    {
        case 1:
            setFaderOnTargets(0.0);
            return;
        case 2:
            clipboard.db = faderLevel;
            clipboard.hasValue = true;
            return;
        case 3:
            if (clipboard.hasValue)
                setFaderOnTargets(clipboard.db);
            return;
        default:
            break;
    }
    // Learning goes on after this method has returned, so the callback reaches the strip through a
    // safe pointer and does nothing once it is deleted.
    juce::Component::SafePointer<ChannelStrip> weak(this);
    FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId("fader"), result, faderLearnBase,
                                     [weak](bool learning)
                                     {
                                         if (auto* s = weak.getComponent())
                                         {
                                             s->learnHighlight = learning;
                                             s->repaint();
                                             // The value box reads "CC?" while the fader waits.
                                             if (s->valueBox != nullptr)
                                             {
                                                 s->valueBox->learnWaiting = learning;
                                                 s->valueBox->repaint();
                                             }
                                         }
                                     });
}

// Section menus ------------------------------------------------------------------------------------------

juce::String ChannelStrip::sectionName(int index)
{
    return validSection(index) ? juce::String(menuSections[index].name) : juce::String();
}

int ChannelStrip::sectionElementId(int index)
{
    // The -1 for an unknown index is safe to pass on: addSectionItems adds nothing for a negative
    // element and handleSectionItems handles nothing.
    return validSection(index) ? menuSections[index].element : -1;
}

juce::StringArray ChannelStrip::sectionKeys(int index)
{
    juce::StringArray keys;
    if (validSection(index))
        for (const auto* key : menuSections[index].keys)
            keys.add(key);
    return keys;
}

juce::PopupMenu ChannelStrip::sectionMenu(int index) const
{
    juce::PopupMenu menu;
    if (!validSection(index))
        return menu;
    const auto name = sectionName(index);
    // The name goes in after translation: it is the section's own title in every language.
    auto item = [&name](const char* text) { return Lang::tr(text).replace("{}", name); };
    const auto& clipboard = mixer.model().sectionClipboard();
    menu.addSectionHeader(name);
    menu.addItem(1, item("Reset {} Settings"));
    menu.addSeparator();
    menu.addItem(2, item("Copy {} Settings"));
    // Settings can go back only into the section they came from: after copying Pan, index 1, Paste
    // stays grey in the Filter menu, index 6. The object test covers a clipboard that was never
    // filled.
    menu.addItem(3, item("Paste {} Settings"), clipboard.index == index && clipboard.settings.isObject());
    addSectionItems(mixer, menu, sectionElementId(index), sectionItemsBase);
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::showSectionMenu(int index)
{
    if (!validSection(index))
        return;
    // An unselected strip becomes the only selected one before the menu opens, so that the channel
    // items, which act on the selection, hit the strip the user clicked. A strip already selected
    // keeps the others selected with it.
    if (!selected)
    {
        mixer.model().deselectAll();
        setSelected(true);
        mixer.selectionAnchor() = this;
    }
    showForStrip(*this, sectionMenu(index), {},
                 [index](ChannelStrip& s, int result) { s.sectionMenuResult(index, result); });
}

void ChannelStrip::sectionMenuResult(int index, int result)
{
    // Shared items are taken out first. In the Pan menu, result 51 is base 50 plus 1, which resets
    // the size of element 7, while results 1 to 3 fall through to reset, copy and paste.
    if (result <= 0 || !validSection(index) || handleChannelMenuItems(result) ||
        handleSectionItems(mixer, result, sectionElementId(index), sectionItemsBase))
        return;
    if (result == 1)
        resetSection(index);
    else if (result == 2)
        copySection(index);
    else if (result == 3)
        pasteSection(index);
}

void ChannelStrip::resetSection(int index)
{
    if (!validSection(index))
        return;
    // The model's records are laid over, so a hosted plug-in's state as it is now is read in first.
    for (auto* t : menuTargets())
        mixer.model().readPluginStates(t->viewedChannel().first, t->viewedChannel().second);
    const auto [type, number] = viewedChannel();
    // The model gets a function rather than one finished part because defaults depend on the
    // channel type, and a selection can mix types. Each call builds the defaults for the type it
    // is given and cuts them down to this section's keys.
    mixer.model().laySectionPart(type, number,
                                 [index](int channelType)
                                 {
                                     auto defaults = defaultSettings((ChannelType) channelType);
                                     // A master's own output is the hardware, never a master.
                                     if (channelType == (int) ChannelType::master)
                                         defaults.outputId = IoRouting::outputPairId(1);
                                     auto part = sectionPart(settingsToVar(defaults), index);
                                     // A reset centres the pan but keeps the way it pans.
                                     if (index == 1)
                                         part.getDynamicObject()->removeProperty("panMode");
                                     return part;
                                 });
    // Runs after the model has taken the new settings, since the slots and routing lists are
    // brought up to date from them.
    refreshAfterSectionChange(mixer);
    speak(*this, sectionName(index) + Lang::tr(" reset"));
}

void ChannelStrip::copySection(int index)
{
    if (!validSection(index))
        return;
    juce::var written;
    {
        // Complete plug-in states are wanted only for this copy. The setter turns the flag on for
        // both the capture and the writing, then puts the earlier value back at the end of the
        // block.
        const juce::ScopedValueSetter<bool> fullStates(mixer.model().capture().fullState, true);
        written = settingsToVar(captureSettings());
    }
    // The index is stored with the part so that a paste can tell which section it belongs to.
    mixer.model().sectionClipboard() = {index, sectionPart(written, index)};
    speak(*this, sectionName(index) + Lang::tr(" copied"));
}

void ChannelStrip::pasteSection(int index)
{
    const auto& clipboard = mixer.model().sectionClipboard();
    // Repeats the test that greys the menu item, so a direct call, or a clipboard that changed
    // while the menu was open, pastes nothing.
    if (!validSection(index) || clipboard.index != index || !clipboard.settings.isObject())
        return;
    // The model's records are laid over, so a hosted plug-in's state as it is now is read in first.
    for (auto* t : menuTargets())
        mixer.model().readPluginStates(t->viewedChannel().first, t->viewedChannel().second);
    const auto [type, number] = viewedChannel();
    mixer.model().pasteSectionClipboard(type, number);
    refreshAfterSectionChange(mixer);
    speak(*this, sectionName(index) + Lang::tr(" pasted"));
}

// Learn menus ------------------------------------------------------------------------------------------

juce::PopupMenu ChannelStrip::learnMenu(const juce::String& suffix) const
{
    juce::PopupMenu menu;
    // Only the solo button's menu has the extra Solo Safe item. Its tick comes from the model's
    // shown values, the same source learnMenuResult reads when it flips the state.
    if (suffix == SwitchKeys::solo)
    {
        menu.addItem(soloSafeItem, Lang::tr("Solo Safe"), true, mixer.model().shownValues(*this).basics.safe);
        menu.addSeparator();
    }
    menu.addSectionHeader(Lang::tr("MIDI"));
    FaderMidi::addLearnItems(mixer.commands(), menu, learnTargetId(suffix), 1);
    return menu;
}

void ChannelStrip::showLearnMenu(const juce::String& key)
{
    // The two filter keys have a menu of their own, opened with 0 for hpf and 1 for lpf; the other
    // keys get the general learn menu.
    if (key == "hpf" || key == "lpf")
        return showFilterScMenu(key == "lpf" ? 1 : 0);
    showForStrip(*this, learnMenu(key), {},
                 [key](ChannelStrip& s, int result) { s.learnMenuResult(key, result); });
}

void ChannelStrip::learnMenuResult(const juce::String& suffix, int result)
{
    if (result == soloSafeItem && suffix == SwitchKeys::solo)
    {
        auto& safe = toggle(Toggle::safe);
        // The new state is the opposite of what the model shows, not of what the button shows.
        const bool on = !mixer.model().shownValues(*this).basics.safe;
        // The button is set silently and its click handler is then called by hand, so the change
        // takes the same path as a real click and runs once.
        safe.setToggleState(on, juce::dontSendNotification);
        if (safe.onClick)
            safe.onClick();
        speak(*this, Lang::tr("Solo Safe") + Lang::tr(on ? " on" : " off"));
        return;
    }
    // The control the menu was opened on shows that it waits.
    juce::Component* control = nullptr;
    // Finds the control registered under this key. When there is none, an empty function goes to
    // the learn handler and no outline is drawn.
    for (const auto& [component, key] : learnClicker->learnKeys)
        if (key == suffix)
            control = component;
    FaderMidi::handleLearnMenuResult(mixer.commands(), learnTargetId(suffix), result, 1,
                                     control != nullptr ? FaderMidi::learnOutlineFor(*control)
                                                        : std::function<void(bool)>());
}

// Meter source -------------------------------------------------------------------------------------------

juce::PopupMenu ChannelStrip::meterMenu(MeterScope scope) const
{
    // Indexed by the scope's numeric value, as is the list of spoken scopes in
    // applyMeterSourceChoice, so both must keep the order of MeterScope.
    static constexpr const char* headers[] = {"Meter Source", "Meter Source (selected channels)",
                                              "Meter Source (all channels)"};
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr(headers[(int) scope]));
    // Item numbers are the meter source plus one, because 0 is what a dismissed menu answers. Pre
    // Fader is source 1 and item 2, and meterMenuResult subtracts the one again.
    menu.addItem(1, Lang::tr("Input"), true, meterSource == 0);
    menu.addItem(2, Lang::tr("Pre Fader"), true, meterSource == 1);
    menu.addItem(3, Lang::tr("Post Fader"), true, meterSource == 2);
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::showMeterMenu()
{
    const auto [type, number] = viewedChannel();
    // Alt wins over everything and means all channels; otherwise the scope is the model's spread
    // targets if there are any, else this strip. It is settled before the menu opens and travels
    // with the answer, so letting go of Alt can't make the result differ from the header.
    const auto scope = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown() ? MeterScope::all
                       : !mixer.model().spreadTargets(type, number).empty()          ? MeterScope::targets
                                                                                     : MeterScope::strip;
    showForStrip(*this, meterMenu(scope), {},
                 [scope](ChannelStrip& s, int result) { s.meterMenuResult(result, scope); });
}

void ChannelStrip::meterMenuResult(int result, MeterScope scope)
{
    if (result <= 0 || handleChannelMenuItems(result))
        return;
    if (result >= 1 && result <= 3)
        applyMeterSourceChoice(result - 1, scope);
}

void ChannelStrip::applyMeterSourceChoice(int source, MeterScope scope)
{
    // This strip is set first in every scope. The model then spreads the source for the targets,
    // while the widest scope walks through the strips directly.
    setMeterSource(source);
    if (scope == MeterScope::targets)
    {
        const auto [type, number] = viewedChannel();
        mixer.model().spreadMeterSource(type, number, source);
    }
    else if (scope == MeterScope::all)
    {
        for (auto* s : mixerStrips())
            s->setMeterSource(source);
    }
    static constexpr const char* sources[] = {"input", "pre fader", "post fader"};
    static constexpr const char* scopes[] = {"", ", selected channels", ", all channels"};
    const auto where = scope == MeterScope::strip ? juce::String() : Lang::tr(scopes[(int) scope]);
    // The limit only protects the lookup of the spoken word, for a call with a source outside 0 to
    // 2.
    speak(*this, Lang::tr("Meter source ") + Lang::tr(sources[juce::jlimit(0, 2, source)]) + where);
}

// Strip menu ---------------------------------------------------------------------------------------------

juce::PopupMenu ChannelStrip::stripMenu() const
{
    juce::PopupMenu menu;
    // The numbers are identities, not positions: stripMenuResult matches them one by one, and the
    // rows can be rearranged freely. A new item needs a number not used here or in
    // addOrganisationItems, and below stripViewBase, where the element items begin.
    menu.addItem(14, Lang::tr("Reset All Section Sizes"), mixer.model().anySectionSizeChanged());
    menu.addSeparator();
    menu.addItem(1, Lang::tr("Add Channel"));
    menu.addItem(2, Lang::tr("Delete"));
    menu.addItem(7, Lang::tr("Duplicate"));
    menu.addItem(3, Lang::tr("Copy"));
    menu.addItem(4, Lang::tr("Paste"), mixer.model().channelClipboard().filled);
    menu.addSeparator();
    menu.addItem(5, Lang::tr("Rename"));
    menu.addItem(6, Lang::tr("Color"));
    menu.addSeparator();
    addOrganisationItems(menu);
    addElementMenuItems(mixer, menu, stripViewBase);
    menu.addSeparator();
    menu.addItem(15, Lang::tr("Reset Channel"));
    return menu;
}

void ChannelStrip::addOrganisationItems(juce::PopupMenu& menu) const
{
    const auto& chosen = mixer.selectedStrips();
    // Stacking needs at least two selected strips that can be summed. One audio strip and one
    // master make a count of 1, so the item stays grey.
    const auto summable = std::count_if(chosen.begin(), chosen.end(),
                                        [](const ChannelStrip* s)
                                        {
                                            const auto t = s->getType();
                                            return t == ChannelType::audio || t == ChannelType::instrument ||
                                                   t == ChannelType::aux;
                                        });
    // One strip other than a master in the selection is enough for the folder and VCA items.
    const bool anyFollower =
        std::any_of(chosen.begin(), chosen.end(),
                    [](const ChannelStrip* s) { return s->getType() != ChannelType::master; });
    // An empty hook greys its item as well, here and in the items below, so that nothing is
    // offered that has no one to carry it out.
    menu.addItem(8, Lang::tr("Sum Selected Channels (Stack)"), onSumSelected && summable >= 2);
    if (stackHead)
    {
        menu.addItem(9, Lang::tr(stackCollapsed ? "Expand Stack" : "Collapse Stack"),
                     (bool) mixer.onToggleStackCollapsed);
        menu.addItem(10, Lang::tr("Remove Stack"), (bool) onRemoveStack);
    }
    menu.addItem(11, Lang::tr("Put in Folder"), onMakeFolder && anyFollower);
    menu.addItem(17, Lang::tr("Make VCA"), onMakeVca && anyFollower);
    if (vcaHead)
    {
        // A folder and a VCA share the same flags and hooks and differ only in wording. The text
        // is joined before it is translated, so the language table is asked for whole phrases such
        // as "Collapse Folder".
        const juce::String kind = vcaFolder ? "Folder" : "VCA";
        menu.addItem(16, Lang::tr((vcaCollapsed ? "Expand " : "Collapse ") + kind),
                     (bool) mixer.onToggleVcaCollapsed);
        menu.addItem(13, Lang::tr("Remove " + kind), (bool) onRemoveVca);
    }
    // This row is present on every strip; folderOf only picks the wording, while vcaOf decides
    // whether it can be chosen, with 0 meaning that the strip follows nothing.
    menu.addItem(12, Lang::tr(folderOf() != nullptr ? "Remove from Folder" : "Remove from VCA"),
                 onLeaveFolderOrVca && vcaOf != 0);
}

void ChannelStrip::showStripMenu(juce::Rectangle<int> area)
{
    if (!selected)
    {
        mixer.model().deselectAll();
        setSelected(true);
        mixer.selectionAnchor() = this;
    }
    showForStrip(*this, stripMenu(), area, [](ChannelStrip& s, int result) { s.stripMenuResult(result); });
}

void ChannelStrip::stripMenuResult(int result)
{
    // Element items, numbered from 900, are tried first; the rest are the strip's own numbers in
    // the switch.
    if (result <= 0 || handleElementMenuResult(mixer, result, stripViewBase))
        return;
    // Add, Delete and Duplicate are enabled without looking at their hooks, so an empty one has to
    // be caught here; calling an empty std::function would throw.
    auto run = [](const std::function<void()>& hook)
    {
        if (hook)
            hook();
    };
    switch (result)
    {
        case 14:
            mixer.model().resetAllSectionSizes();
            break;
        case 1:
            run(onAddChannel);
            break;
        case 2:
            run(onDeleteChannel);
            break;
        case 7:
            run(onDuplicateChannel);
            break;
        case 3:
            showCopyPartsDialog();
            break;
        case 4:
            pasteToSelection(mixer);
            break;
        case 5:
            showNameEditor();
            break;
        case 6:
            showColourPicker();
            break;
        case 15:
            resetChannels();
            break;
        case 8:
            run(onSumSelected);
            break;
        case 10:
            run(onRemoveStack);
            break;
        case 11:
            run(onMakeFolder);
            break;
        case 12:
            run(onLeaveFolderOrVca);
            break;
        case 13:
            run(onRemoveVca);
            break;
        case 17:
            run(onMakeVca);
            break;
        case 9:
        case 16:
            // These two hooks belong to the mixer, not to the strip, so they have to be told which
            // strip is the head being opened or closed.
            if (auto& toggle = result == 9 ? mixer.onToggleStackCollapsed : mixer.onToggleVcaCollapsed)
                toggle(*this);
            break;
        default:
            break;
    }
}

// Channel colour -----------------------------------------------------------------------------------------

void ChannelStrip::showColourPicker()
{
    const auto bounds = getScreenBounds();
    // The call-out points at the bottom 24 pixels of the strip rather than its middle. A strip
    // from 100 to 700 gives an area from 676 to 700; one shorter than 24 is used whole.
    const auto foot = bounds.withTop(bounds.getBottom() - juce::jmin(bounds.getHeight(), 24));
    juce::CallOutBox::launchAsynchronously(std::make_unique<ChannelColourSelector>(*this), foot, nullptr);
}

void ChannelStrip::colourPicked(juce::Colour picked)
{
    const auto [type, number] = viewedChannel();
    // The model colours the selection or just this channel, as selectionOrChannel decides, and the
    // colour is stored as a plain ARGB number.
    mixer.model().setChannelsColour(mixer.model().selectionOrChannel(type, number), picked.getARGB());
    // Output strips and stack members draw their owner's colour.
    if (instrumentOutputStrips <= 0 && !stackHead)
        return;
    // Only strips that borrow this one's colour are repainted: for an instrument those carrying
    // its number as their owner, for a stack head those with the same stack number.
    for (auto* s : mixerStrips())
        if (s != this && ((getType() == ChannelType::instrument && s->outputsOfInstrument == getNumber()) ||
                          (stackHead && s->stackOf == stackOf)))
            s->repaint();
}

// Port names ---------------------------------------------------------------------------------------------

void ChannelStrip::showRenameForPickerId(bool isOutput, int routingId, std::function<void()> done)
{
    int n = 0;
    const auto port = isOutput ? IoRouting::portOf(IoRouting::decodeDestination(routingId, n))
                               : IoRouting::portOf(IoRouting::decodeSource(routingId, n));
    // Decoding fills n with the port's number. A choice without a renamable port opens no menu,
    // and done is not called in that case.
    if (port == IoNames::noPort || n < 1)
        return;
    juce::Component::SafePointer<ChannelStrip> weak(this);
    showIoRenameMenu(port, n,
                     [weak, done = std::move(done)]
                     {
                         // The pending rebuild is carried out before done runs, so the caller
                         // doesn't continue with strips that are still waiting for it. If the
                         // strip is gone, done runs all the same.
                         if (auto* s = weak.getComponent())
                             s->flushPendingRebuild();
                         if (done)
                             done();
                     });
}

juce::PopupMenu ChannelStrip::ioRenameMenu(int portKind, int number) const
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Rename \"") + shownPortName(ioNames(), portKind, number) + "\"");
    menu.addItem(2, Lang::tr("Reset name"), ioNames().customName(portKind, number).isNotEmpty());
    return menu;
}

void ChannelStrip::showIoRenameMenu(int portKind, int number, std::function<void()> done)
{
    // Closing this menu without a choice never calls done. Rename passes it on to the dialog, and
    // Reset calls it straight after the name is cleared.
    showForStrip(*this, ioRenameMenu(portKind, number), {},
                 [portKind, number, done = std::move(done)](ChannelStrip& s, int result)
                 {
                     if (result == 1)
                     {
                         s.showIoRenameDialog(portKind, number, done);
                     }
                     else if (result == 2)
                     {
                         // An empty name is how a port returns to its default, both here and when
                         // the dialog's field is left empty.
                         s.ioNames().rename(portKind, number, {});
                         if (done)
                             done();
                     }
                 });
}

void ChannelStrip::showIoRenameDialog(int portKind, int number, std::function<void()> done)
{
    const auto message = Lang::tr("Name for \"") + shownPortName(ioNames(), portKind, number) +
                         Lang::tr("\" (empty = default):");
    auto* window =
        new juce::AlertWindow(Lang::tr("Rename Port"), message, juce::MessageBoxIconType::NoIcon, this);
    // The field holds the user's own name only, so that confirming it unchanged keeps the default.
    window->addTextEditor("name", ioNames().customName(portKind, number), "Name:");
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Rename"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    // The field is read through a safe pointer because the window deletes itself once dismissed.
    // The callback holds the names object directly instead of the strip, so a rename still goes
    // through if the strip disappears; the names must therefore outlive the window.
    juce::Component::SafePointer<juce::AlertWindow> weak(window);
    window->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [weak, names = &ioNames(), portKind, number, done = std::move(done)](int result)
            {
                if (result == 1 && weak != nullptr)
                    names->rename(portKind, number, weak->getTextEditorContents("name"));
                // Runs after Cancel as well as after Rename, so a caller can rely on it once the
                // dialog has opened.
                if (done)
                    done();
            }),
        true);
}

// Element menus: the section items and the channel items ---------------------------------------------

juce::PopupMenu ChannelStrip::elementMenu(int element) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(elementName(element));
    addSectionItems(mixer, menu, element, sectionItemsBase);
    addChannelMenuItems(mixer, menu);
    return menu;
}

void ChannelStrip::showElementMenu(int element)
{
    showForStrip(*this, elementMenu(element), {},
                 [element](ChannelStrip& s, int result) { s.elementMenuResult(element, result); });
}

void ChannelStrip::elementMenuResult(int element, int result)
{
    // The channel items come first and end the handling when they match, as the strip may no
    // longer exist after them.
    if (result > 0 && !handleChannelMenuItems(result))
        handleSectionItems(mixer, result, element, sectionItemsBase);
}

int ChannelStrip::sectionSizeIndex(int element) noexcept
{
    // Translates an element number into the model's section size index. Elements without a size of
    // their own give -1: Output, for example, and also Insert and Sends, which share one split
    // instead.
    switch (element)
    {
        case 0:
            return 4;
        case 1:
            return 3;
        case 2:
            return 5;
        case 7:
            return 0;
        case 8:
            return 1;
        case faderElement:
            return 2;
        default:
            return -1;
    }
}

void ChannelStrip::addSectionItems(MixerStrips& mixer, juce::PopupMenu& menu, int element, int baseId)
{
    if (element < 0 || element >= numElements)
        return;
    // Inserts and sends are sized by the divider between them, so resetting either one restores
    // the same split.
    const bool divider = element == insertElement || element == sendsElement;
    const int size = sectionSizeIndex(element);
    menu.addSeparator();
    menu.addItem(baseId,
                 Lang::tr(mixer.model().sectionVisible(element) ? "Hide " : "Show ") + elementName(element));
    // Greyed when there is nothing to undo: the split is at its default, the stored size is 0, or
    // the element has no size index. Output is element 6, which maps to -1, so its item is never
    // enabled.
    menu.addItem(baseId + 1, Lang::tr("Reset Section Size"),
                 divider ? mixer.model().currentInsertSendsSplit() != defaultInsertSendsSplit
                         : size >= 0 && mixer.model().sectionSize(size) != 0);
    menu.addItem(baseId + 4, Lang::tr("Reset All Section Sizes"), mixer.model().anySectionSizeChanged());
    if (element == faderElement)
    {
        menu.addSeparator();
        menu.addItem(baseId + 2, Lang::tr("Show Fader as Slider"), true, !mixer.model().fadersAsKnobs());
        menu.addItem(baseId + 3, Lang::tr("Show Fader as Knob"), true, mixer.model().fadersAsKnobs());
    }
    // Offsets 0 to 4 belong to the items above, and the move items start at 5. handleSectionItems
    // must use the same offsets.
    addSectionMoveItems(mixer, menu, element, baseId + 5);
}

bool ChannelStrip::handleSectionItems(MixerStrips& mixer, int result, int element, int baseId)
{
    // Move items lie beyond the range tested below, so they must be asked about first or they
    // would be turned away as unknown.
    if (handleSectionMoveItems(mixer, result, element, baseId + 5))
        return true;
    if (element < 0 || element >= numElements || result < baseId || result > baseId + 4)
        return false;
    switch (result - baseId)
    {
        case 0:
            // Visibility is read again now, so the item flips the state at the time of the answer,
            // not the one its text showed.
            mixer.model().setElementShown(element, !mixer.model().sectionVisible(element));
            break;
        case 1:
            if (element == insertElement || element == sendsElement)
                mixer.model().setInsertSendsSplit(defaultInsertSendsSplit);
            else if (const int size = sectionSizeIndex(element); size >= 0)
                mixer.model().setSectionSize(size, 0);
            break;
        case 2:
            mixer.model().setFadersAsKnobs(false);
            break;
        case 3:
            mixer.model().setFadersAsKnobs(true);
            break;
        // The range test above leaves only offset 4 for this branch, the item that resets every
        // section size. In the fader menu that is result 204, while 203 switches to knobs.
        default:
            mixer.model().resetAllSectionSizes();
            break;
    }
    return true;
}

void ChannelStrip::addChannelMenuItems(MixerStrips& mixer, juce::PopupMenu& menu)
{
    menu.addSeparator();
    // These numbers are fixed and lie far above the bases used here, so the same items can be
    // added to any of these menus and recognised by one handler.
    menu.addItem(9901, Lang::tr("Add Channel"));
    menu.addItem(9902, Lang::tr("Delete Channel"));
    menu.addItem(9903, Lang::tr("Duplicate Channel"));
    menu.addItem(9904, Lang::tr("Copy Channel"));
    menu.addItem(9905, Lang::tr("Paste Channel"), mixer.model().channelClipboard().filled);
    menu.addSeparator();
    menu.addItem(9906, Lang::tr("Reset Channel"));
}

bool ChannelStrip::handleChannelMenuItems(int result)
{
    if (result < 9901 || result > 9906)
        return false;
    // The actions below work on the selection, so a strip outside it is made the only selected one
    // first.
    if (!selected)
    {
        mixer.model().deselectAll();
        setSelected(true);
        mixer.selectionAnchor() = this;
    }
    // The main window's hooks act on the selection and may delete this strip: nothing follows them.
    const std::function<void()>* hooks[] = {&onAddChannel, &onDeleteChannel, &onDuplicateChannel};
    if (result <= 9903)
    {
        // The hook is copied before the call because it is a member of this strip: deleting the
        // strip from inside its own hook would otherwise destroy the function while it runs. The
        // array follows the item numbers, so 9902 picks the second entry.
        if (const auto hook = *hooks[result - 9901])
            hook();
    }
    else if (result == 9904)
        showCopyPartsDialog();
    else if (result == 9905)
        pasteToSelection(mixer);
    else
        resetChannels();
    return true;
}

void ChannelStrip::resetChannels()
{
    const auto [type, number] = viewedChannel();
    // The list is taken once, so the channels that are reset and the strips updated afterwards are
    // the same.
    const auto channels = mixer.model().selectionOrChannel(type, number);
    mixer.model().setChannelsSettings(channels, [](int channelType)
                                      { return defaultSettings((ChannelType) channelType); });
    for (const auto& [t, n] : channels)
        if (auto* strip = mixer.findStrip(t, n))
            strip->showDefaultPreset();
}
