/*
 * Carries channels from a stored scene to the live mixer through a chain of asynchronous steps:
 * the pop-up yields a scene index, that scene's state yields items, the dialog's ticked rows pick
 * some of them, and `importChannelItems` makes the channels. The menu and dialog callbacks run
 * after the method that opened them has returned, so they reach the controller through a weak
 * reference. Links that get lost travel back as text and end in one notice.
 */
#include "projects/ChannelImportController.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelMaking.h"
#include "projects/ImportChannelsPanel.h"
#include "projects/ProjectChanges.h"
#include "projects/SceneList.h"
#include "remotehelp/RemoteGuard.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"
#include "strip/MixerStrips.h"

namespace
{
using Weak = juce::WeakReference<ChannelImportController>;
} // namespace

ChannelImportController::ChannelImportController(RemoteGuard& remoteGuard, MixerStrips& mixerModel,
                                                 Parts importParts, Views windowViews)
    : guard(remoteGuard), mixer(mixerModel), parts(importParts), views(windowViews)
{
}

ChannelImportController::~ChannelImportController() = default;

void ChannelImportController::tell(const juce::String& message)
{
    // The callback is empty because a single OK button gives no answer to act on.
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::InfoIcon)
                              .withTitle(Lang::tr("Import from other scene"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(&views.window),
                          {});
}

void ChannelImportController::chooseSceneToImportFrom(const SceneList& scenes)
{
    if (guard.blockUnderControl())
        return;
    const auto& list = scenes.getScenes();
    // The active scene is not offered, so a list of one would leave the menu empty.
    if (list.size() < 2)
    {
        tell(Lang::tr("There is no other scene in this project to import from."));
        return;
    }
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Import from scene:"));
    for (size_t i = 0; i < list.size(); ++i)
        if ((int) i != scenes.getActiveScene())
            menu.addItem((int) i + importChoiceBase, list[i].name);
    auto& target = views.menuTarget;
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&target)
                           .withMinimumWidth(target.getWidth())
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = Weak(this), &scenes](int result)
                       {
                           // `scenes` is held by plain reference and has to outlive the menu; only
                           // the controller's own lifetime is checked here.
                           if (auto* self = weak.get(); self != nullptr && result >= importChoiceBase)
                               self->importChannelsFromScene(scenes, result - importChoiceBase);
                       });
}

void ChannelImportController::importChannelsFromScene(const SceneList& scenes, int sceneIndex)
{
    const auto& list = scenes.getScenes();
    // The index is tested against the list as it is now, since the scenes or the active one may
    // have changed while the menu was open.
    if (sceneIndex < 0 || sceneIndex >= (int) list.size() || sceneIndex == scenes.getActiveScene())
        return;
    // This comes before the dialog opens, so it also happens when the user then cancels.
    parts.undo.noteMixerChange();
    const auto& source = list[(size_t) sceneIndex];
    // The summary function and the modal callback both outlive this call, so they share ownership
    // of the items and the listing. After this neither needs the scene list again.
    auto items =
        std::make_shared<std::vector<ChannelImport::Item>>(ChannelImport::offeredItems(source.state));
    if (items->empty())
    {
        tell("\"" + source.name + Lang::tr("\" has no channels to import."));
        return;
    }
    auto listing = std::make_shared<ChannelImport::Listing>(ChannelImport::listItems(*items));
    auto panel = std::make_shared<ImportChannelsPanel>(
        listing->rows, [items, listing](const juce::Array<int>& ticked)
        { return ChannelImport::summary(*items, listing->itemOfRow, ticked); });

    auto* window = new juce::AlertWindow(Lang::tr("Import from other scene"),
                                         Lang::tr("Tick the channels to import from \"") + source.name +
                                             Lang::tr("\" into this scene:"),
                                         juce::MessageBoxIconType::NoIcon, &views.window);
    // An AlertWindow does not own its custom components. The panel stays alive through the shared
    // pointer captured by the modal callback below, which also reads the ticks from it.
    window->addCustomComponent(panel.get());
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Import"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    // The closing `true` makes JUCE delete the window when it is dismissed, so the raw pointer
    // needs no delete. Any result other than 1, the Import button, changes nothing.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = Weak(this), items, listing, panel](int result)
                                {
                                    auto* self = weak.get();
                                    if (self == nullptr || result != 1)
                                        return;
                                    std::vector<ChannelImport::Item> chosen;
                                    // Rows follow the dialog's order, not the stored one, so each
                                    // goes through `itemOfRow`. If row 3 is ticked and
                                    // `itemOfRow[3]` is 5, the sixth item is taken.
                                    for (int row : panel->selectedRows())
                                        chosen.push_back((*items)[(size_t) listing->itemOfRow[(size_t) row]]);
                                    const auto cuts = self->importChannelItems(chosen);
                                    if (!cuts.isEmpty())
                                        self->tell(Lang::tr("These links could not come along and are "
                                                            "now None:") +
                                                   "\n- " + cuts.joinIntoString("\n- "));
                                }),
                            true);
}

