// The main window's scene templates: writing the live mixer as one, building the mixer from one, and
// deleting one after asking.
#include "mainwindow/MainComponent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "projects/SceneTemplates.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"

// Stores the full mixer state under a template name, rebuilds the mixer from a stored one, and
// asks before replacing or deleting. The write returns false after showing its own warning, which
// is why the confirming path can ignore the result. The dialogs are asynchronous, so an answer
// arrives after the asking method has returned.
bool MainComponent::writeSceneTemplate(const juce::String& name)
{
    if (SceneTemplates::write(name, getMixerState(true)))
        return true;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Template Not Saved"))
                              .withMessage(Lang::tr("Could not write \"") +
                                           SceneTemplates::fileFor(name).getFullPathName() + "\".")
                              .withButton("OK")
                              .withAssociatedComponent(this),
                          nullptr);
    return false;
}

void MainComponent::confirmAndWriteSceneTemplate(const juce::String& name)
{
    // A free name is written at once; only a name already in the list leads to the question.
    if (!SceneTemplates::names().contains(name))
    {
        writeSceneTemplate(name);
        return;
    }
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Replace Template"))
                              .withMessage(Lang::tr("A template named \"") + name +
                                           Lang::tr("\" already exists.\nDo you want to replace it?"))
                              .withButton(Lang::tr("Replace"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [weak = juce::Component::SafePointer<MainComponent>(this), name](int answer)
                          {
                              // Only answer 1 writes, so any other way of closing the dialog keeps
                              // the stored template. The weak pointer covers a window destroyed
                              // while the question is open.
                              if (auto* main = weak.getComponent(); main != nullptr && answer == 1)
                                  main->writeSceneTemplate(name);
                          });
}

void MainComponent::applySceneTemplate(const juce::String& name)
{
    const auto file = SceneTemplates::find(name);
    if (!file.existsAsFile())
        return;
    // A juce::var shares its object by reference, so a deep copy is taken before properties are
    // removed from it.
    auto state = PlistFile::read(file)["state"].clone();
    // The layout must be read before the loop below removes "hardware" from the state; it is
    // needed later to translate the outputs.
    const auto layout = HardwareSetup::fromVar(state["hardware"]);
    if (auto* object = state.getDynamicObject())
        for (const auto* key : {"hardware", "audioDevice", "ioNames"})
            object->removeProperty(key);
    // The device, the port names and the pad kit of this computer stay; only the strips' hardware
    // outputs follow the devices, by name.
    applyMixerState(state);
    // Nothing can be translated when either side lists no devices, and nothing needs to be when
    // both layouts are equal.
    if (layout.devices.empty() || getHardwareSetup().devices.empty() ||
        layout.devices == getHardwareSetup().devices)
        return;
    for (auto& strip : strips)
    {
        auto record = strip->captureSettings();
        // The id is read in the template's layout and translated to the present one. A strip whose
        // id comes back unchanged is left alone, so settings are applied a second time only where
        // the output moved.
        const auto moved = layout.remapOutputId(getHardwareSetup(), record.outputId);
        if (moved == record.outputId)
            continue;
        record.outputId = moved;
        strip->applySettings(record);
    }
}

void MainComponent::confirmDeleteSceneTemplate(const juce::File& file, std::function<void(bool)> done)
{
    const auto name = SceneTemplates::nameOf(file);
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Delete Template"))
                              .withMessage(Lang::tr("Delete the template \"") + name + "\"?")
                              .withButton(Lang::tr("Delete"))
                              .withButton(Lang::tr("Cancel"))
                              .withAssociatedComponent(this),
                          [file, done](int answer)
                          {
                              // The callback holds copies and no window pointer, so it works even
                              // if the window has gone. The caller hears false both for a refusal
                              // and for a removal that failed.
                              const bool deleted = answer == 1 && SceneTemplates::remove(file);
                              if (done)
                                  done(deleted);
                          });
}
