/*
 * Builds the menu of an insert slot's chooser. The effect type table is filtered and sorted once
 * into a list of entries, which the strip adds as one flat list or as a submenu per section and
 * then hands to the plug-in host to complete the menu. Names and sections stay untranslated until
 * an item is added, since lookups and group comparisons work on the untranslated text.
 */
#include "strip/InsertChooser.h"

#include <algorithm>

#include "app/Lang.h"
#include "effects/framework/EffectRegistry.h"
#include "plugins/PluginHost.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"

// Built on the first call and kept from then on, so the returned reference stays valid. A type is
// listed when its chooser position is above 0: positions 2, 0 and 1 give the third type, then the
// first.
const std::vector<InsertChooser::Entry>& InsertChooser::builtInEntries()
{
    // The effect type table gives each listed effect its position and, where it differs, its name here.
    static const std::vector<Entry> entries = []
    {
        std::vector<const EffectTypeInfo*> listed;
        for (const auto& type : EffectTypes::table)
            if (type.chooser > 0)
                listed.push_back(&type);
        std::sort(listed.begin(), listed.end(),
                  [](const EffectTypeInfo* a, const EffectTypeInfo* b) { return a->chooser < b->chooser; });
        std::vector<Entry> list;
        for (const auto* type : listed)
            list.push_back({type->typeId, type->chooserName != nullptr ? type->chooserName : type->menuName});
        return list;
    }();
    return entries;
}

// Takes the untranslated name; a translated one could miss its registry entry and land in
// "Utility".
juce::String InsertChooser::menuGroup(const juce::String& displayedName)
{
    if (const auto* type = EffectRegistry::findNamed(displayedName))
    {
        if (type->menuGroup != nullptr)
            return type->menuGroup;
        if (type->category != nullptr)
            return type->category;
    }
    return "Utility";
}

// Sorted by translated text but returned untranslated, because fillInsertChooser compares the
// names with what menuGroup gives. A group absent from this list gets no submenu in the grouped
// menu, so a new group has to be added here too.
juce::StringArray InsertChooser::menuSections()
{
    std::vector<juce::String> sections{"Dynamics", "Cleanup", "Equaliser", "Time and space", "Modulation",
                                       "Pitch",    "Colour",  "Imaging",   "Metering",       "Utility"};
    std::stable_sort(sections.begin(), sections.end(),
                     [](const juce::String& a, const juce::String& b)
                     { return Lang::tr(a).compareIgnoreCase(Lang::tr(b)) < 0; });
    juce::StringArray result;
    for (const auto& s : sections)
        result.add(s);
    return result;
}

void ChannelStrip::fillInsertChooser(InsertSlotBox& picker, int slot, int selectedId)
{
    // An instrument's first slot holds the instrument itself.
    const bool instrumentSlot = getType() == ChannelType::instrument && slot == 0;
    auto& menu = *picker.getRootMenu();
    menu.addItem(InsertChooser::emptyId, Lang::tr("- Empty -"), true, false);
    auto& host = mixer.plugins();
    if (instrumentSlot)
    {
        // An instrument slot gets no built-in submenu, and the host's catalogue is left as it was.
        host.addInsertMenuItems(menu, true, nullptr, selectedId);
        return;
    }

    juce::PopupMenu builtIn;
    builtIn.addItem(InsertChooser::searchDefaultId, Lang::tr("Search Default"));
    builtIn.addSeparator();
    const auto channelStripName = Lang::tr(effectTypeName(InsertChooser::channelStripId));
    const auto fxChainName = Lang::tr(effectTypeName(InsertChooser::fxChainId));
    builtIn.addItem(InsertChooser::channelStripId, channelStripName, true,
                    selectedId == InsertChooser::channelStripId);
    builtIn.addItem(InsertChooser::fxChainId, fxChainName, true, selectedId == InsertChooser::fxChainId);
    builtIn.addSeparator();

    std::vector<PluginHost::CatalogueRow> catalogue{
        {InsertChooser::channelStripId, channelStripName, {}, "Multi Effects", true},
        {InsertChooser::fxChainId, fxChainName, {}, "Multi Effects", true}};
    for (const auto& e : InsertChooser::builtInEntries())
        catalogue.push_back({e.typeId, Lang::tr(e.name), {}, InsertChooser::menuGroup(e.name), true});
    // Set for both layouts: the rows carry their group even when the menu below is flat.
    host.setBuiltInCatalogue(catalogue);

    if (!host.groupBuiltIn())
    {
        for (const auto& e : InsertChooser::builtInEntries())
            builtIn.addItem(e.typeId, Lang::tr(e.name), true, e.typeId == selectedId);
    }
    else
    {
        for (const auto& section : InsertChooser::menuSections())
        {
            juce::PopupMenu sub;
            bool holdsSelected = false;
            for (const auto& e : InsertChooser::builtInEntries())
                if (InsertChooser::menuGroup(e.name) == section)
                {
                    sub.addItem(e.typeId, Lang::tr(e.name), true, e.typeId == selectedId);
                    // One match ticks the submenu itself, so the current effect can be traced from
                    // the parent menu.
                    holdsSelected = holdsSelected || e.typeId == selectedId;
                }
            if (sub.getNumItems() > 0)
                builtIn.addSubMenu(Lang::tr(section), sub, true, nullptr, holdsSelected);
        }
    }
    host.addInsertMenuItems(menu, false, &builtIn, selectedId);
}
