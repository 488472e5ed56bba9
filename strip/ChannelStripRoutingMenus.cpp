// The strip's routing pop-ups: the input, application, output and send pickers, their rows and what a
// click on a row does.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/ArrowSafeComboBox.h"
#include "app/Lang.h"
#include "engine/EngineHost.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "strip/DeviceOutHost.h"
#include "strip/StripButtons.h"

namespace
{
using IoRouting::DestinationKind;
using IoRouting::SendKind;
using IoRouting::SourceKind;
using Row = OutputPickerHolder::Row;

// Must not equal -1, which marks an empty slot in extraAppSources, nor an application code, which
// is 0 or more once masked.
constexpr int clearAppsId = -2;
// Upper limit for a router number taken from a submenu result. A result that decodes to a higher
// one is dropped.
constexpr int maxRouterOutputs = 8;

SourceKind sourceKind(int id, int& n)
{
    return IoRouting::decodeSource(id, n);
}

SourceKind sourceKind(int id)
{
    int n = 0;
    return IoRouting::decodeSource(id, n);
}

DestinationKind destinationKind(int id, int& n)
{
    return IoRouting::decodeDestination(id, n);
}

DestinationKind destinationKind(int id)
{
    int n = 0;
    return IoRouting::decodeDestination(id, n);
}

// Covers both ways of having no input: an unset id of 0 or less, and the explicit None row.
bool isNoInput(int id)
{
    return id <= 0 || id == IoRouting::noInputId;
}

/** The choosable rows of a picker's list, separators kept, header rows left out. */
std::vector<Row> pickerRowsOf(juce::ComboBox& box)
{
    // Copies the rows from the box's own menu, so the pop-up shows the texts and greyed states
    // that the last list rebuild decided. The id range skipped here is that of the title rows in
    // the lists. Separators become rows with id 0.
    std::vector<Row> rows;
    juce::PopupMenu::MenuItemIterator it(*box.getRootMenu());
    while (it.next())
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            rows.push_back({{}, 0, true, true});
        else if (item.itemID > 0 && !item.isSectionHeader &&
                 !(item.itemID >= 999997 && item.itemID <= 999999))
            rows.push_back({item.text, item.itemID, item.isEnabled, false});
    }
    return rows;
}

// Stable, so rows of one category keep the order in which the list was built, such as channels by
// number and applications by name.
template <typename Category> void sortStably(std::vector<Row>& rows, Category category)
{
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return category(a) < category(b); });
}

// Separators share category 0 with the None row, so sorting gathers them at the top ahead of the
// sources. Applications and jam peers fall to the default and come last.
int inputCategory(const Row& row)
{
    if (row.separator)
        return 0;
    switch (sourceKind(row.id))
    {
        case SourceKind::none:
            return 0;
        case SourceKind::inputMono:
            return 1;
        case SourceKind::inputPair:
            return 2;
        case SourceKind::bus:
        case SourceKind::auxChannel:
            return 3;
        case SourceKind::samplePads:
        case SourceKind::mediaPlayer:
            return 4;
        default:
            return 5;
    }
}

// Here None comes first on its own. Separators share category 1 with the Masters, groups and
// buses, which reach it through the default. Pairs are placed before monos, the reverse of the
// input order.
int outputCategory(const Row& row)
{
    if (row.separator)
        return 1;
    switch (destinationKind(row.id))
    {
        case DestinationKind::none:
            return 0;
        case DestinationKind::outputPair:
            return 2;
        case DestinationKind::outputMono:
            return 3;
        case DestinationKind::jamSend:
            return 4;
        case DestinationKind::outputRouter:
            return 5;
        default:
            return 1;
    }
}

// A slot of extraAppSources holds either an application code or one of these two codes, so code
// that deals only with applications has to filter them out.
bool isMarker(int v)
{
    return v == IoRouting::extraCodeSamplePads || v == IoRouting::extraCodeMediaPlayer;
}

