#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "effects/framework/HostedEffects.h"
#include "effects/framework/ui/PluginSearch.h"
#include "mixer/PluginMaker.h"
#include "plugins/OutOfProcessScanner.h"
#include "plugins/PluginStateStore.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

struct WindowSetMember;

/** The plug-in host: the framework's formats and known-plug-in list with its blacklist, the effect type
    id of every known plug-in, the lists the insert menus, the search panel and the Plug-In Manager show,
    the plug-in preferences, and the creation of hosted plug-ins as insert effects, which the mixer model
    asks of it as its `PluginMaker`.

    A plug-in's type id is worked out from its identifier string and then kept for that identity in the
    data folder ("PluginIds.xml"): a later scan, another list order or the removal of another plug-in
    never hands the id to a different plug-in, so a stored id keeps naming the plug-in it was stored for.
    Thread: message
*/
class PluginHost : public juce::ChangeBroadcaster,
                   public HostedEffects,
                   public PluginMaker,
                   private juce::ChangeListener
{
public:
    static constexpr int firstPluginId = 0x40000000;
    static constexpr int maxRecent = 5;

    static constexpr int searchAllId = 0x3FFFFF00;
    static constexpr int byManufacturerId = 0x3FFFFF01;
    static constexpr int byCategoryId = 0x3FFFFF02;
    static constexpr int groupBuiltInId = 0x3FFFFF03;
    static constexpr int searchAuId = 0x3FFFFF05;
    static constexpr int searchVst3Id = 0x3FFFFF06;

    /** A short form of a description, for code and tests that make known plug-ins by hand. */
    struct Description
    {
        juce::String name;
        /** The file or identifier of the plug-in. */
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
    /** Stands in for the formats when set: makes an instance of a known plug-in and calls back later on
        the message thread. */
    using Instantiator =
        std::function<void(const juce::PluginDescription& description, int pluginId, Completion done)>;

    /** A host over a data folder of its own (an invalid file means the user's `dataFolder`), whose
        scans run as the scanner settings say. */
    explicit PluginHost(const juce::File& folder, const OutOfProcessScanner::Settings& scanner = {});
    /** Closes its Plug-In Manager window; effects it made must be gone by then. */
    ~PluginHost() override;

    /** For `createEffect` and `effectTypeName` when they are handed this host: a known plug-in's effect
        (made on the calling thread) and name. */
    std::unique_ptr<InsertEffect> makeHostedEffect(int typeId) override;
    juce::String hostedEffectName(int typeId) const override;

    /** The table of the states of the plug-ins this host made, which the records in memory (undo,
        clipboard, preset comparison) name by key. Lives as long as the host, longer than its effects. */
    PluginStateStore& stateStore() const noexcept { return *states; }

    /** The first call registers the formats, reads the preferences, the kept ids and "KnownPlugins.xml",
        purges ARA plug-ins, builds the lists and installs the out-of-process scanner; later calls return
        at once. */
    void ensureLoaded();

    /** The user's data folder of the plug-in host ("Tessaro" in the application-data folder); created
        when missing. */
    static juce::File dataFolder();
    /** The folder this host reads and writes. */
    juce::File folder() const;

    /** Synchronous creation on the calling thread; null with a reason in `error` when it fails. */
    std::unique_ptr<InsertEffect> createEffect(int typeId, juce::String& error);
    /** Asynchronous creation: `done` runs exactly once, inside the call for an unknown id, else later on
        the message thread. An empty `done` drops the result. */
    void createEffectAsync(int typeId, Completion done);
    Instantiator instantiate;

    /** The mixer model's loads: `createEffectAsync`, a failure answered with the alert's text, which
        names the plug-in when it is known. */
    void makePlugin(int pluginId, Made done) override;
    /** A stored state (its short key resolved) into a hosted plug-in this host made. */
    void restoreState(InsertEffect& effect, const juce::String& state) override;
    /** A hosted plug-in's state text as it is now, else the held short key resolved. */
    juce::String stateInFull(InsertEffect* running, const juce::String& held) override;
    /** `HostedPluginEffect::stateReadEarly` of a hosted plug-in this host made. */
    bool stateReadEarly(const InsertEffect& effect) const override;
    /** `HostedPluginEffect::getStateKey` of a hosted plug-in this host made. */
    juce::String stateKey(InsertEffect& effect) override;
    /** A state text kept in the host's state store under its short key; a key as it is. */
    juce::String shortState(const juce::String& state) override;
    /** `HostedPluginEffect::stateChanges` of a hosted plug-in this host made. */
    int stateChanges(const InsertEffect& effect) const override;
    /** `HostedPluginEffect::settleOwnMoves` of a hosted plug-in this host made. */
    void settleOwnMoves(InsertEffect& effect) override;
    /** The alert "Plug-In" with the failure's text. */
    void reportFailure(const juce::String& error) override;

    void rebuildLists();
    void saveKnownList();
    /** Opens or raises the Plug-In Manager window, centred on the anchor when there is one. */
    void showManager(juce::Component* anchor);
    juce::Component* managerWindowIfOpen() const { return managerWindow.getComponent(); }
    /** The Plug-In Manager window as a window set saves and recalls it, opened over the anchor. */
    WindowSetMember windowSetMember(juce::Component& anchor);

    /** The type id that an identifier string works out to, before collisions. */
    static int computedTypeId(const juce::String& identifierString);
    static bool isAraPlugin(const juce::String& fileOrIdentifier);

    juce::String pluginName(int typeId) const;
    bool isPluginId(int typeId) const { return idTable.count(typeId) > 0; }
    bool findDescription(int typeId, juce::PluginDescription& out) const;
    const juce::PluginDescription* describe(int typeId) const;
    /** True when the id is offered in the effect or instrument list. */
    bool isListed(int typeId) const { return effectIds.count(typeId) > 0 || instrumentIds.count(typeId) > 0; }
    /** True when a stored insert of this id and plug-in name may load here: the id is known and, when a
        name was stored, the known plug-in has that name. */
    bool mayLoadStored(int typeId, const juce::String& storedName) const override;
    const std::set<int>& listedEffects() const noexcept { return effectIds; }
    const std::set<int>& listedInstruments() const noexcept { return instrumentIds; }
    /** Every known plug-in's id in list order. */
    std::vector<int> knownIds() const;

    juce::KnownPluginList& knownPlugins() noexcept { return knownList; }
    juce::AudioPluginFormatManager& formats() noexcept { return formatManager; }

    /** Adds a plug-in to the known list (or renews the one with its identity) and returns its type id. */
    int addKnownPlugin(const juce::PluginDescription& description);
    int addKnownPlugin(const Description& description);
    /** Removes one plug-in from the known list; its id stays kept for it. */
    void removeKnownPlugin(int typeId);
    /** Empties the known list and its blacklist. */
    void clearKnownPlugins();

    // Preferences, each written to "PluginPrefs.xml" at once.
    static bool isVst3Format(const juce::PluginDescription& d) { return d.pluginFormatName == "VST3"; }
    static bool isAudioUnitFormat(const juce::PluginDescription& d)
    {
        return d.pluginFormatName == "AudioUnit";
    }
    int formatFilter() const noexcept { return formatFilterPref; }
    int preferredFormat() const noexcept { return preferPref; }
    int menuView() const noexcept { return menuViewPref; }
    bool groupBuiltIn() const noexcept { return groupBuiltInPref; }
    void setFormatFilter(int filter);
    void setPreferredFormat(int prefer);
    void setMenuView(int view);
    void setGroupBuiltIn(bool group);
    void setEnabled(const juce::PluginDescription& d, bool enabled);
    bool isEnabled(const juce::PluginDescription& d) const;
    void setCategory(const juce::PluginDescription& d, const juce::String& name);
    bool hasCategoryOverride(const juce::PluginDescription& d) const;
    juce::String categoryFor(const juce::PluginDescription& d) const;
    /** Puts the effect at the head of the Recent list (at most five keys). */
    void addRecent(int typeId);
    const std::vector<juce::String>& recentKeys() const noexcept { return recent; }
    std::vector<int> recentBuiltInIds() const;
    void savePrefs() const;

    void setBuiltInCatalogue(std::vector<CatalogueRow> rows) { catalogue = std::move(rows); }
    const std::vector<CatalogueRow>& builtInCatalogue() const noexcept { return catalogue; }
    /** The built-in effects as search entries, from the catalogue the insert menu handed over. */
    std::vector<PluginSearch::Entry> builtInEntries() const;

    /** Appends the host's sections to an insert menu: the searches, Recent, the built-in submenu as
        "Default Plug-In", one submenu per format by category or by maker, and "Sort plug-ins". */
    void addInsertMenuItems(juce::PopupMenu& menu, bool instruments, const juce::PopupMenu* builtIns,
                            int currentId) const;

    /** The search panel over the built-in effects (not for instruments) and the listed plug-ins. */
    void listPlugins(juce::Component* anchor, std::function<void(int)> onPick, bool instruments, int scope);
    /** The search panel over entries of the caller's own. */
    static void showSearchPanel(juce::Component* anchor, std::vector<PluginSearch::Entry> entries,
                                std::function<void(int)> onPick);
    /** The entries `listPlugins` shows. */
    std::vector<PluginSearch::Entry> searchEntries(bool instruments) const;

    /** Moves a key of `recent` or an identity of the tables (for the menus). */
    static juce::String recentKeyOfPlugin(const juce::PluginDescription& d) { return "p:" + identity(d); }
    static juce::String identity(const juce::PluginDescription& d) { return d.createIdentifierString(); }

private:
    /** "Sort plug-ins": the view rows and, with built-in effects, their grouping row. */
    void addSortingRows(juce::PopupMenu& menu, bool withBuiltIns) const;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void loadPrefs();
    void loadKeptIds();
    void saveKeptIds() const;
    /** The kept id of an identity, given out anew (and kept) when it has none yet. */
    int keptIdFor(const juce::String& identity);
    void fillList(std::set<int>& list, bool instruments);
    std::unique_ptr<InsertEffect> wrap(std::unique_ptr<juce::AudioPluginInstance> instance, int typeId,
                                       bool instrument, juce::String& error) const;

    juce::File fixedFolder;
    const OutOfProcessScanner::Settings scannerSettings;
    juce::AudioPluginFormatManager formatManager;
    juce::KnownPluginList knownList;
    std::map<int, juce::PluginDescription> idTable;
    std::set<int> effectIds, instrumentIds;
    /** Identity to the id it was given, for every plug-in ever known in this data folder. */
    std::map<juce::String, int> keptIds;
    std::map<int, juce::String> keptOwners;
    std::set<juce::String> disabled;
    int formatFilterPref = 0, preferPref = 0, menuViewPref = 1;
    bool groupBuiltInPref = true;
    std::map<juce::String, juce::String> categoryOverrides;
    std::vector<juce::String> recent;
    std::vector<CatalogueRow> catalogue;
    bool loaded = false;
    juce::Component::SafePointer<juce::Component> managerWindow;
    // Held by address: every effect made here keeps its states in it.
    const std::unique_ptr<PluginStateStore> states = std::make_unique<PluginStateStore>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginHost)
};
