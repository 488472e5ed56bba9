// Stacks, VCAs, folders and instrument outputs as the main window keeps them: operation sequences with
// the organisation checked after every step, the repairs of broken links, what is shown and said.
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "strip/StripControls.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MainWindowRig.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/ScreenReaderRunning.h"
#include "support/StripLayoutGuard.h"

#include <functional>
#include <set>

namespace
{
// Runs the main window's channel grouping operations on a small mixer and checks the outcome
// through strips addressed by keys such as "0:1". The helpers set the selection and call the
// window, because summing and folder making act on what is selected. They then read back the row
// as order(), which includes folded strips, or shown(), which leaves them out.
// expectOrganisationHolds() derives visibility, positions and links afresh from the strips' own
// fields, so it can follow any operation. The mixer starts as 0:1 to 0:4, 1:1, 2:1, 3:1 and 4:1,
// so the first head or aux made is 2:2 and the next 2:3.
struct Organisation : MainWindowRig
{
    Organisation()
    {
        main->setSize(1400, 800);
        main->mixerModel().deselectAll();
    }
    // A derived destructor body runs before its base is destroyed, so the window still exists when
    // its selection is cleared.
    ~Organisation() { main->mixerModel().deselectAll(); }

    /** The strip with that "type:number" key; fails the test when there is none. */
    ChannelStrip* s(const char* key) const
    {
        for (auto& strip : main->getStrips())
            if (strip->idKey() == key)
                return strip.get();
        // ADD_FAILURE records the miss without leaving the test, so the caller gets null back.
        // Keys passed to the helpers must therefore name strips that exist at that moment.
        ADD_FAILURE() << "no strip " << key;
        return nullptr;
    }
    void select(std::initializer_list<const char*> keys)
    {
        // setSelected(true) adds to the selection, so it is emptied first. What remains is exactly
        // the given keys, plus nothing left selected by the operation before, such as a freshly
        // made head.
        main->mixerModel().deselectAll();
        for (auto* key : keys)
            s(key)->setSelected(true);
    }
    /** A VCA or folder of those channels. */
    void make(std::initializer_list<const char*> keys, bool asFolder)
    {
        select(keys);
        main->makeVcaFromSelection(asFolder);
    }
    /** A stack of those channels. */
    void sum(std::initializer_list<const char*> keys)
    {
        select(keys);
        main->sumSelectedChannels();
    }
    std::vector<std::string> order() const
    {
        // Folded strips keep their place in this list. A collapsed stack leaves order() unchanged
        // while shown() loses its members.
        std::vector<std::string> keys;
        for (auto& strip : main->getStrips())
            keys.push_back(strip->idKey().toStdString());
        return keys;
    }
    std::vector<std::string> shown() const
    {
        std::vector<std::string> keys;
        for (auto* strip : main->shownStrips())
            keys.push_back(strip->idKey().toStdString());
        return keys;
    }
    bool removalsDone(size_t expected) const
    {
        // Deleted strips go away later, while messages are handled, so the count is polled for up
        // to five seconds instead of being read straight after the call.
        return pumpMessagesUntil([&] { return main->getStrips().size() == expected; }, 5000);
    }
    void deleteNow(std::initializer_list<const char*> keys)
    {
        std::vector<juce::Component::SafePointer<ChannelStrip>> list;
        for (auto* key : keys)
            list.emplace_back(s(key));
        // The count is taken before the deletion starts. The expected size is that count less the
        // list length, so the keys must be distinct: one named twice would be waited for in vain.
        const auto before = main->getStrips().size();
        main->deleteChannels(list);
        // A failed ASSERT returns from this helper alone. The sequence runner asks
        // HasFatalFailure() after the step to stop the rest.
        ASSERT_TRUE(removalsDone(before - list.size()));
    }
    void drop(const char* key, const char* onto)
    {
        auto* grabbed = s(key);
        auto* target = s(onto);
        // The point lies two pixels inside the target's left edge at half its height, so the
        // dragged strip lands in front of the target. Dropping 0:4 onto 0:1 gives 0:4, 0:1.
        const auto at = target->localPointToGlobal(juce::Point<int>(2, target->getHeight() / 2));
        // The drag callbacks are called directly in the order a real drag takes: begin, move, end.
        // No mouse events are involved. If the grabbed strip is part of a selection, the other
        // selected strips travel with it.
        main->beginStripDrag(grabbed);
        grabbed->onDragMove(grabbed, at);
        grabbed->onDragEnd(grabbed, at);
    }

    /** What must hold after every operation. */
    void expectOrganisationHolds() const
    {
        const auto& strips = main->getStrips();
        std::set<juce::String> keys;
        std::set<int> vcaNumbers;
        // Running left edge: the sum of the widths of the visible strips met so far.
        int x = 0;
        for (auto& owned : strips)
        {
            const auto& strip = *owned;
            SCOPED_TRACE(strip.idKey().toStdString());
            EXPECT_TRUE(keys.insert(strip.idKey()).second) << "channel key twice";
            EXPECT_NE(strip.getParentComponent(), nullptr);
            // A stack head is an aux fed by its own Sum bus. Because findSumHead() must return
            // this very strip, two heads claiming the same bus also fail here.
            if (strip.stackHead)
            {
                EXPECT_EQ(strip.getType(), ChannelType::aux);
                EXPECT_EQ(strip.inputId(), IoRouting::busSourceId(strip.stackOf));
                EXPECT_EQ(main->findSumHead(strip.stackOf), &strip);
                EXPECT_TRUE(std::any_of(strips.begin(), strips.end(),
                                        [&](const auto& m) {
                                            return m.get() != &strip &&
                                                   MainComponent::stackLink(*m) == strip.stackOf;
                                        }))
                    << "a head without members";
            }
            // The link names the stack a strip plays into. For a nested head that is the outer bus
            // and not its own: with 2:3 on bus 258 inside 257, its output must be 257. The last
            // check below rejects a head that links to itself.
            if (const int link = MainComponent::stackLink(strip); link > 0)
            {
                EXPECT_EQ(strip.outputId(), IoRouting::busDestinationId(link));
                EXPECT_NE(main->findSumHead(link), nullptr);
                EXPECT_NE(main->findSumHead(link), &strip);
            }
            EXPECT_FALSE(main->isInsideStack(&strip, &strip)) << "a head encloses itself";
            // VCAs and folders draw their numbers from one range, so a single set covers both
            // kinds.
            if (strip.vcaHead)
                EXPECT_TRUE(vcaNumbers.insert(strip.vcaNum).second) << "VCA number twice";
            if (strip.vcaOf > 0)
            {
                // The chain starts with the nearest head, the one whose number vcaOf holds. The
                // ASSERT is needed because front() on an empty vector is undefined.
                const auto chain = strip.collectVcaChain();
                ASSERT_FALSE(chain.empty());
                auto* head = chain.front();
                EXPECT_TRUE(head->vcaHead);
                EXPECT_EQ(head->vcaNum, strip.vcaOf);
            }
            if (strip.getType() == ChannelType::master)
                EXPECT_EQ(strip.vcaOf, 0);

            // Visibility is worked out again from the collapsed flags of all enclosing groups,
            // without asking the window, so one collapsed ancestor at any depth is enough to hide
            // a strip.
            bool folded = false;
            // stackChain() includes a head's own stack, and a head stays visible when it folds its
            // own members, hence the exclusion of the strip itself. The VCA chain below needs no
            // such test, as a folded folder head stays shown without one.
            for (auto* h : main->stackChain(&strip))
                folded = folded || (h != &strip && h->stackCollapsed);
            for (auto* h : strip.collectVcaChain())
                folded = folded || h->vcaCollapsed;
            // outputsOfInstrument is the number of the instrument the strip carries an output of,
            // zero for other strips. If that instrument is not found, nothing folds the strip.
            if (strip.outputsOfInstrument > 0)
                if (auto* instrument = main->findStrip(ChannelType::instrument, strip.outputsOfInstrument))
                    folded = folded || instrument->vstiCollapsed;
            // Folding and hiding by the user are separate causes, and the strip must be visible
            // exactly when neither applies. An invisible strip must not stay selected, or the next
            // operation would act on something out of sight.
            EXPECT_EQ(strip.isVisible(), !folded && !strip.hiddenInView);
            if (!strip.isVisible())
                EXPECT_FALSE(strip.isSelected());
            // There is one bracket level for each stack in the chain, so a member of a stack
            // nested in another carries two.
            EXPECT_EQ(strip.stackLevels.size(), main->stackChain(&strip).size());
            // Visible strips stand edge to edge in list order. Hidden ones take no width, so x
            // does not advance for them.
            if (strip.isVisible())
            {
                EXPECT_EQ(strip.getX(), x);
                x += strip.getWidth();
            }
        }
        // The engine holds as many channels as there are strips, folded ones included, so neither
        // side may keep a channel the other has dropped.
        EXPECT_EQ(main->getEngine().getChannels().size(), strips.size());
    }
};

using Keys = std::vector<std::string>;

// One operation with its own expectations. The text goes into the failure trace, and the function
// works on the mixer as the earlier steps of its sequence left it.
struct Step
{
    const char* what;
    std::function<void(Organisation&)> run;
};
// Steps that share one Organisation and must run in this order, since later ones refer to heads
// and aux numbers made by earlier ones.
struct Sequence
{
    const char* name;
    std::vector<Step> steps;
};
} // namespace