int pickerWidth(const juce::Component& c, int least)
{
    return juce::jmax(least, c.getWidth());
}

/** Runs the refresh once more after the messages already queued: the change handlers post their
    spreading to the other strips, and the rows should show that too. */
void refreshAfterQueued(std::weak_ptr<OutputPickerHolder> picker)
{
    // Holds the picker weakly, so a pop-up closed before the message arrives is simply skipped.
    juce::MessageManager::callAsync(
        [picker]
        {
            if (auto p = picker.lock(); p != nullptr && p->onRefresh)
                p->onRefresh();
        });
}
} // namespace

// Common start of the pop-ups: creates the picker, ties its life to the anchor and records it in
// openPicker. The menus pass no choose function here and set it afterwards, because theirs needs a
// weak pointer to the picker that this call returns.
std::shared_ptr<OutputPickerHolder> ChannelStrip::makePicker(PickerRows rows, std::vector<int> selection,
                                                             int minWidth, juce::Component& anchor,
                                                             std::function<void(int)> choose)
{
    auto picker =
        OutputPickerHolder::create(std::move(rows), std::move(selection), minWidth, std::move(choose));
    picker->closeWith(anchor);
    openPicker = picker;
    return picker;
}

// Input and application pickers
// ---------------------------------------------------------------------------------------------------

int ChannelStrip::mainAppHash() const
{
    // The code of the application that is the main input, or -1 for any other kind of input. The
    // mask clears the top four bits, so a real code is never negative and cannot be taken for -1.
    int hash = 0;
    return sourceKind(inputId(), hash) == SourceKind::application ? (hash & 0x0FFFFFFF) : -1;
}

ChannelStrip::PickerRows ChannelStrip::inputPickerRows() const
{
    auto rows = pickerRowsOf(*inputPicker);
    sortStably(rows, inputCategory);
    return rows;
}

// The ids to tick, main input first. The two extra lists mark an empty slot differently, with -1
// for extraAppSources and 0 for extraInputs, and the former has to be translated into source ids
// before the picker can match them to rows.
std::vector<int> ChannelStrip::inputPickerSelection() const
{
    std::vector<int> ids;
    if (inputId() > 0)
        ids.push_back(inputId());
    for (int v : extraAppSources)
        if (v != -1)
            ids.push_back(IoRouting::extraInputSource(v));
    for (int id : extraInputs)
        if (id != 0)
            ids.push_back(id);
    return ids;
}

