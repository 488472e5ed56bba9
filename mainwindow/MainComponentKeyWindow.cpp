// The Key Commands window and the user's stored keys ("keyCommands").
#include "mainwindow/MainComponent.h"

#include "engine/OutsideJson.h"
#include "setup/KeyCommandsUi.h"

void MainComponent::showKeyCommands()
{
    loadKeyCommands();
    if (keyCommandsWindow != nullptr)
    {
        keyCommandsWindow->toFront(true);
        return;
    }
    keyCommandsWindow = std::make_unique<KeyCommandsUi::Window>(*keyRegistry);
    auto& window = *keyCommandsWindow;
    window.getContent().onChanged = [this] { saveKeyCommands(); };
    juce::Component::SafePointer<MainComponent> weak(this);
    window.onClose = [weak]
    {
        // Posted: the close comes from inside the window.
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* main = weak.getComponent())
                    main->keyCommandsWindow.reset();
            });
    };
    window.centreAroundComponent(this, window.getWidth(), window.getHeight());
    window.setVisible(true);
    window.toFront(true);
}

void MainComponent::loadKeyCommands()
{
    if (keyCommandsLoaded)
        return;
    keyCommandsLoaded = true;
    auto* s = settingsFile();
    if (s == nullptr)
        return;
    KeyCommands::userKeys(*keyRegistry).clear();
    const auto stored = OutsideJson::parse(s->getValue("keyCommands", "{}"));
    if (auto* object = stored.getDynamicObject())
        for (const auto& entry : object->getProperties())
        {
            const auto id = entry.name.toString();
            if (entry.value.isString() && KeyCommands::findCommand(id) != nullptr)
                KeyCommands::setKey(*keyRegistry, id, entry.value.toString());
        }
}

void MainComponent::saveKeyCommands()
{
    if (auto* s = settingsFile())
    {
        s->setValue("keyCommands", KeyCommands::toJson(*keyRegistry));
        s->saveIfNeeded();
    }
}
