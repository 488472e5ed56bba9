// Import of channels from another scene of the open project into the mixer on screen.
#include "mainwindow/MainComponent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/IoRouting.h"
#include "projects/ChannelImport.h"
#include "projects/ImportChannelsPanel.h"
#include "mainwindow/AppSession.h"
#include "strip/ChannelStrip.h"
#include "strip/ListRebuildQueue.h"

namespace
{
using Weak = juce::Component::SafePointer<MainComponent>;

void tellImport(MainComponent& main, const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::InfoIcon)
                              .withTitle(Lang::tr("Import from other scene"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(&main),
                          {});
}
} // namespace

void MainComponent::chooseSceneToImportFrom()
{
    if (session.remoteGuard().blockUnderControl())
        return;
    const auto& scenes = getScenes();
    if (scenes.size() < 2)
    {
        tellImport(*this, Lang::tr("There is no other scene in this project to import from."));
        return;
    }
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Import from scene:"));
    for (size_t i = 0; i < scenes.size(); ++i)
        if ((int) i != getActiveScene())
            menu.addItem((int) i + importChoiceBase, scenes[i].name);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&sceneSelector)
                           .withMinimumWidth(sceneSelector.getWidth())
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak = Weak(this)](int result)
                       {
                           if (auto* main = weak.getComponent();
                               main != nullptr && result >= importChoiceBase)
                               main->importChannelsFromScene(result - importChoiceBase);
                       });
}

void MainComponent::importChannelsFromScene(int sceneIndex)
{
    const auto& scenes = getScenes();
    if (sceneIndex < 0 || sceneIndex >= (int) scenes.size() || sceneIndex == getActiveScene())
        return;
    noteMixerChange();
    const auto& source = scenes[(size_t) sceneIndex];
    auto items =
        std::make_shared<std::vector<ChannelImport::Item>>(ChannelImport::offeredItems(source.state));
    if (items->empty())
    {
        tellImport(*this, "\"" + source.name + Lang::tr("\" has no channels to import."));
        return;
    }
    auto listing = std::make_shared<ChannelImport::Listing>(ChannelImport::listItems(*items));
    auto panel = std::make_shared<ImportChannelsPanel>(
        listing->rows, [items, listing](const juce::Array<int>& ticked)
        { return ChannelImport::summary(*items, listing->itemOfRow, ticked); });

    auto* window = new juce::AlertWindow(Lang::tr("Import from other scene"),
                                         Lang::tr("Tick the channels to import from \"") + source.name +
                                             Lang::tr("\" into this scene:"),
                                         juce::MessageBoxIconType::NoIcon, this);
    window->addCustomComponent(panel.get());
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr("Import"), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak = Weak(this), items, listing, panel](int result)
                                {
                                    auto* main = weak.getComponent();
                                    if (main == nullptr || result != 1)
                                        return;
                                    std::vector<ChannelImport::Item> chosen;
                                    for (int row : panel->selectedRows())
                                        chosen.push_back((*items)[(size_t) listing->itemOfRow[(size_t) row]]);
                                    const auto cuts = main->importChannelItems(chosen);
                                    if (!cuts.isEmpty())
                                        tellImport(*main, Lang::tr("These links could not come along and are "
                                                                   "now None:") +
                                                              "\n- " + cuts.joinIntoString("\n- "));
                                }),
                            true);
}

juce::StringArray MainComponent::importChannelItems(const std::vector<ChannelImport::Item>& chosen)
{
    juce::StringArray cuts;
    if (chosen.empty())
        return cuts;
    std::vector<ChannelStrip*> created;
    ChannelImport::NumberMap numbers;
    {
        const BulkChange::Scope bulk;
        for (const auto& item : chosen)
        {
            auto* strip = addChannel((ChannelType) item.type);
            if (strip == nullptr)
                continue;
            numbers.add(item.type, item.index, strip->getNumber());
            created.push_back(strip);
        }
        for (size_t i = 0; i < created.size(); ++i)
        {
            auto* strip = created[i];
            const auto& item = chosen[i];
            const int type = (int) strip->getType(), number = strip->getNumber();
            auto record = ChannelImport::recordForCopy(item);
            if (auto* object = record.getDynamicObject())
            {
                // The record lands on the new channel, whatever number it had in its own scene.
                object->setProperty("type", type);
                object->setProperty("index", number);
            }
            mixer.setChannelRecord(record);
            if (const auto settings = mixer.channelSettings(type, number))
                mixer.setChannelSettings(type, number, numbers.rewire(*settings, item.name, cuts));
            ListRebuildQueue::enqueue(*strip, true);
            bool keyCut = false;
            strip->remapInsertKeySources(
                [&numbers, &keyCut](int id)
                {
                    const int mapped = numbers.keySource(id);
                    keyCut = keyCut || mapped < 0;
                    return mapped;
                });
            if (keyCut)
                cuts.add(item.name +
                         Lang::tr(": side-chain key set to Internal (its source was not imported)"));
            strip->repaint();
        }
        if (!created.empty())
        {
            ChannelStrip::updateVisibleInsertSlots(mixer);
            ChannelStrip::updateVisibleSendSlots(mixer);
            ChannelStrip::refreshRoutingListsIfChanged(mixer);
        }
    }
    mixer.deselectAll();
    for (auto* strip : created)
        strip->setSelected(true);
    layoutStrips();
    projects.noteChanged();
    updateTitle();
    return cuts;
}