void ChannelStrip::showInputMenu()
{
    if (!inputPicker->isEnabled())
        return;
    // The strip may be deleted while its pop-up is open, so the callbacks hold it through a
    // SafePointer and test it on each use. They hold the picker weakly, as a picker owning
    // callbacks that own it would never be freed.
    juce::Component::SafePointer<ChannelStrip> safe(this);
    auto picker = makePicker(inputPickerRows(), inputPickerSelection(), pickerWidth(*inputPicker, 190),
                             *inputPicker, nullptr);
    std::weak_ptr<OutputPickerHolder> weak = picker;
    auto refresh = [safe, weak]
    {
        if (auto p = weak.lock(); p != nullptr && safe != nullptr)
            p->setItems(safe->inputPickerRows(), safe->inputPickerSelection());
    };
    picker->groupTitles = {Lang::tr("Hardware"), Lang::tr("Bus"), Lang::tr("Application"),
                           Lang::tr("Internal")};
    // The numbers are positions in groupTitles, so the two must be changed together. -1 leaves a
    // row such as None outside the groups.
    picker->groupOf = [](int id)
    {
        switch (sourceKind(id))
        {
            case SourceKind::inputMono:
            case SourceKind::inputPair:
                return 0;
            case SourceKind::bus:
            case SourceKind::auxChannel:
                return 1;
            case SourceKind::application:
                return 2;
            case SourceKind::samplePads:
            case SourceKind::mediaPlayer:
            case SourceKind::jamPeer:
                return 3;
            default:
                return -1;
        }
    };
    picker->channelCount = [](int id)
    {
        const auto kind = sourceKind(id);
        return kind == SourceKind::inputMono ? 1 : kind == SourceKind::inputPair ? 2 : 0;
    };
    picker->canRename = [](int id)
    {
        const auto kind = sourceKind(id);
        return kind == SourceKind::inputMono || kind == SourceKind::inputPair || kind == SourceKind::bus;
    };
    picker->nameOf = [safe](int id)
    { return safe != nullptr ? safe->ioNames().sourceName(id) : juce::String(); };
    picker->onItemMenu = [safe](int id, std::function<void()> done)
    {
        if (safe != nullptr)
            safe->showRenameForPickerId(false, id, std::move(done));
    };
    picker->onRefresh = refresh;
    // Three kinds of click: pads and media player switch on or off as extra sources, applications
    // do the same with a replacement for the main one, and any other row goes through chooseInput
    // as the new input. The pop-up stays in use afterwards, so its rows are refreshed at the end.
    picker->setChoose(
        [safe, weak, refresh](int id)
        {
            if (safe == nullptr)
                return;
            auto& strip = *safe;
            int hash = 0;
            const auto kind = sourceKind(id, hash);
            if (id == IoRouting::samplePadsId || id == IoRouting::mediaPlayerId)
            {
                strip.toggleExtraSource(id == IoRouting::samplePadsId ? IoRouting::extraCodeSamplePads
                                                                      : IoRouting::extraCodeMediaPlayer);
            }
            else if (kind == SourceKind::application)
            {
                // Masked as in mainAppHash, so that the code can be compared with its result and
                // with the slots.
                hash &= 0x0FFFFFFF;
                auto& slots = strip.extraAppSources.edit();
                int main = strip.inputId();
                const auto inSlot = std::find(slots.begin(), slots.end(), hash);
                // Clicking the main application takes it off and moves an extra into its place:
                // the first filled slot, or failing that the first extra input. With main A and
                // slots holding B, B becomes main and its slot is emptied. With no extras the
                // input becomes None.
                if (strip.mainAppHash() == hash)
                {
                    main = IoRouting::noInputId;
                    if (auto used = std::find_if(slots.begin(), slots.end(), [](int v) { return v != -1; });
                        used != slots.end())
                    {
                        main = IoRouting::extraInputSource(*used);
                        *used = -1;
                    }
                    else if (auto extra =
                                 std::find_if(strip.extraInputs.edit().begin(),
                                              strip.extraInputs.edit().end(), [](int v) { return v != 0; });
                             extra != strip.extraInputs.end())
                    {
                        main = *extra;
                        *extra = 0;
                    }
                }
                else if (inSlot != slots.end())
                {
                    *inSlot = -1;
                }
                else if (!isNoInput(main))
                {
                    // When the slots are full, the click adds nothing and the routing stays as it
                    // was.
                    if (auto empty = std::find(slots.begin(), slots.end(), -1); empty != slots.end())
                        *empty = hash;
                }
                else
                {
                    main = id;
                }
                // Writes the new main input to the model and rebuilds both lists around it. The
                // slots were edited before this, so the output checks and button see the finished
                // state.
                strip.rebuildIoLists(main, strip.outputId());
                strip.updateAppCaptureButton();
                refreshRoutingListsIfChanged(strip.mixer);
                strip.repaint();
            }
            else
            {
                strip.chooseInput(id);
                refreshAfterQueued(weak);
            }
            // Tested again in case the strip went away during the calls above.
            if (safe != nullptr)
                refresh();
        });
    picker->launch(inputPicker->getScreenBounds());
}

