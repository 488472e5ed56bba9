// The hosted plug-ins' part of a channel's INSERT menu: searches, Recent, the built-in submenu, one
// submenu per format by category or by maker with the other grouping inside, and the sorting rows.
#include "plugins/PluginHost.h"

#include "app/Lang.h"
#include "effects/framework/EffectRegistry.h"
#include "plugins/PluginCategories.h"
#include "plugins/ui/SwitchRow.h"

#include <algorithm>
#include <map>

namespace
{
// The iterator also goes down into submenus, which is needed because built-in effects may sit in
// groups below the top level.
bool holdsEnabledItem(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id && it.getItem().isEnabled)
            return true;
    return false;
}

juce::String formatSuffix(const juce::String& format)
{
    if (format == "AudioUnit")
        return " (AU)";
    return " (" + format + ")";
}

juce::String formatPrefix(const juce::String& format)
{
    if (format == "AudioUnit")
        return "Audio Unit ";
    return format + " ";
}
} // namespace

// Effect rows use the effect's type id as their item id, so the menu's result is directly the id
// picked. The searches and sorting rows use fixed ids just below firstPluginId, which no plug-in
// can have. Nothing is changed here; the menu shows the lists as last built.
void PluginHost::addInsertMenuItems(juce::PopupMenu& menu, bool instruments, const juce::PopupMenu* builtIns,
                                    int currentId) const
{
    const auto& listed = instruments ? instrumentIds : effectIds;
    const auto word = Lang::tr(instruments ? "Instrument" : "Plug-In");
    std::vector<int> ids;
    // Ids without a description are left out, so the idTable.at calls further down cannot throw.
    for (int id : listed)
        if (idTable.count(id) > 0)
            ids.push_back(id);

    if (ids.empty())
    {
        juce::PopupMenu none;
        none.addItem(-1,
                     Lang::tr(instruments ? "(no instrument plug-ins - open Setup > Plug-Ins to scan)"
                                          : "(no plug-ins - open Setup > Plug-Ins to scan)"),
                     false);
        menu.addSeparator();
        // Ticked when the current insert is a built-in effect, that is, from 2 up to just below
        // firstPluginId.
        if (builtIns != nullptr)
            menu.addSubMenu(Lang::tr("Default Plug-In"), *builtIns, true, nullptr,
                            currentId >= 2 && currentId < firstPluginId);
        menu.addSubMenu(word, none, true);
        // The built-in grouping row matters without any plug-in too.
        addSortingRows(menu, builtIns != nullptr);
        return;
    }

    std::map<juce::String, int> nameCount;
    std::set<juce::String> formatNames;
    for (int id : ids)
    {
        const auto& d = idTable.at(id);
        // The count runs across formats: a plug-in present as VST3 and AudioUnit counts 2, and its
        // Recent row then reads "Comp (AU)" instead of plain "Comp".
        ++nameCount[d.manufacturerName + "|" + d.name];
        formatNames.insert(d.pluginFormatName);
    }

    menu.addSeparator();
    menu.addItem(searchAllId, Lang::tr(instruments ? "Search Instrument" : "Search All Plug-Ins"));

    std::vector<std::pair<juce::String, int>> recentItems;
    for (const auto& key : recent)
    {
        if (key.startsWith("p:"))
        {
            // Recent keys hold the identity, not the id, so each is matched against the listed
            // plug-ins. A key with no match here, such as an effect's key in the instrument menu,
            // simply gives no row.
            for (int id : ids)
            {
                const auto& d = idTable.at(id);
                if (recentKeyOfPlugin(d) != key)
                    continue;
                auto text = d.name;
                if (nameCount[d.manufacturerName + "|" + d.name] > 1)
                    text << formatSuffix(d.pluginFormatName);
                recentItems.push_back({text, id});
                break;
            }
        }
        else if (key.startsWith("b:") && builtIns != nullptr)
        {
            // "b:12" gives the id 12, which is offered only if the built-in menu holds it as an
            // enabled item.
            const int id = key.substring(2).getIntValue();
            if (holdsEnabledItem(*builtIns, id))
                recentItems.push_back({Lang::tr(effectTypeName(id)), id});
        }
    }
    if (!recentItems.empty())
    {
        menu.addSectionHeader(Lang::tr("Recent"));
        for (const auto& [text, id] : recentItems)
            menu.addItem(id, text, true, id == currentId);
    }
    menu.addSeparator();
    if (builtIns != nullptr)
        menu.addSubMenu(Lang::tr("Default Plug-In"), *builtIns, true, nullptr,
                        currentId >= 2 && currentId < firstPluginId);

    // Builds the whole submenu of one format under one grouping. It is called twice for each
    // format, once for the chosen view and once for the other view nested inside it.
    const auto formatMenu = [&](const juce::String& format, bool byCategory, int searchId)
    {
        std::map<juce::String, std::vector<std::pair<juce::String, int>>> groups;
        for (int id : ids)
        {
            const auto& d = idTable.at(id);
            if (d.pluginFormatName != format)
                continue;
            auto key = byCategory ? categoryFor(d) : d.manufacturerName;
            // A plug-in without a maker or category still needs a group, or it could not be
            // reached from this submenu.
            if (key.isEmpty())
                key = "Other";
            groups[key].push_back({d.name, id});
        }
        juce::PopupMenu m;
        if (searchId != 0)
        {
            m.addItem(searchId, Lang::tr(searchId == searchAuId ? "Search AU" : "Search VST3"));
            m.addSeparator();
        }
        const auto addGroup =
            [&](const juce::String& title, std::vector<std::pair<juce::String, int>> entries)
        {
            // Sorting ignores case and is stable, so plug-ins with equal names stay in the order
            // of their ids.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b)
                             { return a.first.compareIgnoreCase(b.first) < 0; });
            juce::PopupMenu sub;
            // The tick on the current plug-in is carried up to the title of its group, so it can
            // be found without opening every submenu.
            bool ticked = false;
            for (const auto& [name, id] : entries)
            {
                sub.addItem(id, name, true, id == currentId);
                ticked = ticked || id == currentId;
            }
            m.addSubMenu(title, sub, true, nullptr, ticked);
        };
        if (byCategory)
        {
            // Known categories come first, in their fixed order and with translated titles; empty
            // ones are skipped.
            const auto& order = instruments ? PluginCategories::instrumentCategoryNames()
                                            : PluginCategories::effectCategoryNames();
            for (const auto& name : order)
                if (auto found = groups.find(name); found != groups.end())
                    addGroup(Lang::tr(name), found->second);
            // Groups whose name is not in the fixed order follow under their own name, so an
            // unfamiliar category still appears.
            for (const auto& [key, entries] : groups)
                if (!order.contains(key))
                    addGroup(key, entries);
        }
        else
        {
            for (const auto& [key, entries] : groups)
                addGroup(key, entries);
        }
        return m;
    };

    // Null for a built-in effect or an unknown id, hence the null test before the format is
    // compared below.
    const auto* current = describe(currentId);
    for (const auto& format : formatNames)
    {
        // Only VST3 and AudioUnit have a search row; 0 leaves it out for other formats such as
        // LV2.
        const int searchId = format == "VST3" ? searchVst3Id : format == "AudioUnit" ? searchAuId : 0;
        // With a view of 1, "VST3 Plug-In" opens on categories and ends with a "By manufacturer"
        // submenu; with any other value the two trade places.
        const bool byCategory = menuViewPref == 1;
        auto main = formatMenu(format, byCategory, searchId);
        const bool ticked =
            currentId >= firstPluginId && current != nullptr && current->pluginFormatName == format;
        main.addSeparator();
        main.addSubMenu(Lang::tr(byCategory ? "By manufacturer" : "By category"),
                        formatMenu(format, !byCategory, 0), true, nullptr, ticked);
        menu.addSubMenu(formatPrefix(format) + word, main, true, nullptr, ticked);
    }

    addSortingRows(menu, builtIns != nullptr);
}