TEST(MainComponentFolders, OperationSequencesKeepTheOrganisationWhole)
{
    const Sequence sequences[] = {
        {"stack, fold, nest, unfold, remove",
         {
             {"sum three",
              [](Organisation& o)
              {
                  o.select({"0:1", "0:2", "0:3"});
                  // Goes through the strip's callback, where other steps call the window directly,
                  // so that both ways into the same operation are covered.
                  o.s("0:1")->onSumSelected();
                  // The new head is placed right before its first member. The members keep their
                  // order.
                  EXPECT_EQ(o.order(), (Keys{"2:2", "0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
                  EXPECT_EQ(o.s("2:2")->getName(), "Sum 1");
              }},
             {"fold it by its fold button",
              [](Organisation& o)
              {
                  // Head and member are both selected before folding. The member disappears and
                  // must leave the selection, while the head remains in it.
                  o.select({"2:2", "0:2"});
                  o.main->mixerScreen().onToggleStackCollapsed(*o.s("2:2"));
                  EXPECT_EQ(o.shown(), (Keys{"2:2", "0:4", "1:1", "2:1", "3:1", "4:1"}));
                  EXPECT_EQ(o.main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{o.s("2:2")});
              }},
             {"unfold", [](Organisation& o) { o.main->mixerScreen().onToggleStackCollapsed(*o.s("2:2")); }},
             {"nest two members",
              [](Organisation& o)
              {
                  // Both channels already belong to the stack on bus 257, so the new head 2:3
                  // takes that stack as its parent and stands before 0:1, inside the outer stack.
                  o.sum({"0:1", "0:2"});
                  EXPECT_EQ(o.s("2:3")->stackParent, 257);
                  EXPECT_EQ(o.order(),
                            (Keys{"2:2", "2:3", "0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
              }},
             {"fold the outer stack",
              [](Organisation& o)
              {
                  o.main->toggleStackCollapsed(o.s("2:2"));
                  EXPECT_EQ(o.shown(), (Keys{"2:2", "0:4", "1:1", "2:1", "3:1", "4:1"}));
              }},
             {"a member routed away by hand leaves at the next layout",
              [](Organisation& o)
              {
                  o.main->toggleStackCollapsed(o.s("2:2"));
                  auto settings = o.s("0:3")->captureSettings();
                  // Only the routing changes here. The stack link remains until layoutStrips()
                  // finds that the output no longer leads to bus 257, then clears both the link
                  // and the remembered earlier output.
                  settings.outputId = IoRouting::masterOneId;
                  o.s("0:3")->applySettings(settings);
                  o.main->layoutStrips();
                  EXPECT_EQ(o.s("0:3")->stackOf, 0);
                  EXPECT_EQ(o.s("0:3")->stackPrevOut, 0);
              }},
             {"remove the inner stack",
              [](Organisation& o)
              {
                  o.s("2:3")->onRemoveStack();
                  // Members of a removed inner stack move one level up instead of out: 0:1 goes
                  // from bus 258 to 257.
                  EXPECT_EQ(o.s("0:1")->stackOf, 257);
              }},
             {"remove the outer stack",
              [](Organisation& o)
              {
                  o.main->removeStack(o.s("2:2"));
                  EXPECT_EQ(o.order(), (Keys{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
                  // 0:1 and 0:2 are sent back to the master by the removal. 0:3 was already routed
                  // there by hand two steps before and must not be disturbed.
                  for (auto* key : {"0:1", "0:2", "0:3"})
                      EXPECT_EQ(o.s(key)->outputId(), IoRouting::masterOneId) << key;
              }},
         }},
        {"a VCA in a folder, folded, left and removed",
         {
             {"VCA of two",
              [](Organisation& o)
              {
                  o.select({"0:1", "0:2"});
                  o.s("0:1")->onMakeVca();
                  auto* vca = o.s("2:2");
                  EXPECT_EQ(vca->getName(), "VCA 1");
                  EXPECT_EQ(vca->vcaNum, 1);
                  EXPECT_EQ(o.main->mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{vca});
                  EXPECT_EQ(o.order(), (Keys{"2:2", "0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
              }},
             {"folder of the VCA head and one more, masters left out",
              [](Organisation& o)
              {
                  // The selection mixes four cases: a VCA head, a channel already under that head,
                  // a free channel and the master. The head and the free channel get vcaOf 2, 0:1
                  // keeps 1 because it comes along with its head, and the master stays at 0.
                  o.select({"2:2", "0:1", "0:4", "4:1"});
                  o.s("0:4")->onMakeFolder();
                  auto* folder = o.s("2:3");
                  EXPECT_EQ(folder->getName(), "Folder 1");
                  EXPECT_TRUE(folder->vcaFolder);
                  EXPECT_EQ(folder->vcaNum, 2);
                  EXPECT_EQ(o.s("0:1")->vcaOf, 1) << "a member comes along with its head";
                  EXPECT_EQ(o.s("2:2")->vcaOf, 2);
                  EXPECT_EQ(o.s("0:4")->vcaOf, 2);
                  EXPECT_EQ(o.s("4:1")->vcaOf, 0);
                  // 0:4 moves ahead of 0:3 so that the folder's strips lie side by side.
                  EXPECT_EQ(o.order(),
                            (Keys{"2:3", "2:2", "0:1", "0:2", "0:4", "0:3", "1:1", "2:1", "3:1", "4:1"}));
                  // The position tells a strip where it stands in the outer frame: 1 for the first
                  // strip, 2 for one in between, 3 for the last and 0 outside. Here 2:3 gets 1,
                  // 0:2 gets 2, 0:4 gets 3 and 0:3 gets 0.
                  EXPECT_EQ(folder->vcaPosition, 1);
                  EXPECT_EQ(o.s("0:2")->vcaPosition, 2);
                  EXPECT_EQ(o.s("0:4")->vcaPosition, 3);
                  EXPECT_EQ(o.s("0:3")->vcaPosition, 0);
              }},
             {"fold the folder",
              [](Organisation& o)
              {
                  o.main->mixerScreen().onToggleVcaCollapsed(*o.s("2:3"));
                  EXPECT_EQ(o.shown(), (Keys{"2:3", "0:3", "1:1", "2:1", "3:1", "4:1"}));
              }},
             {"expand it", [](Organisation& o) { o.main->toggleVcaCollapsed(o.s("2:3")); }},
             {"one channel leaves the folder",
              [](Organisation& o)
              {
                  // Leaving goes up exactly one level. 0:4 sits directly in the folder and ends at
                  // 0, while in the next step 0:1 leaves VCA 1 and ends in the folder, number 2.
                  o.s("0:4")->onLeaveFolderOrVca();
                  EXPECT_EQ(o.s("0:4")->vcaOf, 0);
              }},
             {"one leaves the VCA and stays in the folder",
              [](Organisation& o)
              {
                  o.s("0:1")->onLeaveFolderOrVca();
                  EXPECT_EQ(o.s("0:1")->vcaOf, 2);
              }},
             {"remove the VCA head: its member moves up into the folder",
              [](Organisation& o)
              {
                  o.s("2:2")->onRemoveVca();
                  EXPECT_EQ(o.s("0:2")->vcaOf, 2);
                  EXPECT_EQ(o.order(), (Keys{"2:3", "0:1", "0:2", "0:4", "0:3", "1:1", "2:1", "3:1", "4:1"}));
              }},
             {"remove the folder",
              [](Organisation& o)
              {
                  o.main->removeVca(o.s("2:3"));
                  for (auto* key : {"0:1", "0:2", "0:3", "0:4"})
                      EXPECT_EQ(o.s(key)->vcaOf, 0) << key;
              }},
         }},
        {"a stack in a folder, its head deleted, then undone",
         {
             {"sum two",
              [](Organisation& o) {
                  o.sum({"0:1", "0:2"});
              }},
             {"put the head in a folder",
              [](Organisation& o)
              {
                  o.make({"2:2"}, true);
                  EXPECT_EQ(o.s("2:2")->vcaOf, o.s("2:3")->vcaNum);
                  // Notes the state with the stack and its folder in place. This is the state that
                  // the undo two steps later returns to.
                  o.main->noteMixerChange();
              }},
             {"delete the head with its fade",
              [](Organisation& o)
              {
                  o.deleteNow({"2:2"});
                  // With its head gone a member must not keep playing into a bus nobody listens
                  // to, so it is routed to the master and its link cleared. The folder survives
                  // with a member count of zero.
                  EXPECT_EQ(o.s("0:1")->outputId(), IoRouting::masterOneId);
                  EXPECT_EQ(o.s("0:1")->stackOf, 0);
                  EXPECT_EQ(o.s("2:3")->vcaMemberCount, 0);
                  o.main->noteMixerChange();
              }},
             {"undo brings the stack back",
              [](Organisation& o)
              {
                  ASSERT_TRUE(o.main->canUndoMixer());
                  o.main->undoMixer();
                  // The strips come back while messages are handled, so the test waits for the
                  // head on bus 257 to reappear before it reads the links.
                  ASSERT_TRUE(pumpMessagesUntil([&] { return o.main->findSumHead(257) != nullptr; }, 5000));
                  EXPECT_EQ(o.s("0:1")->stackOf, 257);
                  EXPECT_EQ(o.s("0:2")->outputId(), IoRouting::busDestinationId(257));
                  EXPECT_EQ(o.s("2:3")->vcaMemberCount, 1);
              }},
         }},
        {"instrument outputs fold with their instrument",
         {
             {"two outputs",
              [](Organisation& o)
              {
                  ASSERT_NE(o.main->createAuxForInstrumentOutput(o.s("1:1"), 3, false), nullptr);
                  ASSERT_NE(o.main->createAuxForInstrumentOutput(o.s("1:1"), 4, false), nullptr);
                  // The two new auxes 2:2 and 2:3 stand behind the instrument. Its frame positions
                  // then run 1, 2, 3 for first, middle and last, as they do for folders.
                  EXPECT_EQ(o.s("1:1")->instrumentOutputStrips, 2);
                  EXPECT_EQ(o.s("1:1")->outputsPosition, 1);
                  EXPECT_EQ(o.s("2:2")->outputsPosition, 2);
                  EXPECT_EQ(o.s("2:3")->outputsPosition, 3);
                  EXPECT_EQ(o.s("2:3")->outputsOfInstrument, 1);
              }},
             {"fold",
              [](Organisation& o)
              {
                  o.main->mixerScreen().onToggleOutputsCollapsed(*o.s("1:1"));
                  EXPECT_FALSE(o.s("2:2")->isVisible());
                  EXPECT_FALSE(o.s("2:3")->isVisible());
              }},
             {"the last output deleted unfolds the instrument",
              [](Organisation& o)
              {
                  // Both outputs are deleted while folded away. The instrument must drop its
                  // collapsed flag and its frame position, since it has nothing left to unfold.
                  o.deleteNow({"2:2", "2:3"});
                  EXPECT_FALSE(o.s("1:1")->vstiCollapsed);
                  EXPECT_EQ(o.s("1:1")->outputsPosition, 0);
              }},
         }},
        {"drags into and out of folders",
         {
             {"folder of two",
              [](Organisation& o) {
                  o.make({"0:1", "0:2"}, true);
              }},
             {"a channel dropped right after the open folder head joins it",
              [](Organisation& o)
              {
                  // Making the folder leaves its head selected. Without this the selection would
                  // not be limited to the strip that is about to be dragged.
                  o.main->mixerModel().deselectAll();
                  o.drop("0:4", "0:1");
                  EXPECT_EQ(o.order(), (Keys{"2:2", "0:4", "0:1", "0:2", "0:3", "1:1", "2:1", "3:1", "4:1"}));
                  EXPECT_EQ(o.s("0:4")->vcaOf, o.s("2:2")->vcaNum);
              }},
             {"dropped between two members it stays",
              [](Organisation& o)
              {
                  // Lands between 0:1 and 0:2. With folder members on both sides, 0:4 keeps its
                  // link.
                  o.drop("0:4", "0:2");
                  EXPECT_EQ(o.s("0:4")->vcaOf, o.s("2:2")->vcaNum);
              }},
             {"dropped outside it leaves",
              [](Organisation& o)
              {
                  o.drop("0:4", "3:1");
                  EXPECT_EQ(o.order(), (Keys{"2:2", "0:1", "0:2", "0:3", "1:1", "2:1", "0:4", "3:1", "4:1"}));
                  EXPECT_EQ(o.s("0:4")->vcaOf, 0);
              }},
             {"after a folded folder head nothing joins",
              [](Organisation& o)
              {
                  o.main->toggleVcaCollapsed(o.s("2:2"));
                  // On screen 0:3 follows the folded head directly, but the hidden members 0:1 and
                  // 0:2 lie between them in the list. The strip must land behind those two and
                  // stay outside the folder.
                  o.drop("0:4", "0:3");
                  EXPECT_EQ(o.order(), (Keys{"2:2", "0:1", "0:2", "0:4", "0:3", "1:1", "2:1", "3:1", "4:1"}));
                  EXPECT_EQ(o.s("0:4")->vcaOf, 0);
              }},
             {"the folder head dragged takes its members along",
              [](Organisation& o)
              {
                  o.main->toggleVcaCollapsed(o.s("2:2"));
                  o.main->mixerModel().deselectAll();
                  // Only the head is grabbed, yet 0:1 and 0:2 follow it to the place before 3:1
                  // with their links unchanged.
                  o.drop("2:2", "3:1");
                  EXPECT_EQ(o.order(), (Keys{"0:4", "0:3", "1:1", "2:1", "2:2", "0:1", "0:2", "3:1", "4:1"}));
                  EXPECT_EQ(o.s("0:1")->vcaOf, o.s("2:2")->vcaNum);
                  EXPECT_EQ(o.s("0:2")->vcaOf, o.s("2:2")->vcaNum);
              }},
         }},
    };
    for (const auto& sequence : sequences)
    {
        SCOPED_TRACE(sequence.name);
        // A fresh mixer for each sequence, so aux numbers and bus numbers start over. The
        // organisation is also checked before the first step, which shows that a later failure
        // comes from a step.
        Organisation o;
        o.expectOrganisationHolds();
        for (const auto& step : sequence.steps)
        {
            SCOPED_TRACE(step.what);
            step.run(o);
            o.expectOrganisationHolds();
            // Later steps rely on the strips made by this one, so a fatal failure ends the whole
            // test. Plain EXPECT failures let the sequence go on.
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST(MainComponentFolders, EachStripIsToldItsPlaceInTheGroups)
{
    Organisation o;
    o.sum({"0:1", "0:2", "0:3"}); // Sum 1 (2:2) on bus 257
    o.sum({"0:1", "0:2"});        // Sum 2 (2:3) inside it
    o.make({"0:4"}, true);        // Folder 1 (2:4)
    o.s("2:4")->setName("Drums");
    o.make({"2:2"}, true); // Folder 2 (2:5) around the outer stack head
    o.s("2:5")->setName("Band");
    o.main->toggleStackCollapsed(o.s("2:2"));
    o.main->toggleStackCollapsed(o.s("2:2"));
    // Three toggles leave the stack collapsed. The descriptions below must reflect the last state
    // and must not pile up or lose text over repeated folding.
    o.main->toggleStackCollapsed(o.s("2:2"));

    // Members are counted one level deep: the outer stack has the inner head 2:3 and the channel
    // 0:3, hence two, although four strips lie inside it.
    EXPECT_EQ(o.s("2:2")->getDescription(), "Stack Sum 1, 2 channels, collapsed, In folder Band");
    // Stacks are named from the innermost outwards, the reverse of the order in stackLevels.
    EXPECT_EQ(o.s("0:1")->getDescription(), "In stack Sum 2, inside stack Sum 1");
    EXPECT_EQ(o.s("2:3")->getDescription(), "Stack Sum 2, 2 channels, inside stack Sum 1");
    EXPECT_EQ(o.s("2:4")->getDescription(), "Folder Drums, 1 channel");
    EXPECT_EQ(o.s("0:4")->getDescription(), "In folder Drums");
    EXPECT_EQ(o.s("2:5")->getDescription(), "Folder Band, 1 channel");
    EXPECT_EQ(o.s("3:1")->getDescription(), "");

    // Outermost bracket first: the inner head's own stack is its last level.
    o.main->toggleStackCollapsed(o.s("2:2"));
    // The fourth toggle has opened the stack again, so the row reads 2:2, 2:3, 0:1, 0:2, 0:3. 0:1
    // is in the middle of the outer bracket: 2:2 begins it and 0:3 ends it.
    const auto& levels = o.s("0:1")->stackLevels;
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].id, 257);
    EXPECT_EQ(levels[1].id, 258);
    EXPECT_FALSE(levels[0].first);
    EXPECT_FALSE(levels[0].last);
    const auto& innerHead = o.s("2:3")->stackLevels;
    ASSERT_EQ(innerHead.size(), 2u);
    // 2:3 begins its own bracket, level 1, but not the outer one, level 0, which 2:2 begins.
    EXPECT_TRUE(innerHead[1].first);
    EXPECT_FALSE(innerHead[0].first);
    EXPECT_TRUE(o.s("0:3")->stackLevels[0].last) << "the last shown strip of the outer stack";
    EXPECT_TRUE(o.s("0:2")->stackLevels[1].last);
    o.expectOrganisationHolds();

    // The routing pickers call a Sum bus after its head.
    auto* host = o.main->getEngine().ioNames().host();
    ASSERT_NE(host, nullptr);
    const auto buses = host->sumBuses();
    EXPECT_EQ(buses, (std::vector<std::pair<int, juce::String>>{{257, "Sum 1"}, {258, "Sum 2"}}));
}

TEST(MainComponentFolders, BrokenLinksFromStoredDataAreRepairedAtTheNextLayout)
{
    struct Case
    {
        const char* name;
        std::function<void(Organisation&)> breakIt, check;
    };
    // Sets the head fields directly, past the operations that normally make a stack, together with
    // input and output that fit them. A case therefore breaks only the link it is about.
    auto head = [](Organisation& o, const char* key, int bus, int parent)
    {
        auto* h = o.s(key);
        h->stackHead = true;
        h->stackOf = bus;
        h->stackParent = parent;
        auto settings = h->captureSettings();
        settings.inputId = IoRouting::busSourceId(bus);
        settings.outputId = parent > 0 ? IoRouting::busDestinationId(parent) : IoRouting::masterOneId;
        h->applySettings(settings);
    };
    // Writes a member link and the output that matches it, without checking that the bus has a
    // head. That is what lets a case build an orphan.
    auto member = [](Organisation& o, const char* key, int bus)
    {
        auto* m = o.s(key);
        m->stackOf = bus;
        auto settings = m->captureSettings();
        settings.outputId = IoRouting::busDestinationId(bus);
        m->applySettings(settings);
    };
    const Case cases[] = {
        {"a member whose bus has no head leaves",
         [&](Organisation& o)
         {
             // No strip heads bus 300. The output agrees with the link, so the missing head is the
             // reason the member is let go.
             member(o, "0:1", 300);
             o.s("0:1")->stackPrevOut = IoRouting::groupId(1);
         },
         [](Organisation& o)
         {
             EXPECT_EQ(o.s("0:1")->stackOf, 0);
             EXPECT_EQ(o.s("0:1")->stackPrevOut, 0);
         }},
        {"a head without members joins its outer stack",
         [&](Organisation& o)
         {
             head(o, "2:1", 257, 0);
             member(o, "0:1", 257);
             // 3:1 claims bus 258 inside 257, but nothing links to 258. It loses the head flag,
             // and its stackOf changes from its own bus 258 to the parent's 257.
             head(o, "3:1", 258, 257);
         },
         [](Organisation& o)
         {
             EXPECT_FALSE(o.s("3:1")->stackHead);
             EXPECT_EQ(o.s("3:1")->stackOf, 257) << "now a plain member of the outer stack";
             EXPECT_TRUE(o.s("2:1")->stackHead);
         }},
        {"two heads naming each other: the first one met lets go",
         [&](Organisation& o)
         {
             ASSERT_NE(o.main->addChannel(ChannelType::aux), nullptr);
             // 257 lies in 258 and 258 in 257, a loop that would leave no outermost stack. Each
             // head has a channel of its own, so neither is dropped for being empty. Clearing the
             // parent of 2:1 alone breaks the loop, and 2:2 stays inside 257.
             head(o, "2:1", 257, 258);
             head(o, "2:2", 258, 257);
             member(o, "0:1", 257);
             member(o, "0:2", 258);
         },
         [](Organisation& o)
         {
             EXPECT_EQ(o.s("2:1")->stackParent, 0);
             EXPECT_EQ(o.s("2:2")->stackParent, 257);
             EXPECT_TRUE(o.s("2:1")->stackHead);
             EXPECT_TRUE(o.s("2:2")->stackHead);
         }},
        {"only an Aux that listens to the bus heads a stack",
         [&](Organisation& o)
         {
             // 0:2 is an audio channel, so it cannot keep the head flag even with its input set to
             // bus 258. Member 0:3 then has no head left and is released in the same layout.
             head(o, "0:2", 258, 0);
             member(o, "0:3", 258);
         },
         [](Organisation& o)
         {
             EXPECT_FALSE(o.s("0:2")->stackHead);
             EXPECT_EQ(o.s("0:3")->stackOf, 0);
         }},
        {"a VCA link to no head is dropped", [](Organisation& o) { o.s("0:3")->vcaOf = 9; },
         [](Organisation& o) { EXPECT_EQ(o.s("0:3")->vcaOf, 0); }},
        {"a strip hidden by the user stays hidden when its stack opens",
         [&](Organisation& o)
         {
             head(o, "2:1", 257, 0);
             member(o, "0:1", 257);
             member(o, "0:2", 257);
             o.s("0:2")->hiddenInView = true;
             o.s("2:1")->stackCollapsed = true;
             // This layout folds the stack for real. The one in the loop below unfolds it, and
             // hiddenInView must survive both, so 0:1 returns and 0:2 does not.
             o.main->layoutStrips();
             o.s("2:1")->stackCollapsed = false;
         },
         [](Organisation& o)
         {
             EXPECT_TRUE(o.s("0:1")->isVisible());
             EXPECT_FALSE(o.s("0:2")->isVisible());
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Organisation o;
        c.breakIt(o);
        // The repair happens in this call. The links are left broken until then, so checks made
        // before it would see the stored state.
        o.main->layoutStrips();
        c.check(o);
        o.expectOrganisationHolds();
    }
}

TEST(MainComponentFolders, NewVcasAndFoldersFindTheirParentAndTheirName)
{
    {
        SCOPED_TRACE("a VCA of channels in one folder lies in that folder; of one VCA's channels, on top");
        Organisation o;
        o.make({"0:1", "0:2", "0:3"}, true);
        auto* folder = o.s("2:2");
        o.make({"0:1", "0:2"}, false);
        auto* vca = o.s("2:3");
        EXPECT_EQ(vca->getName(), "VCA 1") << "each kind counts on its own";
        EXPECT_EQ(vca->vcaNum, 2) << "the numbers run across both kinds";
        // Both channels lie directly in folder 1, so the VCA is put between them and the folder:
        // the channels follow VCA number 2, which follows folder number 1.
        EXPECT_EQ(vca->vcaOf, folder->vcaNum);
        o.make({"0:1"}, false);
        // 0:1 now follows a VCA, not a folder, so the new VCA does not nest. It takes the channel
        // over and stands at the top level with vcaOf 0.
        EXPECT_EQ(o.s("2:4")->vcaOf, 0);
        EXPECT_EQ(o.s("0:1")->vcaOf, o.s("2:4")->vcaNum);
        o.expectOrganisationHolds();
    }
    {
        SCOPED_TRACE("channels of different folders and no VCA make a top-level folder");
        Organisation o;
        o.make({"0:1"}, true);
        o.make({"0:2"}, true);
        // The two channels share no parent and no VCA controls either, so the folder can take
        // both. Their old folders keep existing, which is why this one is the third.
        o.make({"0:1", "0:2"}, true);
        EXPECT_EQ(o.s("2:4")->getName(), "Folder 3");
        EXPECT_EQ(o.s("2:4")->vcaOf, 0);
        EXPECT_EQ(o.s("0:1")->vcaOf, o.s("2:4")->vcaNum);
        o.expectOrganisationHolds();
    }
    {
        SCOPED_TRACE("channels under different VCAs are refused with an alert");
        Organisation o;
        o.make({"0:1"}, false);
        o.make({"0:2"}, false);
        const auto before = o.order();
        // One folder cannot hold channels that follow different VCAs without changing what
        // controls them. The attempt ends in an alert and the row stays as it was.
        o.make({"0:1", "0:2"}, true);
        Organisation::answer("Put in Folder", "OK");
        EXPECT_EQ(o.order(), before);
    }
    {
        SCOPED_TRACE("nothing chosen, nothing made");
        Organisation o;
        // The master cannot follow a VCA, so selecting it alone counts as an empty choice.
        o.select({"4:1"});
        const auto before = o.order();
        o.main->makeVcaFromSelection(false);
        EXPECT_EQ(o.order(), before);
    }
}

TEST(MainComponentFolders, ADropIntoAFolderUnderOtherVcasChangesNothing)
{
    Organisation o;
    o.make({"0:1"}, false);       // VCA 1 (2:2) controls Audio 1
    o.make({"0:2", "0:3"}, true); // Folder 1 (2:3) of Audio 2 and 3, under no VCA
    o.main->mixerModel().deselectAll();
    ASSERT_EQ(o.order(), (Keys{"2:2", "0:1", "2:3", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    // 0:1 lands right after an open folder head, a place where a channel normally joins. The
    // folder follows no VCA while 0:1 follows VCA 1, so the strip moves in the row but keeps its
    // link.
    o.drop("0:1", "0:2");
    EXPECT_EQ(o.order(), (Keys{"2:2", "2:3", "0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    EXPECT_EQ(o.s("0:1")->vcaOf, o.s("2:2")->vcaNum);
    o.expectOrganisationHolds();
}

// Guards against a second panel reading "Aux 1": the aux made for Bus 1 takes the next aux number and,
// as the name "Aux 1" is taken, that number for its name too.
TEST(MainComponentFolders, TheAuxMadeForABusNeverRepeatsAnotherChannelsName)
{
    Organisation o;
    auto settings = o.s("2:1")->captureSettings();
    // 2:1 keeps its name but no longer takes any input, so it cannot serve as the aux for Bus 1
    // and a new one has to be made.
    settings.inputId = IoRouting::noInputId;
    o.s("2:1")->applySettings(settings);
    ASSERT_EQ(o.s("2:1")->getName(), "Aux 1");
    o.s("0:1")->sendToBusHook(1);
    auto* aux = o.s("2:2");
    ASSERT_NE(aux, nullptr);
    EXPECT_EQ(aux->getName(), "Aux 2");
    EXPECT_EQ(aux->inputId(), IoRouting::busSourceId(1));
}

TEST(MainComponentFolders, BusAndGroupChoicesMakeTheirChannelsOnce)
{
    Organisation o;
    o.s("0:1")->sendToBusHook(5);
    auto* aux = o.s("2:2");
    // The name follows the bus number and not the channel number: strip 2:2 is called "Aux 5".
    EXPECT_EQ(aux->getName(), "Aux 5");
    EXPECT_EQ(aux->inputId(), IoRouting::busSourceId(5));
    // The new aux goes behind the other channels but ahead of the master, which stays last.
    EXPECT_EQ(o.order(), (Keys{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "2:2", "4:1"}));
    o.s("0:2")->sendToBusHook(5);
    o.s("0:2")->sendToBusHook(300);
    // Eight strips at the start plus one aux. The second send to bus 5 finds the existing aux, and
    // bus 300 belongs to the Sum range, where stack heads do the listening.
    EXPECT_EQ(o.main->getStrips().size(), 9u) << "no second Aux and none for a Sum bus";

    o.main->getEngine().ioNames().setName(IoNames::group, 3, "Choir");
    // Group 3 does not exist yet, so its strip 3:3 is made and takes the name given to that group.
    // Group 1 already has strip 3:1, so the second call adds nothing and the total is ten.
    o.s("0:1")->outputToGroupHook(3);
    o.s("0:1")->outputToGroupHook(1);
    EXPECT_EQ(o.s("3:3")->getName(), "Choir");
    EXPECT_EQ(o.main->getStrips().size(), 10u);
    EXPECT_EQ(o.order().back(), "4:1");
    o.expectOrganisationHolds();
}

TEST(MainComponentFolders, StacksVcasFoldersAndOutputsDrawTheirFrames)
{
    Organisation o;
    o.sum({"0:1", "0:2"}); // Sum 1 (2:2)
    o.s("2:2")->setColour(juce::Colour(0xff3080e0));
    o.make({"0:3", "0:4"}, false); // VCA 1 (2:3)
    o.s("2:3")->setColour(juce::Colour(0xffe04040));
    o.make({"2:3"}, true); // Folder 1 (2:4) around the VCA
    o.s("2:4")->setColour(juce::Colour(0xff40c060));
    ASSERT_NE(o.main->createAuxForInstrumentOutput(o.s("1:1"), 3, false), nullptr);
    o.s("1:1")->setColour(juce::Colour(0xffd0a020));
    o.main->mixerModel().deselectAll();
    o.main->layoutStrips();
    o.main->mainTick();
    o.expectOrganisationHolds();

    auto& container = *o.s("0:1")->getParentComponent();
    const auto image = container.createComponentSnapshot(container.getLocalBounds());
    saveArtefact(image, "strip-row-stack-vca-folder-outputs");

    // The top line of each frame runs across its strips in the colour of the outermost head.
    auto topLine = [&](const char* key, int inset)
    {
        auto* strip = o.s(key);
        // Samples the middle of the strip's width five pixels below the inset, so the reading
        // avoids the frame's corners at the ends.
        return image.getPixelAt(strip->getX() + strip->getWidth() / 2, inset + 5);
    };
    for (auto* key : {"2:2", "0:1", "0:2"})
        EXPECT_TRUE(coloursNear(topLine(key, 0), juce::Colour(0xff3080e0), 40)) << key;
    // The VCA's own colour is red, yet its head and channels must show the folder's green, because
    // the outermost group decides the top line.
    for (auto* key : {"2:4", "2:3", "0:3", "0:4"})
        EXPECT_TRUE(coloursNear(topLine(key, 0), juce::Colour(0xff40c060), 40)) << key;
    for (auto* key : {"1:1", "2:5"})
        EXPECT_TRUE(coloursNear(topLine(key, 0), juce::Colour(0xffd0a020), 40)) << key;
    // The group strip belongs to nothing, so neither the stack's nor the folder's colour may run
    // on across it.
    EXPECT_FALSE(coloursNear(topLine("3:1", 0), juce::Colour(0xff3080e0), 40));
    EXPECT_FALSE(coloursNear(topLine("3:1", 0), juce::Colour(0xff40c060), 40));

    // Folded, each head stands alone in a closed frame; folders, VCAs and instruments also show a "+"
    // badge of their hidden members (a stack's head does not).
    o.main->toggleStackCollapsed(o.s("2:2"));
    o.main->toggleVcaCollapsed(o.s("2:4"));
    o.main->toggleOutputsCollapsed(o.s("1:1"));
    EXPECT_EQ(o.shown(), (Keys{"2:2", "2:4", "1:1", "2:1", "3:1", "4:1"}));
    // A new snapshot is needed after folding. The earlier image still shows the open row, and
    // topLine() reads from that one.
    const auto folded = container.createComponentSnapshot(container.getLocalBounds());
    saveArtefact(folded, "strip-row-folded");
    for (auto* key : {"2:2", "2:4", "1:1"})
    {
        auto* head = o.s(key);
        // The badge area starts 34 pixels before the head's right edge and is 28 wide, so it ends
        // 6 pixels short of the edge and leaves the frame line out of the count.
        const juce::Rectangle<int> badge(head->getRight() - 34, 8, 28, 14);
        const int white = countPixelsNear(folded, badge, juce::Colours::white, 60);
        if (head->stackHead)
            EXPECT_EQ(white, 0) << key;
        else
            EXPECT_GT(white, 5) << key;
        // The frame closes on the head's right side too.
        EXPECT_TRUE(coloursNear(folded.getPixelAt(head->getRight() - 2, 40), head->getColour(), 40)) << key;
    }
}

TEST(MainComponentFolders, RemoveStackOnAPlainChannelKeepsTheChannel)
{
    // Guards against the stack removal deleting a channel that heads no stack.
    Organisation o;
    const auto before = o.order();
    // A plain audio channel through its callback, then an aux through the window. The aux matters
    // because stack heads are auxes too, so the type alone must not decide what is removed.
    o.s("0:1")->onRemoveStack();
    o.main->removeStack(o.s("2:1"));
    EXPECT_EQ(o.order(), before);
}

TEST(MainComponentFolders, OperationsTellTheScreenReaderWhatTheyDid)
{
    // Declared before the mixer so that it is destroyed after it: the reader stays in place for as
    // long as the window can speak.
    ScreenReaderRunning reader;
    Organisation o;
    o.sum({"0:1", "0:2"});
    EXPECT_TRUE(reader.heard("Stack Sum 1 made with 2 channels"));
    o.main->toggleStackCollapsed(o.s("2:2"));
    EXPECT_TRUE(reader.heard("Stack Sum 1 collapsed"));
    o.make({"0:3"}, true);
    EXPECT_TRUE(reader.heard("Folder 1 made with 1 channels"));
    o.main->toggleVcaCollapsed(o.s("2:3"));
    EXPECT_TRUE(reader.heard("Folder 1, collapsed"));
    o.main->toggleVcaCollapsed(o.s("2:3"));
    EXPECT_TRUE(reader.heard("Folder 1, expanded"));

    // Two channels dropped right after the folder head both join it; only the last is said.
    ASSERT_EQ(o.order(), (Keys{"2:2", "0:1", "0:2", "2:3", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    // Dragging one of two selected strips moves both, so this single drop makes two channels join
    // Folder 1.
    o.select({"0:4", "2:1"});
    o.drop("0:4", "0:3");
    EXPECT_EQ(o.s("0:4")->vcaOf, o.s("2:3")->vcaNum);
    EXPECT_EQ(o.s("2:1")->vcaOf, o.s("2:3")->vcaNum);
    EXPECT_TRUE(reader.heard("Aux 1 moved into Folder 1"));
    o.s("0:4")->onLeaveFolderOrVca();
    EXPECT_TRUE(reader.heard("Removed from the folder"));
    o.main->removeVca(o.s("2:3"));
    EXPECT_TRUE(reader.heard("Folder 1 removed"));
    o.select({"4:1"});
    o.main->makeVcaFromSelection(false);
    EXPECT_TRUE(reader.heard("Select at least one channel for the VCA"));
    const auto spoken = reader.spokenTexts(0);
    // Both channels did join, as the links above show, but the first of them must not be
    // announced. Otherwise a large drop would be read out strip by strip.
    EXPECT_EQ(std::count(spoken.begin(), spoken.end(), "Audio 4 moved into Folder 1"), 0);
    o.expectOrganisationHolds();
}

TEST(MainComponentFolders, TheStripRowIsAsTallAsTheShownSectionsNeed)
{
    Organisation o;
    // Declared after the mixer, so it is destroyed first, while the screen it refers to still
    // exists.
    StripLayoutGuard layout{o.main->mixerScreen()};
    o.main->setSize(1400, 400);
    auto& view = o.main->getStripViewport();
    auto& container = *view.getViewedComponent();
    // Every section shown: taller than the short window, so the row scrolls upwards.
    const int full = container.getHeight();
    // The row is taller than the view, so its height comes from the sections and not from the
    // window.
    EXPECT_GT(full, view.getHeight());
    for (auto* s : o.main->shownStrips())
        EXPECT_EQ(s->getHeight(), full);

    // Every section hidden: the row fills the view, less the horizontal bar when the strips need one.
    for (int element = 0; element < ChannelStrip::numElements; ++element)
        o.main->mixerModel().setElementShown(element, false);
    o.main->layoutStrips();
    // The horizontal bar takes its thickness from the visible height, so the expected row height
    // depends on whether the strips are wider than the view.
    const bool horizontal = container.getWidth() > view.getWidth();
    EXPECT_EQ(container.getHeight(), view.getHeight() - (horizontal ? view.getScrollBarThickness() : 0));
}

TEST(MainComponentFolders, AVcaMadeOnTheMixerMovesItsMembersButAFolderDoesNot)
{
    Organisation o;
    o.make({"0:1", "0:2"}, false); // VCA 1 (2:2)
    o.make({"2:2", "0:3"}, true);  // Folder 1 (2:3) around it
    // Both heads are set to -6 dB. If the folder counted as well, the channels in the VCA would
    // read -12 instead of -6.
    for (auto* key : {"2:2", "2:3"})
    {
        auto settings = o.s(key)->captureSettings();
        settings.fader = -6.0;
        o.s(key)->applySettings(settings);
    }
    o.main->mainTick();
    EXPECT_NEAR(o.s("0:1")->getVcaOffsetDb(), -6.0, 1.0e-6) << "the folder's fader counts for nothing";
    EXPECT_NEAR(o.s("0:2")->getVcaOffsetDb(), -6.0, 1.0e-6);
    // With no VCA above it a strip reports 999 or more rather than an offset of 0, so code reading
    // the value must tell the two apart.
    EXPECT_GE(o.s("0:3")->getVcaOffsetDb(), 999.0) << "only in a folder, under no VCA";

    // Leaving the VCA puts 0:1 directly into the folder around it, which has no say over levels,
    // so after the next tick it reads as having no VCA.
    o.s("0:1")->onLeaveFolderOrVca();
    o.main->mainTick();
    EXPECT_GE(o.s("0:1")->getVcaOffsetDb(), 999.0);
}

TEST(MainComponentFolders, TheStripMenuOffersEachOperationWhereItCanActAndCarriesItOut)
{
    Organisation o;
    auto item = [&](const char* key, int id) { return MenuItems::find(o.s(key)->stripMenu(), id); };
    // False both for a greyed item and for one that is absent. Where the difference matters, the
    // test asks item() for has_value() instead.
    auto enabled = [&](const char* key, int id)
    {
        const auto found = item(key, id);
        return found.has_value() && found->isEnabled;
    };
    auto choose = [&](const char* key, int id)
    {
        // The item must be enabled before its result is sent, as a user could not pick it
        // otherwise. A failed ASSERT leaves only this lambda, and the test carries on.
        ASSERT_TRUE(enabled(key, id)) << key << " item " << id;
        o.s(key)->stripMenuResult(id);
        o.expectOrganisationHolds();
    };

    // One channel cannot be summed; nobody belongs to a folder or VCA yet.
    o.select({"0:1"});
    // The ids as used below: 8 sums, 9 folds a stack, 10 removes it, 11 makes a folder, 17 makes a
    // VCA, 12 leaves either, 13 removes either and 16 folds a VCA.
    EXPECT_FALSE(enabled("0:1", 8));
    EXPECT_TRUE(enabled("0:1", 11));
    EXPECT_TRUE(enabled("0:1", 17));
    EXPECT_EQ(item("0:1", 12)->text, "Remove from VCA");
    EXPECT_FALSE(enabled("0:1", 12));
    EXPECT_FALSE(item("0:1", 10).has_value()) << "no stack items on a plain channel";
    o.select({"4:1"});
    EXPECT_FALSE(enabled("4:1", 11)) << "the master follows no folder";
    EXPECT_FALSE(enabled("4:1", 17));

    // A stack: made, folded, unfolded and removed from its head's menu.
    o.select({"0:1", "0:2"});
    choose("0:1", 8);
    // Valid until item 10 removes the stack. After that the strip is gone, and the pointer must
    // not be used again.
    auto* head = o.s("2:2");
    ASSERT_TRUE(head->stackHead);
    EXPECT_EQ(MainComponent::stackLink(*o.s("0:1")), head->stackOf);
    EXPECT_EQ(item("2:2", 9)->text, "Collapse Stack");
    choose("2:2", 9);
    EXPECT_TRUE(head->stackCollapsed);
    EXPECT_FALSE(o.s("0:1")->isVisible());
    EXPECT_EQ(item("2:2", 9)->text, "Expand Stack");
    choose("2:2", 9);
    EXPECT_FALSE(head->stackCollapsed);
    choose("2:2", 10);
    EXPECT_EQ(o.order(), (Keys{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
    EXPECT_EQ(MainComponent::stackLink(*o.s("0:1")), 0);

    // A folder, left from a member's menu, then removed from its head's menu.
    o.select({"0:3", "0:4"});
    choose("0:3", 11);
    // The removed stack head has freed number 2, so the folder head is 2:2 once more. The same key
    // names a different strip from here on.
    auto* folder = o.s("2:2");
    ASSERT_TRUE(folder->vcaHead && folder->vcaFolder);
    EXPECT_EQ(o.s("0:3")->vcaOf, folder->vcaNum);
    EXPECT_EQ(item("0:3", 12)->text, "Remove from Folder");
    choose("0:3", 12);
    EXPECT_EQ(o.s("0:3")->vcaOf, 0);
    EXPECT_FALSE(enabled("0:3", 12));
    EXPECT_EQ(item("2:2", 13)->text, "Remove Folder");
    choose("2:2", 13);
    EXPECT_EQ(o.s("0:4")->vcaOf, 0);
    EXPECT_EQ(o.order(), (Keys{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));

    // A VCA, folded and unfolded, then removed.
    o.select({"0:1", "0:2"});
    choose("0:1", 17);
    auto* vca = o.s("2:2");
    ASSERT_TRUE(vca->vcaHead);
    EXPECT_FALSE(vca->vcaFolder);
    EXPECT_EQ(item("0:2", 12)->text, "Remove from VCA");
    EXPECT_EQ(item("2:2", 16)->text, "Collapse VCA");
    choose("2:2", 16);
    EXPECT_TRUE(vca->vcaCollapsed);
    EXPECT_FALSE(o.s("0:2")->isVisible());
    choose("2:2", 16);
    EXPECT_FALSE(vca->vcaCollapsed);
    choose("2:2", 13);
    EXPECT_EQ(o.s("0:1")->vcaOf, 0);
    EXPECT_EQ(o.s("0:2")->vcaOf, 0);
    EXPECT_EQ(o.order(), (Keys{"0:1", "0:2", "0:3", "0:4", "1:1", "2:1", "3:1", "4:1"}));
}

TEST(MainComponentFolders, AMadeStackVcaOrFolderHeadShowsTheRecordTheModelMadeForIt)
{
    using Key = MixerModel::ChannelKey;
    using Made = std::function<MixerModel::MadeHead(MixerModel&)>;
    // The same head made in two ways: through the window, and by a model on its own. Comparing the
    // two shows whether the window adds or loses anything on the way.
    struct Case
    {
        const char* what;
        std::function<void(Organisation&)> make;
        /** The same making on a mixer without a window. */
        Made alone;
    };
    const std::vector<Case> cases{
        {"a stack",
         [](Organisation& o) {
             o.sum({"0:1", "0:2"});
         },
         [](MixerModel& m) { return m.makeStack(m.selectedChannels(), "Sum "); }},
        {"a VCA",
         [](Organisation& o) {
             o.make({"0:1", "0:2"}, false);
         },
         [](MixerModel& m) { return m.makeVcaHead(m.selectedChannels(), false, "VCA "); }},
        {"a folder",
         [](Organisation& o) {
             o.make({"0:1", "0:2"}, true);
         },
         [](MixerModel& m) { return m.makeVcaHead(m.selectedChannels(), true, "Folder "); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Organisation o;
        auto& model = o.main->mixerModel();
        // The first member plays somewhere a stack head takes over, and has a colour and fader of its own.
        auto settings = *model.channelSettings(0, 1);
        settings.outputId = IoRouting::outputPairId(3);
        settings.fader = -9.0;
        ASSERT_TRUE(model.setChannelSettings(0, 1, settings));
        model.setChannelsColour({{0, 1}}, 0xff40a060u);
        // Gets a copy of the state before the window makes its head. Taken later, the copy would
        // already contain that head, and the second making would number and name its own
        // differently.
        MixerModel alone;
        alone.applyState(model.captureState());
        // Selects the same two channels that the window case selects for itself, so both makings
        // start from equal input.
        ASSERT_TRUE(alone.setSelected(0, 1, true));
        ASSERT_TRUE(alone.setSelected(0, 2, true));
        const auto expected = c.alone(alone);
        ASSERT_EQ(expected.outcome, MixerModel::MadeHead::Outcome::made);
        const Key head = expected.head;

        c.make(o);
        // Making a head leaves it as the sole selected channel, and its type and number must match
        // what the lone model chose.
        ASSERT_EQ(model.selectedChannels(), std::vector<Key>{head});
        // Comparing the whole record as text covers fields that the checks below do not name.
        EXPECT_EQ(juce::JSON::toString(model.channelRecord(head.first, head.second)),
                  juce::JSON::toString(alone.channelRecord(head.first, head.second)))
            << "the head's record as the model made it";
        auto* strip = o.main->findStrip((ChannelType) head.first, head.second);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(model.findView(head.first, head.second), strip);
        // From here the expected values come from the model without a window, so a wrong value
        // that strip and window model agreed on would still be caught.
        const auto made = *alone.channelState(head.first, head.second);
        const auto links = *alone.channelLinks(head.first, head.second);
        const auto madeSettings = *alone.channelSettings(head.first, head.second);
        EXPECT_EQ(strip->getName(), made.name);
        EXPECT_EQ(strip->getColour().getARGB(), made.colour);
        EXPECT_DOUBLE_EQ(strip->faderSlider().getValue(), madeSettings.fader);
        EXPECT_EQ(strip->inputId(), madeSettings.inputId);
        EXPECT_EQ(strip->outputId(), madeSettings.outputId);
        EXPECT_EQ(strip->stackHead, links.stackHead);
        EXPECT_EQ(strip->stackOf, links.stackOf);
        EXPECT_EQ(strip->vcaHead, links.vcaHead);
        EXPECT_EQ(strip->vcaNum, links.vcaNum);
        EXPECT_EQ(strip->vcaFolder, links.vcaFolder);
        // The comparisons above would also pass if both sides had failed to mark a head, so this
        // demands that one of the two flags is really set.
        EXPECT_TRUE(links.stackHead || links.vcaHead) << "a head";
        o.expectOrganisationHolds();
    }
}