// Switches the sample pads or the media player, given as a slot code. The cases are tried in
// order: off if it is the main input, off if it sits in a slot, main if there is no main,
// otherwise into an empty slot. With full slots nothing changes. The lists are rebuilt in each
// case.
void ChannelStrip::toggleExtraSource(int v)
{
    const int source = IoRouting::extraInputSource(v);
    int main = inputId();
    auto& slots = extraAppSources.edit();
    if (source == main)
        main = IoRouting::noInputId;
    else if (auto slot = std::find(slots.begin(), slots.end(), v); slot != slots.end())
        *slot = -1;
    else if (isNoInput(main))
        main = source;
    else if (auto empty = std::find(slots.begin(), slots.end(), -1); empty != slots.end())
        *empty = v;
    rebuildIoLists(main, outputId());
    updateAppCaptureButton();
    refreshRoutingListsIfChanged(mixer);
    repaint();
}

ChannelStrip::PickerRows ChannelStrip::appCaptureRows() const
{
    PickerRows rows;
    // Slots in use, markers included, since pads, player and applications share the same
    // numExtraAppSources places. A row not yet chosen is greyed once they are gone.
    const int used =
        (int) std::count_if(extraAppSources.begin(), extraAppSources.end(), [](int v) { return v != -1; });
    auto inSlot = [this](int v)
    { return std::find(extraAppSources.begin(), extraAppSources.end(), v) != extraAppSources.end(); };
    const int main = inputId();
    if (getType() == ChannelType::audio)
    {
        for (const auto& [marker, source] :
             {std::pair{IoRouting::extraCodeSamplePads, IoRouting::samplePadsId},
              std::pair{IoRouting::extraCodeMediaPlayer, IoRouting::mediaPlayerId}})
        {
            const bool isMain = main == source;
            rows.push_back({ioNames().sourceName(source) + (isMain ? Lang::tr("  (main)") : juce::String()),
                            marker, isMain || inSlot(marker) || used < numExtraAppSources, false});
        }
        rows.push_back({{}, 0, true, true});
    }

    // Gathers the codes to list in three steps: known applications that are running, main or in a
    // slot, then slot entries unknown to appInputs, then an unknown main. The last two keep a
    // chosen application visible even if it is no longer known.
    const int mainHash = mainAppHash();
    std::vector<int> hashes;
    for (const auto& [code, app] : ioNames().appInputs)
        if (app.running || code == mainHash || inSlot(code))
            hashes.push_back(code);
    for (int v : extraAppSources)
        if (v != -1 && !isMarker(v) && std::find(hashes.begin(), hashes.end(), v) == hashes.end())
            hashes.push_back(v);
    if (mainHash >= 0 && std::find(hashes.begin(), hashes.end(), mainHash) == hashes.end())
        hashes.push_back(mainHash);
    // An unknown code has an empty name here, so those rows sort ahead of the named applications.
    auto nameOf = [&apps = ioNames().appInputs](int code)
    {
        const auto app = apps.find(code);
        return app != apps.end() ? app->second.name : juce::String();
    };
    std::stable_sort(hashes.begin(), hashes.end(),
                     [&](int a, int b) { return nameOf(a).compareIgnoreCase(nameOf(b)) < 0; });
    for (int code : hashes)
    {
        const auto app = ioNames().appInputs.find(code);
        juce::String text = Lang::tr("Application (unknown)");
        if (app != ioNames().appInputs.end())
            text = app->second.name + (app->second.running ? juce::String() : Lang::tr(" (not running)"));
        const bool isMain = code == mainHash;
        if (isMain)
            text << Lang::tr("  (main)");
        // The main application's row is greyed, so it cannot be taken off in this menu. Another
        // row is open if it is already in a slot, if no application is main, or if a slot is free.
        rows.push_back(
            {text, code, !isMain && (inSlot(code) || mainHash < 0 || used < numExtraAppSources), false});
    }

    // Offered only beside a main application, and enabled only if a slot holds an application.
    // Pads and player do not count, as clearing leaves them in place.
    if (mainHash >= 0)
    {
        const bool anyHash = std::any_of(extraAppSources.begin(), extraAppSources.end(),
                                         [](int v) { return v != -1 && !isMarker(v); });
        rows.push_back({{}, 0, true, true});
        rows.push_back({Lang::tr("Clear extra applications"), clearAppsId, anyHash, false});
    }
    return rows;
}