void PluginHost::addSortingRows(juce::PopupMenu& menu, bool withBuiltIns) const
{
    // The rows change the preference in place; the menu stays open and their ticks follow.
    auto* host = const_cast<PluginHost*>(this);
    juce::PopupMenu sorting;
    // Each row asks the host for the current view instead of storing its own tick. Choosing one
    // row therefore clears the other, as the two test for 1 and 0.
    sorting.addCustomItem(byCategoryId,
                          std::make_unique<SwitchRow>(
                              Lang::tr("By category (Dynamics, EQ, Reverb)"),
                              [host] { return host->menuView() == 1; }, [host] { host->setMenuView(1); }),
                          nullptr, Lang::tr("By category (Dynamics, EQ, Reverb)"));
    sorting.addCustomItem(byManufacturerId,
                          std::make_unique<SwitchRow>(
                              Lang::tr("By manufacturer"), [host] { return host->menuView() == 0; },
                              [host] { host->setMenuView(0); }),
                          nullptr, Lang::tr("By manufacturer"));
    // The grouping row has an effect only on the built-in submenu, so it is left out when the menu
    // has none.
    if (withBuiltIns)
    {
        sorting.addSeparator();
        // Unlike the two rows above, this one flips the present value, so a second click takes the
        // first one back.
        sorting.addCustomItem(groupBuiltInId,
                              std::make_unique<SwitchRow>(
                                  Lang::tr("Group built-in effects by category"),
                                  [host] { return host->groupBuiltIn(); },
                                  [host] { host->setGroupBuiltIn(!host->groupBuiltIn()); }),
                              nullptr, Lang::tr("Group built-in effects by category"));
    }
    menu.addSeparator();
    menu.addSubMenu(Lang::tr("Sort plug-ins"), sorting, true);
}
