// The stacks, VCAs and folders of a mixer without a main window: a window side that lends its strip
// list and makes and lays out channels as the channels controller does, and the rules of what may be grouped,
// what a removal leaves and what stays shown.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/OrganisationController.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelMaking.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/ChannelRecord.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Keys = std::vector<std::string>;

/** The window side: Audio 1-3, Inst 1, Aux 1, Group 1 and Master 1, every channel but the Master
    playing to Master 1. New channels go in front of the Master. */
struct OrganisedWindow : ChannelMaking, MixerUndoSteps
{
    OrganisedWindow()
    {
        for (int i = 1; i <= 3; ++i)
            add(ChannelType::audio, i);
        add(ChannelType::instrument, 1);
        add(ChannelType::aux, 1);
        add(ChannelType::group, 1);
        add(ChannelType::master, 1);
        layOutChannels();
    }
    ~OrganisedWindow() override
    {
        mixer.model().deselectAll();
        organisation.emptyHooks();
    }

    ChannelStrip* add(ChannelType type, int number)
    {
        size_t place = strips.size();
        for (size_t i = 0; i < strips.size(); ++i)
            if (strips[i]->getType() == ChannelType::master)
                place = juce::jmin(place, i);
        const int at =
            place < strips.size()
                ? mixer.model().channelIndex({(int) strips[place]->getType(), strips[place]->getNumber()})
                : -1;
        insertChannel(at >= 0 ? (size_t) at : mixer.model().channelKeys().size(), type, number);
        return mixer.findStrip((int) type, number);
    }

    std::optional<ChannelKey> addChannel(ChannelType type) override { return placeNewChannel(type); }
    std::optional<ChannelKey> placeNewChannel(ChannelType type) override
    {
        int number = 1;
        for (auto& s : strips)
            if (s->getType() == type)
                number = juce::jmax(number, s->getNumber() + 1);
        add(type, number);
        return ChannelKey{(int) type, number};
    }
    std::optional<ChannelKey> insertChannel(size_t index, ChannelType type, int number) override
    {
        const auto keys = mixer.model().channelKeys();
        const ChannelStrip* before =
            index < keys.size() ? mixer.findStrip(keys[index].first, keys[index].second) : nullptr;
        auto* strip = strips.emplace_back(std::make_unique<ChannelStrip>(mixer, type, number)).get();
        mixer.moveStrips(strips, {strip}, before);
        ChannelStrip::Settings settings;
        settings.inputId = IoRouting::inputPairId(1);
        settings.outputId = type == ChannelType::master ? IoRouting::outputPairId(1) : IoRouting::masterId(1);
        strip->applySettings(settings);
        strip->setName(ChannelStrip::defaultName(type, number));
        content.addAndMakeVisible(*strip);
        return ChannelKey{(int) type, number};
    }
    /** A held head's strip joins the list where the model holds the head, showing the record the model
        held, as the channels controller's does. */
    std::optional<ChannelKey> showChannel(ChannelKey key) override
    {
        if (mixer.model().channelIndex(key) < 0)
            return std::nullopt;
        if (mixer.findStrip(key.first, key.second) == nullptr)
        {
            const auto held = mixer.model().channelRecord(key.first, key.second);
            auto& strip = *strips.emplace_back(
                std::make_unique<ChannelStrip>(mixer, (ChannelType) key.first, key.second));
            content.addAndMakeVisible(strip);
            mixer.model().setViewRecord(strip, held);
            mixer.followModelOrder(strips);
        }
        return key;
    }
    void layOutChannels() override
    {
        mixer.followModelOrder(strips);
        organisation.rebuildVcaLinks();
        organisation.rebuildStacks();
        ++layouts;
    }
    void noteMixerChange() override { ++undoSteps; }
    void recordMixerState(const juce::var&, const juce::String&) override {}
    void noteEditWithoutMouse() override {}
    void adoptStrip(ChannelStrip&) override {}
    void resetMixerHistory() override {}
    bool runEditCommand(const juce::String&) override { return false; }