// Returns slot codes and not source ids, to match the row ids of appCaptureRows. Pads or player as
// main input are added by their marker. A main application is not ticked, its row says so in its
// text.
std::vector<int> ChannelStrip::appCaptureSelection() const
{
    std::vector<int> ids;
    for (int v : extraAppSources)
        if (v != -1)
            ids.push_back(v);
    if (inputId() == IoRouting::samplePadsId)
        ids.push_back(IoRouting::extraCodeSamplePads);
    if (inputId() == IoRouting::mediaPlayerId)
        ids.push_back(IoRouting::extraCodeMediaPlayer);
    return ids;
}

void ChannelStrip::chooseApplication(int value)
{
    auto& slots = extraAppSources.edit();
    // Empties the application slots but keeps the markers for pads and player. The main input is
    // not touched.
    if (value == clearAppsId)
    {
        for (auto& v : slots)
            if (!isMarker(v))
                v = -1;
    }
    else if (isMarker(value))
    {
        toggleExtraSource(value);
    }
    else if (!isNoInput(inputId()))
    {
        if (auto slot = std::find(slots.begin(), slots.end(), value); slot != slots.end())
            *slot = -1;
        else if (auto empty = std::find(slots.begin(), slots.end(), -1); empty != slots.end())
            *empty = value;
    }
    else
    {
        // With no main input, the application becomes it. The choice goes through the picker with
        // a synchronous notification, so the change handler has run before the caller refreshes
        // the pop-up.
        const int id = IoRouting::applicationSourceId(value);
        if (inputPicker->indexOfItemId(id) >= 0)
        {
            inputPicker->setSelectedId(id, juce::sendNotificationSync);
        }
        else
        {
            // An application the list does not offer yet: the rebuild lists it as the choice.
            rebuildIoLists(id, outputId());
            // rebuildIoLists selects without notification, so the change handler has to be called
            // by hand to have the same effect as a choice in the picker.
            inputPickerChanged();
        }
    }
    updateAppCaptureButton();
    repaint();
}

void ChannelStrip::showAppCaptureMenu()
{
    // Same guards as in showInputMenu: the strip and the picker can each disappear before the
    // other.
    juce::Component::SafePointer<ChannelStrip> safe(this);
    auto picker = makePicker(appCaptureRows(), appCaptureSelection(), pickerWidth(*inputPicker, 220),
                             *inputPicker, nullptr);
    std::weak_ptr<OutputPickerHolder> weak = picker;
    auto refresh = [safe, weak]
    {
        if (auto p = weak.lock(); p != nullptr && safe != nullptr)
            p->setItems(safe->appCaptureRows(), safe->appCaptureSelection());
    };
    picker->onRefresh = refresh;
    picker->setChoose(
        [safe, refresh](int value)
        {
            if (safe == nullptr)
                return;
            safe->chooseApplication(value);
            refresh();
        });
    picker->launch(inputPicker->getScreenBounds());
}

void ChannelStrip::updateAppCaptureButton()
{
    appCaptureButton->setVisible(inputPicker->isVisible());
    // Counts both kinds of extras with their own empty marks: two filled slots and one extra input
    // give 3. The button must exist when this method is called.
    const int n =
        (int) std::count_if(extraAppSources.begin(), extraAppSources.end(), [](int v) { return v != -1; }) +
        (int) std::count_if(extraInputs.begin(), extraInputs.end(), [](int v) { return v != 0; });
    // Repaints the picker only when the number has changed, as this method runs after many actions
    // that leave it alone.
    if ((int) inputPicker->getProperties().getWithDefault("extraCount", 0) != n)
    {
        inputPicker->getProperties().set("extraCount", n);
        inputPicker->repaint();
    }
    juce::String tip;
    // Three texts: a main application without extras, one with extras and their number, and a
    // strip whose input is not an application.
    if (mainAppHash() >= 0 && n == 0)
        tip = Lang::tr("Add more applications: their audio is summed into this channel's input.");
    else if (mainAppHash() >= 0)
        tip = Lang::tr("Add more applications (") + juce::String(n) +
              Lang::tr(" added): their audio is summed into this channel's input.");
    else
        tip = Lang::tr("App Capture: pick an application as this channel's input.");
    appCaptureButton->setTooltip(tip);
}

