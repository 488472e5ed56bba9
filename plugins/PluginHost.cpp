#include "plugins/PluginHost.h"

#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"

#include <algorithm>

namespace
{
constexpr int searchAllId = 0x3FFFFF00;
constexpr int byManufacturerId = 0x3FFFFF01;
constexpr int byCategoryId = 0x3FFFFF02;
constexpr int groupBuiltInId = 0x3FFFFF03;
constexpr int searchVst3Id = 0x3FFFFF06;
} // namespace

PluginHost& PluginHost::instance()
{
    static PluginHost host;
    return host;
}

int PluginHost::addKnownPlugin(const Description& description)
{
    for (auto& [id, entry] : known)
        if (entry.identifier == description.identifier)
        {
            entry = description;
            return id;
        }
    const int id = firstPluginId + (int) known.size();
    known[id] = description;
    order.push_back(id);
    sendChangeMessage();
    return id;
}

void PluginHost::clearKnownPlugins()
{
    known.clear();
    order.clear();
    sendChangeMessage();
}

bool PluginHost::isPluginId(int id) const
{
    return known.count(id) > 0;
}

juce::String PluginHost::pluginName(int id) const
{
    const auto* d = describe(id);
    return d != nullptr ? d->name : juce::String();
}

const PluginHost::Description* PluginHost::describe(int id) const
{
    const auto it = known.find(id);
    return it != known.end() ? &it->second : nullptr;
}

std::vector<int> PluginHost::knownIds() const
{
    return order;
}

void PluginHost::createEffectAsync(int pluginId, Completion done)
{
    const auto* description = describe(pluginId);
    if (description == nullptr)
    {
        done(nullptr, "Plug-In is not in the known list (rescan in Setup > Plug-Ins).");
        return;
    }
    if (instantiate)
    {
        instantiate(*description, pluginId, std::move(done));
        return;
    }
    // No format is hosted on this system: the answer still arrives later, as a format's would.
    juce::MessageManager::callAsync([done = std::move(done)]
                                    { done(nullptr, "Plug-in hosting is not available on this system."); });
}

void PluginHost::addRecent(int effectId)
{
    if (effectId < 2)
        return;
    juce::String key;
    if (effectId >= firstPluginId)
    {
        const auto* d = describe(effectId);
        if (d == nullptr)
            return;
        key = "p:" + d->identifier;
    }
    else
    {
        key = "b:" + juce::String(effectId);
    }
    recent.erase(std::remove(recent.begin(), recent.end(), key), recent.end());
    recent.insert(recent.begin(), key);
    if ((int) recent.size() > maxRecent)
        recent.resize((size_t) maxRecent);
    sendChangeMessage();
}

void PluginHost::setGroupBuiltIn(bool group)
{
    groupBuiltInPref = group;
    sendChangeMessage();
}

void PluginHost::setMenuView(int view)
{
    menuViewPref = juce::jlimit(0, 1, view);
    sendChangeMessage();
}

void PluginHost::addInsertMenuItems(juce::PopupMenu& menu, bool instrumentSlot,
                                    const juce::PopupMenu* builtIn, int selectedId) const
{
    if (builtIn != nullptr)
        menu.addSubMenu(Lang::tr("Default Plug-In"), *builtIn, true, nullptr,
                        selectedId > 1 && selectedId < searchAllId);

    std::vector<int> ids;
    for (int id : order)
        if (known.at(id).instrument == instrumentSlot)
            ids.push_back(id);
    std::stable_sort(ids.begin(), ids.end(),
                     [this](int a, int b)
                     {
                         const auto& da = known.at(a);
                         const auto& db = known.at(b);
                         const auto& ka = menuViewPref == 0 ? da.manufacturer : da.category;
                         const auto& kb = menuViewPref == 0 ? db.manufacturer : db.category;
                         if (const int c = ka.compareIgnoreCase(kb); c != 0)
                             return c < 0;
                         return da.name.compareIgnoreCase(db.name) < 0;
                     });
    if (!ids.empty())
    {
        menu.addSeparator();
        for (int id : ids)
            menu.addItem(id, known.at(id).name, true, id == selectedId);
    }

    menu.addSeparator();
    menu.addItem(searchAllId, Lang::tr(instrumentSlot ? "Search Instrument" : "Search All Plug-Ins"));
    menu.addItem(searchVst3Id, Lang::tr("VST3"));
    juce::PopupMenu options;
    options.addItem(byManufacturerId, Lang::tr("By manufacturer"), true, menuViewPref == 0);
    options.addItem(byCategoryId, Lang::tr("By category (Dynamics, EQ, Reverb)"), true, menuViewPref == 1);
    if (!instrumentSlot)
        options.addItem(groupBuiltInId, Lang::tr("Group built-in effects by category"), true,
                        groupBuiltInPref);
    menu.addSubMenu(Lang::tr("Options"), options);
}