    /** The strip with that "type:number" key; fails the test when there is none. */
    ChannelStrip* s(const std::string& key) const
    {
        for (auto& strip : strips)
            if (strip->idKey().toStdString() == key)
                return strip.get();
        ADD_FAILURE() << "no strip " << key;
        return nullptr;
    }
    bool has(const std::string& key) const
    {
        return std::any_of(strips.begin(), strips.end(),
                           [&](const auto& strip) { return strip->idKey().toStdString() == key; });
    }
    void select(const Keys& keys)
    {
        mixer.model().deselectAll();
        for (auto& key : keys)
            s(key)->setSelected(true);
    }
    /** Moves the strip with that key right after the other, as a drop does, and lets the organisation
        settle the folders after the move; the strip moved. */
    ChannelStrip* dropAfter(const std::string& movedKey, const juce::String& afterKey)
    {
        auto* moved = s(movedKey);
        auto from =
            std::find_if(strips.begin(), strips.end(), [&](auto& strip) { return strip.get() == moved; });
        auto owned = std::move(*from);
        strips.erase(from);
        auto to = std::find_if(strips.begin(), strips.end(),
                               [&](auto& strip) { return strip->idKey() == afterKey; });
        strips.insert(to + 1, std::move(owned));
        organisation.updateFoldersAfterMove({moved});
        return moved;
    }
    Keys order() const
    {
        Keys keys;
        for (auto& strip : strips)
            keys.push_back(strip->idKey().toStdString());
        return keys;
    }
    Keys shown() const
    {
        Keys keys;
        for (auto& strip : strips)
            if (strip->isVisible())
                keys.push_back(strip->idKey().toStdString());
        return keys;
    }
    Keys selected() const
    {
        Keys keys;
        for (auto& strip : strips)
            if (strip->isSelected())
                keys.push_back(strip->idKey().toStdString());
        return keys;
    }

    MixerStrips mixer;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    juce::Component content;
    juce::Viewport viewport;
    OrganisationController organisation{mixer, strips, {*this, *this}, {content, viewport}};
    int layouts = 0, undoSteps = 0;
};

using IoRouting::firstSumBus;
} // namespace