// Output and send pickers
// ---------------------------------------------------------------------------------------------------

ChannelStrip::PickerRows ChannelStrip::outputPickerRows() const
{
    auto rows = pickerRowsOf(*outputPicker);
    sortStably(rows, outputCategory);
    return rows;
}

ChannelStrip::PickerRows ChannelStrip::sendPickerRows(int slot) const
{
    // A slot out of range gives no rows. The rows keep the box's order, since rebuildSendLists
    // already adds buses before hardware pairs.
    if (slot < 0 || slot >= numSendSlots)
        return {};
    return pickerRowsOf(*sendBoxes[(size_t) slot]);
}

// toggleOutput would switch an output off if it were already on. Comparing the wanted state with
// the present one first makes repeated calls harmless.
void ChannelStrip::setRouterUse(int routerId, bool use)
{
    const auto ids = outputIds();
    if ((std::find(ids.begin(), ids.end(), routerId) != ids.end()) != use)
        toggleOutput(routerId);
}

void ChannelStrip::showOutputMenu()
{
    juce::Component::SafePointer<ChannelStrip> safe(this);
    auto picker =
        makePicker(outputPickerRows(), outputIds(), pickerWidth(*outputPicker, 190), *outputPicker, nullptr);
    std::weak_ptr<OutputPickerHolder> weak = picker;
    auto refresh = [safe, weak]
    {
        if (auto p = weak.lock(); p != nullptr && safe != nullptr)
            p->setItems(safe->outputPickerRows(), safe->outputIds());
    };
    // A Master's few rows are shown without groups, as its list holds no Masters, groups, buses or
    // jam send.
    if (getType() != ChannelType::master)
    {
        picker->groupTitles = {Lang::tr("Group"), Lang::tr("Hardware"), Lang::tr("Bus"), Lang::tr("Internal"),
                               Lang::tr("Output Router")};
        // Positions in groupTitles, as in the input menu. Masters and None get -1 and stay outside
        // the groups.
        picker->groupOf = [](int id)
        {
            switch (destinationKind(id))
            {
                case DestinationKind::group:
                    return 0;
                case DestinationKind::outputMono:
                case DestinationKind::outputPair:
                    return 1;
                case DestinationKind::bus:
                    return 2;
                case DestinationKind::jamSend:
                    return 3;
                case DestinationKind::outputRouter:
                    return 4;
                default:
                    return -1;
            }
        };
    }
    picker->channelCount = [](int id)
    {
        const auto kind = destinationKind(id);
        return kind == DestinationKind::outputPair ? 1 : kind == DestinationKind::outputMono ? 2 : 0;
    };
    // Router rows answer true as well, although their item menu is the device menu and not the
    // rename one.
    picker->canRename = [](int id)
    {
        switch (destinationKind(id))
        {
            case DestinationKind::outputRouter:
            case DestinationKind::group:
            case DestinationKind::outputMono:
            case DestinationKind::outputPair:
            case DestinationKind::bus:
                return true;
            default:
                return false;
        }
    };
    picker->nameOf = [safe](int id)
    { return safe != nullptr ? safe->ioNames().destinationName(id) : juce::String(); };
    picker->onItemMenu = [safe](int id, std::function<void()> done)
    {
        if (safe == nullptr)
            return;
        int n = 0;
        if (destinationKind(id, n) == DestinationKind::outputRouter)
        {
            if (auto* devices = safe->mixer.deviceOutHost())
                devices->showDeviceOutMenu(n, std::move(done));
            return;
        }
        safe->showRenameForPickerId(true, id, std::move(done));
    };
    // The arrow appears only when there is a device host to fill the submenu. subMenuFor makes the
    // same tests again, because it is asked later.
    picker->hasSubMenu = [safe](int id)
    {
        return destinationKind(id) == DestinationKind::outputRouter && safe != nullptr &&
               safe->mixer.deviceOutHost() != nullptr;
    };
    picker->subMenuFor = [safe](int id) -> std::unique_ptr<juce::PopupMenu>
    {
        int n = 0;
        auto* devices = safe != nullptr ? safe->mixer.deviceOutHost() : nullptr;
        if (devices == nullptr || destinationKind(id, n) != DestinationKind::outputRouter)
            return nullptr;
        const auto ids = safe->outputIds();
        const bool routed = std::find(ids.begin(), ids.end(), id) != ids.end();
        // The last argument tells the device menu whether this strip uses the router output at
        // that moment, as the submenu is built anew for each call.
        return std::make_unique<juce::PopupMenu>(devices->buildDeviceOutMenu(n, routed ? 1 : 0));
    };

    // The router output's use on this strip and on the targets that take it, where it differs.
    auto useRouter = [safe, refresh](int routerId, bool use)
    {
        if (safe == nullptr)
            return;
        // Changes this strip first, then lets the model spread the same state to the other
        // targets, and only then refreshes the lists and the pop-up, so that they show the end
        // result.
        safe->setRouterUse(routerId, use);
        safe->mixer.model().spreadRouterUse((int) safe->getType(), safe->getNumber(), routerId, use);
        refreshRoutingListsIfChanged(safe->mixer);
        refresh();
    };
    picker->onSubMenuResult = [safe, useRouter](int result, std::function<void()> done)
    {
        // A result carries the router number in the thousands and the action in the rest: with the
        // base removed, 3005 means router 3, action 5, and 2101 means router 2, action 101. Each
        // path that ends early calls done itself, because the pop-up waits for it.
        const int code = result - OutputPickerHolder::subMenuResultBase;
        const int n = code / 1000, action = code % 1000;
        if (safe == nullptr || n < 1 || n > maxRouterOutputs)
        {
            done();
            return;
        }
        const int routerId = IoRouting::outputRouterId(n);
        // Action 5 switches the strip's use of the router output and needs no device host, so it
        // is handled before that is looked up.
        if (action == 5)
        {
            const auto ids = safe->outputIds();
            useRouter(routerId, std::find(ids.begin(), ids.end(), routerId) == ids.end());
            done();
            return;
        }
        auto* devices = safe->mixer.deviceOutHost();
        if (devices == nullptr)
        {
            done();
            return;
        }
        devices->chooseDeviceOut(n, action,
                                 [safe, useRouter, routerId, n, action, done]
                                 {
                                     if (safe != nullptr)
                                     {
                                         // Read inside the callback, because the routing may have
                                         // changed between the choice and its completion.
                                         const auto ids = safe->outputIds();
                                         const bool routed =
                                             std::find(ids.begin(), ids.end(), routerId) != ids.end();
                                         auto* host = safe->ioNames().host();
                                         const bool named =
                                             host != nullptr && host->deviceOutName(n).isNotEmpty();
                                         // Action 1 also takes the strip off the router output.
                                         // Actions from 100 put it on, but only if the host now
                                         // reports a device name for that output. For 2101 that
                                         // means router 2 is added when deviceOutName(2) is not
                                         // empty and the strip did not use it yet.
                                         if (action == 1 && routed)
                                             useRouter(routerId, false);
                                         else if (action >= 100 && !routed && named)
                                             useRouter(routerId, true);
                                     }
                                     done();
                                 });
    };
    picker->onRefresh = refresh;
    picker->setChoose(
        [safe, refresh](int id)
        {
            if (safe == nullptr)
                return;
            auto& strip = *safe;
            // The strip's own output changes first, then the model spreads the click, so the lists
            // refreshed next already include the other strips.
            strip.toggleOutput(id);
            strip.mixer.model().spreadOutputClick((int) strip.getType(), strip.getNumber(), id);
            refreshRoutingListsIfChanged(strip.mixer);
            int group = 0;
            if (destinationKind(id, group) == DestinationKind::group && strip.outputToGroupHook)
            {
                // The hook runs only when the click has put the strip into the group. The ids are
                // read after the toggle, so a click that took the strip out finds no match.
                const auto ids = strip.outputIds();
                if (std::find(ids.begin(), ids.end(), id) != ids.end())
                    strip.outputToGroupHook(group);
            }
            if (safe != nullptr)
                refresh();
        });
    picker->launch(outputPicker->getScreenBounds());
}

