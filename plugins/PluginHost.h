#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class InsertEffect;

/** The plug-in host: the known-plug-in list with the effect ids it gives out, asynchronous creation of
    hosted effects, the Recent list and the listing preferences of the insert menus. Creating an
    instance needs a plug-in format that this system hosts; until one is installed every creation
    answers that hosting is not available.
    Thread: message
*/
class PluginHost : public juce::ChangeBroadcaster
{
public:
    static constexpr int firstPluginId = 0x40000000;
    static constexpr int maxRecent = 5;

    /** One entry of the known-plug-in list. */
    struct Description
    {
        juce::String name;
        /** The format's unique identifier text of the plug-in. */
        juce::String identifier;
        juce::String manufacturer;
        juce::String category;
        bool instrument = false;
    };

    /** One row of the built-in catalogue that the insert choosers hand over. */
    struct CatalogueRow
    {
        int typeId = 0;
        juce::String name, second, group;
        bool enabled = true;
    };

    using Completion = std::function<void(std::unique_ptr<InsertEffect> effect, const juce::String& error)>;
    /** Makes an instance of a known plug-in and calls back later on the message thread. */
    using Instantiator = std::function<void(const Description& description, int pluginId, Completion done)>;

    static PluginHost& instance();

    /** Adds (or, for a known identifier, renews) a plug-in and returns its effect id. */
    int addKnownPlugin(const Description& description);
    /** Empties the known-plug-in list; ids given out stay unknown until the plug-in is added again. */
    void clearKnownPlugins();
    bool isPluginId(int id) const;
    /** The known plug-in's name; empty for an absent id. */
    juce::String pluginName(int id) const;
    const Description* describe(int id) const;
    /** The known plug-ins' ids in list order. */
    std::vector<int> knownIds() const;

    /** Calls back at once, inside the call, for an id that is not known; otherwise asks the format for
        an instance and calls back on the message thread. */
    void createEffectAsync(int pluginId, Completion done);
    /** The format that makes instances; empty until this system hosts plug-ins. */
    Instantiator instantiate;

    /** Moves an effect id's key to the front of the Recent list (at most five keys). */
    void addRecent(int effectId);
    const std::vector<juce::String>& recentKeys() const noexcept { return recent; }

    bool groupBuiltIn() const noexcept { return groupBuiltInPref; }
    int menuView() const noexcept { return menuViewPref; }
    void setGroupBuiltIn(bool group);
    void setMenuView(int view);

    void setBuiltInCatalogue(std::vector<CatalogueRow> rows) { catalogue = std::move(rows); }
    const std::vector<CatalogueRow>& builtInCatalogue() const noexcept { return catalogue; }

    /** Appends the host's sections to an insert chooser's menu: the built-in submenu as "Default
        Plug-In", the known plug-ins of the slot's kind, the searches and the listing switches. */
    void addInsertMenuItems(juce::PopupMenu& menu, bool instrumentSlot, const juce::PopupMenu* builtIn,
                            int selectedId) const;

private:
    PluginHost() = default;
    std::map<int, Description> known;
    std::vector<int> order;
    std::vector<juce::String> recent;
    std::vector<CatalogueRow> catalogue;
    bool groupBuiltInPref = false;
    int menuViewPref = 0;
};