// Works in two passes. The first makes the channels and fills the number map, the second writes
// records and moves links. A channel may link to one that comes later in `chosen`, so moving links
// during the first pass would cut links whose target is about to be made.
juce::StringArray ChannelImportController::importChannelItems(const std::vector<ChannelImport::Item>& chosen)
{
    juce::StringArray cuts;
    if (chosen.empty())
        return cuts;
    std::vector<ChannelStrip*> created;
    ChannelImport::NumberMap numbers;
    {
        const BulkChange::Scope bulk{mixer.model().bulkChange()};
        for (const auto& item : chosen)
        {
            // Each new channel goes after the last selected strip and becomes the only one
            // selected, so the next one lands behind it and the copies keep the order of `chosen`.
            const auto key = parts.channels.addChannel((ChannelType) item.type);
            auto* strip = key.has_value() ? mixer.findStrip(key->first, key->second) : nullptr;
            if (strip == nullptr)
                continue;
            // If the source channel was number 3 and its copy became 7, links to 3 of that type
            // are later moved to 7.
            numbers.add(item.type, item.index, strip->getNumber());
            created.push_back(strip);
        }
        for (size_t i = 0; i < created.size(); ++i)
        {
            auto* strip = created[i];
            const auto& item = chosen[i];
            const int type = (int) strip->getType(), number = strip->getNumber();
            // The type and number are written into this object, so it has to be a copy and not the
            // record the scene still holds.
            auto record = ChannelImport::recordForCopy(item);
            if (auto* object = record.getDynamicObject())
            {
                // The record lands on the new channel, whatever number it had in its own scene.
                object->setProperty("type", type);
                object->setProperty("index", number);
            }
            mixer.model().setChannelRecord(record);
            // The settings are read back after the record is set, so they hold the source scene's
            // link numbers, which is what `rewire` expects. Doing this before `setChannelRecord`
            // would let the record overwrite the moved links.
            if (const auto settings = mixer.model().channelSettings(type, number))
                mixer.model().setChannelSettings(type, number, numbers.rewire(*settings, item.name, cuts));
            ListRebuildQueue::enqueue(*strip, true);
            bool keyCut = false;
            strip->remapInsertKeySources(
                [&numbers, &keyCut](int id)
                {
                    const int mapped = numbers.keySource(id);
                    // The flag stays set once any key is lost, so a strip with several lost keys
                    // adds one line to the cuts.
                    keyCut = keyCut || mapped < 0;
                    return mapped;
                });
            if (keyCut)
                cuts.add(item.name +
                         Lang::tr(": side-chain key set to Internal (its source was not imported)"));
            strip->repaint();
        }
        // These refreshes look at the whole mixer, so they run once after the last record and are
        // skipped when no channel was made.
        if (!created.empty())
        {
            ChannelStrip::updateVisibleInsertSlots(mixer);
            ChannelStrip::updateVisibleSendSlots(mixer);
            ChannelStrip::refreshRoutingListsIfChanged(mixer);
        }
    }
    // The making left just the newest channel selected. The selection is built afresh so that all
    // the copies are selected together.
    mixer.model().deselectAll();
    for (auto* strip : created)
        strip->setSelected(true);
    parts.channels.layOutChannels();
    parts.project.setChanged(true);
    return cuts;
}