void ChannelStrip::showSendMenu(int slot)
{
    if (slot < 0 || slot >= numSendSlots)
        return;
    auto& box = *sendBoxes[(size_t) slot];
    juce::Component::SafePointer<ChannelStrip> safe(this);
    // Read from the model on each refresh, so the tick follows the stored send and not the box. An
    // id of 0 ticks nothing, while 1 ticks the None row.
    auto selection = [safe, slot]
    {
        std::vector<int> ids;
        if (safe != nullptr)
            if (const int id = safe->mixerModel().shownValues(*safe).settings.sendId[(size_t) slot]; id > 0)
                ids.push_back(id);
        return ids;
    };
    auto picker = makePicker(sendPickerRows(slot), selection(), pickerWidth(box, 190), box, nullptr);
    std::weak_ptr<OutputPickerHolder> weak = picker;
    auto refresh = [safe, weak, slot, selection]
    {
        if (auto p = weak.lock(); p != nullptr && safe != nullptr)
            p->setItems(safe->sendPickerRows(slot), selection());
    };
    picker->groupTitles = {Lang::tr("Bus"), Lang::tr("Hardware")};
    picker->groupOf = [](int id)
    {
        int n = 0;
        const auto kind = IoRouting::decodeSend(id, n);
        return kind == SendKind::bus ? 0 : kind == SendKind::outputPair ? 1 : -1;
    };
    picker->canRename = [](int id)
    {
        int n = 0;
        return IoRouting::decodeSend(id, n) != SendKind::none;
    };
    picker->nameOf = [safe](int id)
    {
        // A send id stands for a bus or an output pair, and the decoded number means something
        // different for each, so the kind has to pick the name lookup.
        int n = 0;
        const auto kind = IoRouting::decodeSend(id, n);
        if (safe == nullptr)
            return juce::String();
        return kind == SendKind::bus          ? safe->ioNames().busName(n)
               : kind == SendKind::outputPair ? safe->hardwareOutName(n)
                                              : juce::String();
    };
    picker->onItemMenu = [safe](int id, std::function<void()> done)
    {
        int n = 0;
        const auto kind = IoRouting::decodeSend(id, n);
        if (safe == nullptr || kind == SendKind::none)
            return;
        safe->showIoRenameMenu(kind == SendKind::bus ? IoNames::bus : IoNames::outputPair, n,
                               std::move(done));
    };
    picker->onRefresh = refresh;
    picker->setChoose(
        [safe, weak, refresh, slot](int id)
        {
            if (safe == nullptr)
                return;
            // Fetched again through the strip, because the reference taken when the menu opened
            // must not be used after the strip is gone.
            auto& send = *safe->sendBoxes[(size_t) slot];
            // Clicking the send already in use switches it off by choosing the None row. The test
            // for id > 1 leaves a click on None itself as it is.
            if (id > 1 && id == safe->mixerModel().shownValues(*safe).settings.sendId[(size_t) slot])
                id = 1;
            // Synchronous, so the change handler has run before the refresh reads the model. The
            // second refresh, posted after it, catches what that handler itself has queued.
            send.setSelectedId(id, juce::sendNotificationSync);
            refresh();
            refreshAfterQueued(weak);
        });
    picker->launch(box.getScreenBounds());
}