TEST(OrganisationController, OnlyAudioInstrumentAndAuxChannelsAreStacked)
{
    struct Case
    {
        const char* name;
        Keys selection;
        /** The members of the new stack in their new order; empty: no stack is made. */
        Keys members;
    };
    const std::vector<Case> cases{
        {"two audio channels", {"0:1", "0:3"}, {"0:1", "0:3"}},
        {"audio, instrument and Aux", {"2:1", "0:2", "1:1"}, {"0:2", "1:1", "2:1"}},
        {"one channel is no stack", {"0:2"}, {}},
        {"a group and the Master never join", {"0:1", "3:1", "4:1"}, {}},
        {"a group and the Master are left out", {"0:1", "0:2", "3:1", "4:1"}, {"0:1", "0:2"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        const auto before = window.order();
        window.select(c.selection);
        window.organisation.sumSelectedChannels();
        if (c.members.empty())
        {
            EXPECT_EQ(window.order(), before);
            for (auto& strip : window.strips)
            {
                EXPECT_FALSE(strip->stackHead);
                EXPECT_EQ(strip->stackOf, 0);
            }
            continue;
        }
        // The head stands where the first member stood, its members right after it.
        ASSERT_TRUE(window.has("2:2"));
        auto* head = window.s("2:2");
        EXPECT_TRUE(head->stackHead);
        EXPECT_EQ(head->stackOf, firstSumBus);
        EXPECT_EQ(head->inputId(), IoRouting::busSourceId(firstSumBus));
        EXPECT_EQ(window.organisation.findSumHead(firstSumBus), head);
        const auto order = window.order();
        const auto at = std::find(order.begin(), order.end(), "2:2") - order.begin();
        EXPECT_EQ(Keys(order.begin() + at + 1, order.begin() + at + 1 + (long) c.members.size()), c.members);
        for (auto& strip : window.strips)
        {
            const auto key = strip->idKey().toStdString();
            const bool member = std::find(c.members.begin(), c.members.end(), key) != c.members.end();
            SCOPED_TRACE(key);
            EXPECT_EQ(strip->stackOf, member || strip.get() == head ? firstSumBus : 0);
            if (member)
                EXPECT_EQ(strip->outputId(), IoRouting::busDestinationId(firstSumBus));
            else if (strip.get() != head && strip->getType() != ChannelType::master)
                EXPECT_EQ(strip->outputId(), IoRouting::masterId(1));
        }
        EXPECT_EQ(window.selected(), Keys{"2:2"});
    }
}

TEST(OrganisationController, ANewStackTakesNoSumBusThatAChannelWithoutAStripUses)
{
    // Guards against looking for a free Sum bus among the channels that have strips alone.
    constexpr int bus = firstSumBus;
    struct Use
    {
        const char* what;
        std::function<void(ChannelSettings&)> put;
        /** The Sum bus the new stack takes. */
        int taken;
    };
    const std::vector<Use> uses{
        {"input", [](ChannelSettings& s) { s.inputId = IoRouting::busSourceId(bus); }, bus + 1},
        {"output", [](ChannelSettings& s) { s.outputId = IoRouting::busDestinationId(bus); }, bus + 1},
        // No channel keeps an extra output to a Sum bus, shown or held, so the bus stays free.
        {"extra output", [](ChannelSettings& s) { s.outputExtra[2] = IoRouting::busDestinationId(bus); },
         bus},
        {"send", [](ChannelSettings& s) { s.sendId[1] = IoRouting::sendIdForBus(bus); }, bus + 1},
    };
    for (const auto& [use, put, taken] : uses)
    {
        SCOPED_TRACE(use);
        OrganisedWindow window;
        ChannelSettings held;
        put(held);
        ASSERT_TRUE(
            window.mixer.model().setChannelRecord(channelRecord((int) ChannelType::aux, 7, "Held", held)));
        window.select({"0:1", "0:2"});
        window.organisation.sumSelectedChannels();
        // The head is numbered past the held Aux 7.
        ASSERT_TRUE(window.has("2:8"));
        EXPECT_EQ(window.s("2:8")->stackOf, taken);
        EXPECT_EQ(window.s("2:8")->inputId(), IoRouting::busSourceId(taken));
        EXPECT_EQ(window.s("0:1")->outputId(), IoRouting::busDestinationId(taken));
    }
}

// Guards against a bus's Aux made over the strips alone: numbered past the shown Aux channels only, it
// took the number of an Aux held without a strip (which the model refuses, so no Aux came), and a held
// channel that already heard the bus or bore the name was not seen.
TEST(OrganisationController, ABussesAuxSeesTheChannelsHeldWithoutAStrip)
{
    constexpr int aux = (int) ChannelType::aux, bus = 5;
    struct Case
    {
        const char* what;
        int heldInput;
        const char* heldName;
        /** The Aux made, "" for none; and its name. */
        std::string made;
        juce::String name;
    };
    const std::vector<Case> cases{
        {"a held Aux's number is taken", IoRouting::inputPairId(2), "Held", "2:3", "Aux 5"},
        {"a held channel hears the bus already", IoRouting::busSourceId(bus), "Held", "", ""},
        {"a held channel bears the bus's name", IoRouting::inputPairId(2), "Aux 5", "2:3", "Aux 3"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OrganisedWindow window;
        ChannelSettings held;
        held.inputId = c.heldInput;
        ASSERT_TRUE(window.mixer.model().setChannelRecord(channelRecord(aux, 2, c.heldName, held)));
        const auto before = window.mixer.model().channelKeys();
        const auto heldBefore = window.mixer.model().channelSettings(aux, 2);
        ASSERT_TRUE(heldBefore.has_value());
        window.organisation.makeAuxForBus(bus);
        // The held Aux is left as it was.
        EXPECT_EQ(window.mixer.model().channelName(aux, 2), juce::String(c.heldName));
        EXPECT_EQ(window.mixer.model().channelSettings(aux, 2)->inputId, heldBefore->inputId);
        if (c.made.empty())
        {
            EXPECT_EQ(window.mixer.model().channelKeys(), before);
            continue;
        }
        ASSERT_TRUE(window.has(c.made));
        EXPECT_EQ(window.s(c.made)->inputId(), IoRouting::busSourceId(bus));
        EXPECT_EQ(window.s(c.made)->getName(), c.name);
    }
}

// Guards against a stack or VCA made over the strips alone: a selected channel held without a strip was
// left out, and the new head took the number of an Aux held without a strip, and with it that channel.
TEST(OrganisationController, ANewHeadTakesSelectedChannelsHeldWithoutAStripAndTakesOverNoneOfThem)
{
    constexpr int audio = (int) ChannelType::audio, aux = (int) ChannelType::aux;
    struct Case
    {
        const char* name;
        std::function<void(OrganisationController&)> make;
        /** What the held Audio 9 follows or plays into afterwards. */
        std::function<void(const ChannelLinks&, const ChannelSettings&)> check;
    };
    const std::vector<Case> cases{
        {"a stack", [](OrganisationController& o) { o.sumSelectedChannels(); },
         [](const ChannelLinks& links, const ChannelSettings& settings)
         {
             EXPECT_EQ(links.stackOf, firstSumBus);
             EXPECT_EQ(settings.outputId, IoRouting::busDestinationId(firstSumBus));
         }},
        {"a VCA", [](OrganisationController& o) { o.makeVcaFromSelection(false); },
         [](const ChannelLinks& links, const ChannelSettings&) { EXPECT_EQ(links.vcaOf, 8); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        auto& model = window.mixer.model();
        // Aux 2 heads VCA 7, held without a strip, and follows nothing.
        ChannelSettings played;
        played.outputId = IoRouting::masterId(1);
        ASSERT_TRUE(model.setChannelRecord(channelRecord(aux, 2, "Held head", played)));
        auto head = *model.channelLinks(aux, 2);
        head.vcaHead = true;
        head.vcaNum = 7;
        ASSERT_TRUE(model.setChannelLinks(aux, 2, head));
        ASSERT_TRUE(model.setChannelRecord(channelRecord(audio, 9, "Held", played)));
        window.select({"0:1"});
        ASSERT_TRUE(model.setSelected(audio, 9, true));

        c.make(window.organisation);
        ASSERT_TRUE(window.has("2:3")) << "the head is numbered past the held Aux";
        EXPECT_FALSE(window.has("2:2"));
        EXPECT_EQ(model.channelName(aux, 2), juce::String("Held head"));
        EXPECT_EQ(model.channelLinks(aux, 2), head);
        c.check(*model.channelLinks(audio, 9), *model.channelSettings(audio, 9));
        EXPECT_EQ(window.selected(), Keys{"2:3"});
        const auto keys = model.channelKeys();
        const auto at = std::find(keys.begin(), keys.end(), std::pair{aux, 3});
        ASSERT_LT(at + 2, keys.end());
        EXPECT_EQ(*(at + 1), std::pair(audio, 1));
        EXPECT_EQ(*(at + 2), std::pair(audio, 9)) << "the held member follows its new head";
    }
}

TEST(OrganisationController, ASelectedHeadBringsItsStackIntoTheOuterOne)
{
    OrganisedWindow window;
    window.select({"0:1", "0:2"});
    window.organisation.sumSelectedChannels();
    auto* inner = window.s("2:2");
    // The member of the selected head stays in the inner stack instead of joining the outer one.
    window.select({"2:2", "0:1", "0:3"});
    window.organisation.sumSelectedChannels();
    ASSERT_TRUE(window.has("2:3"));
    auto* outer = window.s("2:3");
    EXPECT_EQ(inner->stackParent, outer->stackOf);
    EXPECT_EQ(inner->outputId(), IoRouting::busDestinationId(outer->stackOf));
    EXPECT_EQ(window.s("0:1")->stackOf, inner->stackOf);
    EXPECT_EQ(window.s("0:3")->stackOf, outer->stackOf);
    EXPECT_EQ(window.organisation.stackChain(window.s("0:1")), (std::vector<ChannelStrip*>{inner, outer}));
    EXPECT_EQ(window.organisation.busChainDepth(window.s("0:1")), 2);
    EXPECT_EQ(window.order(), (Keys{"2:3", "2:2", "0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}));
}

TEST(OrganisationController, RemovingOrLeavingAVcaOrFolderMovesItsMembersUpOneLevel)
{
    // Folder 1 (2:2) holds Audio 1-3; VCA 1 (2:3) inside it leads Audio 1 and 2.
    struct Case
    {
        const char* name;
        std::function<void(OrganisedWindow&)> act;
        /** The `vcaOf` each listed strip has afterwards; 0 none. */
        std::map<std::string, int> vcaOf;
        Keys gone;
    };
    const std::vector<Case> cases{
        {"removing the VCA puts its members into the folder",
         [](OrganisedWindow& w) { w.organisation.removeVca(w.s("2:3")); },
         {{"0:1", 1}, {"0:2", 1}, {"0:3", 1}},
         {"2:3"}},
        {"removing the folder puts what it held at the top level",
         [](OrganisedWindow& w) { w.organisation.removeVca(w.s("2:2")); },
         {{"2:3", 0}, {"0:1", 2}, {"0:2", 2}, {"0:3", 0}},
         {"2:2"}},
        {"removing a member from its VCA takes it out of every head",
         [](OrganisedWindow& w) { w.organisation.removeVca(w.s("0:1")); },
         {{"0:1", 0}, {"0:2", 2}, {"0:3", 1}, {"2:3", 1}},
         {}},
        {"leaving the VCA keeps the channel in the folder around it",
         [](OrganisedWindow& w) { w.organisation.leaveFolderOrVca(w.s("0:1")); },
         {{"0:1", 1}, {"0:2", 2}, {"0:3", 1}},
         {}},
        {"leaving the folder goes to the folder's parent",
         [](OrganisedWindow& w) { w.organisation.leaveFolderOrVca(w.s("0:3")); },
         {{"0:1", 2}, {"0:3", 0}, {"2:3", 1}},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        window.select({"0:1", "0:2", "0:3"});
        window.organisation.makeVcaFromSelection(true);
        window.select({"0:1", "0:2"});
        window.organisation.makeVcaFromSelection(false);
        ASSERT_EQ(window.s("2:2")->getName(), "Folder 1");
        ASSERT_EQ(window.s("2:3")->getName(), "VCA 1");
        ASSERT_EQ(window.s("2:3")->vcaOf, 1);
        const auto steps = window.undoSteps;

        c.act(window);
        EXPECT_EQ(window.undoSteps, steps + 1) << "an undo step for what came before";
        for (auto& key : c.gone)
            EXPECT_FALSE(window.has(key)) << key;
        for (const auto& [key, expected] : c.vcaOf)
            EXPECT_EQ(window.s(key)->vcaOf, expected) << key;
        for (auto& strip : window.strips)
            if (strip->vcaOf > 0)
            {
                const auto chain = strip->collectVcaChain();
                ASSERT_FALSE(chain.empty()) << strip->idKey();
                EXPECT_EQ(chain.front()->vcaNum, strip->vcaOf);
            }
    }
}

// Guards against heads and members walked over the strips: a member held without a strip kept following a
// removed VCA, and a channel whose folder head had no strip was taken out of every head.
TEST(OrganisationController, RemovingOrLeavingAHeadMovesChannelsHeldWithoutAStripUpToo)
{
    constexpr int audio = (int) ChannelType::audio, aux = (int) ChannelType::aux;
    struct Case
    {
        const char* name;
        std::function<void(OrganisedWindow&)> act;
        /** The `vcaOf` each listed channel has afterwards, with a strip or without. */
        std::map<std::pair<int, int>, int> vcaOf;
    };
    // Folder 1 (2:2, number 1) holds VCA 1 (2:3, number 2), which leads Audio 1 and the held Audio 9;
    // the held Aux 9 heads folder 5 inside folder 1 and holds Audio 3.
    const std::vector<Case> cases{
        {"removing the VCA moves its held member into the folder",
         [](OrganisedWindow& w) { w.organisation.removeVca(w.s("2:3")); },
         {{{audio, 1}, 1}, {{audio, 9}, 1}}},
        {"leaving a folder whose head has no strip goes to its parent",
         [](OrganisedWindow& w) { w.organisation.leaveFolderOrVca(w.s("0:3")); },
         {{{audio, 3}, 1}, {{audio, 9}, 2}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        auto& model = window.mixer.model();
        window.select({"0:1", "0:3"});
        window.organisation.makeVcaFromSelection(true);
        window.select({"0:1"});
        window.organisation.makeVcaFromSelection(false);
        ASSERT_EQ(window.s("2:3")->vcaNum, 2);
        const auto hold = [&model](int type, const std::function<void(ChannelLinks&)>& link)
        {
            ASSERT_TRUE(model.setChannelRecord(channelRecord(type, 9, "Held")));
            auto links = *model.channelLinks(type, 9);
            link(links);
            ASSERT_TRUE(model.setChannelLinks(type, 9, links));
        };
        hold(audio, [](ChannelLinks& l) { l.vcaOf = 2; });
        hold(aux,
             [](ChannelLinks& l)
             {
                 l.vcaHead = l.vcaFolder = true;
                 l.vcaNum = 5;
                 l.vcaOf = 1;
             });
        window.s("0:3")->vcaOf = 5;
        window.layOutChannels();
        ASSERT_EQ(window.s("0:3")->vcaOf, 5) << "a head held without a strip is a head";

        c.act(window);
        for (const auto& [key, expected] : c.vcaOf)
            EXPECT_EQ(model.channelLinks(key.first, key.second)->vcaOf, expected)
                << key.first << ":" << key.second;
    }
}

TEST(OrganisationController, CollapsingHidesTheMembersAndKeepsTheHeadShown)
{
    struct Case
    {
        const char* name;
        std::function<void(OrganisedWindow&)> act;
        Keys shown, selected;
    };
    // Folder 1 (2:2) holds Audio 1 and 2; the stack of Sum 2 (2:4) holds Audio 3 and the stack of
    // Sum 1 (2:3), which holds Inst 1 and Aux 1.
    const std::vector<Case> cases{
        {"a collapsed folder hides its members and deselects them",
         [](OrganisedWindow& w)
         {
             w.select({"0:2", "0:3"});
             w.organisation.toggleVcaCollapsed(w.s("2:2"));
         },
         {"2:2", "2:4", "0:3", "2:3", "1:1", "2:1", "3:1", "4:1"},
         {"0:3"}},
        {"a strip the user hid stays hidden when its folder opens again",
         [](OrganisedWindow& w)
         {
             w.organisation.toggleVcaCollapsed(w.s("2:2"));
             w.s("0:1")->hiddenInView = true;
             w.organisation.toggleVcaCollapsed(w.s("2:2"));
         },
         {"2:2", "0:2", "2:4", "0:3", "2:3", "1:1", "2:1", "3:1", "4:1"},
         {}},
        {"a collapsed outer stack hides the inner head and its members",
         [](OrganisedWindow& w)
         {
             w.select({"1:1"});
             w.organisation.toggleStackCollapsed(w.s("2:4"));
         },
         {"2:2", "0:1", "0:2", "2:4", "3:1", "4:1"},
         {}},
        {"a collapsed inner stack leaves the outer stack's other members shown",
         [](OrganisedWindow& w) { w.organisation.toggleStackCollapsed(w.s("2:3")); },
         {"2:2", "0:1", "0:2", "2:4", "0:3", "2:3", "3:1", "4:1"},
         {}},
        {"a plain channel does not collapse",
         [](OrganisedWindow& w)
         {
             w.organisation.toggleStackCollapsed(w.s("0:1"));
             w.organisation.toggleVcaCollapsed(w.s("0:1"));
         },
         {"2:2", "0:1", "0:2", "2:4", "0:3", "2:3", "1:1", "2:1", "3:1", "4:1"},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        window.select({"0:1", "0:2"});
        window.organisation.makeVcaFromSelection(true);
        window.select({"1:1", "2:1"});
        window.organisation.sumSelectedChannels();
        window.select({"0:3", "2:3"});
        window.organisation.sumSelectedChannels();
        ASSERT_EQ(window.order(),
                  (Keys{"2:2", "0:1", "0:2", "2:4", "0:3", "2:3", "1:1", "2:1", "3:1", "4:1"}));
        // The stack heads took the numbers in the order they were made: Sum 1 is 2:3, Sum 2 is 2:4.
        ASSERT_TRUE(window.s("2:4")->stackHead);
        ASSERT_EQ(window.s("2:3")->stackParent, window.s("2:4")->stackOf);
        window.mixer.model().deselectAll();
        const auto undoSteps = window.undoSteps;

        c.act(window);
        EXPECT_EQ(window.shown(), c.shown);
        EXPECT_EQ(window.selected(), c.selected);
        EXPECT_EQ(window.undoSteps, undoSteps) << "folding is no mixer change";
    }
}

TEST(OrganisationController, ADropRightAfterAnOpenFolderPutsTheChannelIntoIt)
{
    struct Case
    {
        const char* name;
        bool collapsed;
        /** The strip dropped, and the one it lands right after. */
        const char* moved;
        const char* after;
        int vcaOf;
    };
    // Folder 1 (2:2) holds Audio 1 and 2.
    const std::vector<Case> cases{
        {"after the open folder head", false, "0:3", "2:2", 1},
        {"after the collapsed folder head", true, "0:3", "2:2", 0},
        {"between two strips of the folder", false, "0:3", "0:1", 1},
        {"out of the folder", false, "0:2", "3:1", 0},
        {"within the folder", false, "0:2", "2:2", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        window.select({"0:1", "0:2"});
        window.organisation.makeVcaFromSelection(true);
        ASSERT_EQ(window.order(), (Keys{"2:2", "0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}));
        window.s("2:2")->vcaCollapsed = c.collapsed;

        auto* moved = window.dropAfter(c.moved, c.after);
        EXPECT_EQ(moved->vcaOf, c.vcaOf);
    }
}

TEST(OrganisationController, ADropRightAfterAnOuterFolderHeadTakesTheChannelOutOfTheFolderInside)
{
    // Folder 2 (2:3) holds Audio 1 and Folder 1 (2:2), which holds Audio 2.
    struct Case
    {
        const char* name;
        const char* moved;
        const char* after;
        /** The `vcaOf` of the moved strip afterwards. */
        int vcaOf;
    };
    const std::vector<Case> cases{
        {"a channel of the inner folder lands in the outer one", "0:2", "2:3", 2},
        {"a channel of the outer folder stays in it", "0:1", "2:3", 2},
        {"the outer head never goes into a folder it holds", "2:3", "2:2", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        window.select({"0:2"});
        window.organisation.makeVcaFromSelection(true);
        window.select({"0:1", "2:2"});
        window.organisation.makeVcaFromSelection(true);
        ASSERT_EQ(window.order(), (Keys{"2:3", "0:1", "2:2", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}));
        ASSERT_EQ(window.s("2:2")->vcaOf, 2);

        auto* moved = window.dropAfter(c.moved, c.after);
        EXPECT_EQ(moved->vcaOf, c.vcaOf);
        EXPECT_EQ(window.s("2:2")->vcaOf, 2) << "the inner folder stays in the outer one";
    }
}

TEST(OrganisationController, AnInstrumentFoldsAwayTheAuxChannelsOfItsOutputsAlone)
{
    // Inst 1's outputs 3-4 feed Aux 1 and its output 5 feeds Aux 2; Aux 3 takes an output of Inst 2.
    constexpr int outputsBase = 0x60000000, perInstrument = 128;
    OrganisedWindow window;
    auto takeInput = [&](const char* key, int input)
    {
        auto settings = window.s(key)->captureSettings();
        settings.inputId = input;
        window.s(key)->applySettings(settings);
    };
    window.add(ChannelType::aux, 2);
    window.add(ChannelType::aux, 3);
    takeInput("2:1", outputsBase + perInstrument + 2);
    takeInput("2:2", outputsBase + perInstrument + 4);
    takeInput("2:3", outputsBase + 2 * perInstrument + 2);
    window.layOutChannels();
    auto* instrument = window.s("1:1");
    EXPECT_EQ(instrument->instrumentOutputStrips, 2);
    EXPECT_EQ(instrument->outputsPosition, 1);
    EXPECT_EQ(window.s("2:1")->outputsPosition, 2);
    EXPECT_EQ(window.s("2:2")->outputsPosition, 3) << "the last of the instrument's Aux channels";
    EXPECT_EQ(window.s("2:3")->outputsOfInstrument, 0) << "the mixer has no Inst 2";

    window.organisation.toggleOutputsCollapsed(instrument);
    EXPECT_TRUE(instrument->vstiCollapsed);
    EXPECT_EQ(window.shown(), (Keys{"0:1", "0:2", "0:3", "1:1", "3:1", "2:3", "4:1"}));

    // Once its last such Aux plays something else, nothing is left to fold: the instrument opens.
    takeInput("2:1", IoRouting::inputPairId(1));
    takeInput("2:2", IoRouting::inputPairId(1));
    window.layOutChannels();
    EXPECT_FALSE(instrument->vstiCollapsed);
    EXPECT_EQ(instrument->instrumentOutputStrips, 0);
    EXPECT_EQ(window.shown(), (Keys{"0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "2:2", "2:3", "4:1"}));
}

// Guards against a drop that walked the strips' heads: a channel dropped away from a folder whose head has
// no strip stayed in it, and one dropped between two of its channels did not join it.
TEST(OrganisationController, ADropJoinsOrLeavesAFolderWhoseHeadHasNoStrip)
{
    struct Case
    {
        const char* name;
        const char* moved;
        const char* after;
        int vcaOf;
    };
    // The held Aux 9 heads folder 5, which holds Audio 1 and 2.
    const std::vector<Case> cases{
        {"between two channels of the folder", "0:3", "0:1", 5},
        {"away from the folder", "0:1", "3:1", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        OrganisedWindow window;
        auto& model = window.mixer.model();
        ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::aux, 9, "Held folder")));
        auto head = *model.channelLinks((int) ChannelType::aux, 9);
        head.vcaHead = head.vcaFolder = true;
        head.vcaNum = 5;
        ASSERT_TRUE(model.setChannelLinks((int) ChannelType::aux, 9, head));
        window.s("0:1")->vcaOf = 5;
        window.s("0:2")->vcaOf = 5;
        window.layOutChannels();

        auto* moved = window.dropAfter(c.moved, c.after);
        EXPECT_EQ(moved->vcaOf, c.vcaOf);
    }
}

// Guards against an upkeep that repaired the strips' links alone: a channel held without a strip kept a
// stack, a head or a VCA that no longer was, and an instrument whose output Aux has no strip was unfolded.
TEST(OrganisationController, TheUpkeepRepairsTheLinksOfChannelsHeldWithoutAStripToo)
{
    constexpr int audio = (int) ChannelType::audio, aux = (int) ChannelType::aux,
                  instrument = (int) ChannelType::instrument;
    struct Case
    {
        const char* what;
        /** The held channel and where it listens and plays, or the shown Inst 1 when none. */
        std::optional<MixerModel::ChannelKey> held;
        int input, output;
        std::function<void(ChannelLinks&)> broken, repaired;
    };
    const auto foldOutputs = [](ChannelLinks& l) { l.vstiCollapsed = true; };
    const std::vector<Case> cases{
        {"a member of a stack whose head is gone", MixerModel::ChannelKey{audio, 9},
         IoRouting::inputPairId(1), IoRouting::busDestinationId(firstSumBus),
         [](ChannelLinks& l)
         {
             l.stackOf = firstSumBus;
             l.stackPrevOut = IoRouting::masterOneId;
         },
         [](ChannelLinks&) {}},
        {"a head with no member", MixerModel::ChannelKey{aux, 9}, IoRouting::busSourceId(firstSumBus),
         IoRouting::masterId(1),
         [](ChannelLinks& l)
         {
             l.stackHead = l.stackCollapsed = true;
             l.stackOf = firstSumBus;
         },
         [](ChannelLinks&) {}},
        {"a channel following a VCA no head has", MixerModel::ChannelKey{audio, 9}, IoRouting::inputPairId(1),
         IoRouting::masterId(1), [](ChannelLinks& l) { l.vcaOf = 4; }, [](ChannelLinks&) {}},
        {"a folded instrument none of whose outputs an Aux takes", MixerModel::ChannelKey{instrument, 9},
         IoRouting::inputPairId(1), IoRouting::masterId(1), foldOutputs, [](ChannelLinks&) {}},
        {"a folded instrument whose output Aux has no strip", std::nullopt,
         IoRouting::instrumentOutputId(1, 1, true), IoRouting::masterId(1), foldOutputs, foldOutputs},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        OrganisedWindow window;
        auto& model = window.mixer.model();
        ChannelStrip::Settings settings;
        settings.inputId = c.input;
        settings.outputId = c.output;
        // Without a held channel of its own, the case's Aux takes an output of the shown Inst 1, which is
        // folded.
        const auto key = c.held.value_or(MixerModel::ChannelKey{aux, 9});
        const auto broken = c.held.has_value() ? key : MixerModel::ChannelKey{instrument, 1};
        ASSERT_TRUE(model.setChannelRecord(channelRecord(key.first, key.second, "Held", settings)));
        ASSERT_EQ(model.findView(key.first, key.second), nullptr);
        auto links = *model.channelLinks(broken.first, broken.second);
        c.broken(links);
        ASSERT_TRUE(model.setChannelLinks(broken.first, broken.second, links));
        window.layOutChannels();

        ChannelLinks want;
        c.repaired(want);
        EXPECT_EQ(*model.channelLinks(broken.first, broken.second), want);
    }
}
