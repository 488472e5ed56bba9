#include "setup/AudioDevicePanel.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace
{
void nameByCaptionsIn(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child))
            if (auto* owner = label->getAttachedComponent())
                if (const auto caption = label->getText().trim().trimCharactersAtEnd(":").trim();
                    caption.isNotEmpty() && owner->getTitle() != caption)
                    owner->setTitle(caption);
        nameByCaptionsIn(*child);
    }
}
} // namespace

AudioDevicePanel::AudioDevicePanel(juce::AudioDeviceManager& m, DeviceReopen* tries)
    : manager(&m), heldTries(tries), chooser(std::make_unique<juce::AudioDeviceSelectorComponent>(
                                         m, 0, 512, 0, 512, true, true, true, false))
{
    setTitle(Lang::tr("Audio Device"));
    chooser->setTitle(Lang::tr("Audio Device"));
    addAndMakeVisible(*chooser);
    setSize(panelWidth, panelHeight);
    nameByCaptions();
    manager->addChangeListener(this);
    // Each try closes the device, sets its type back and opens it again: the selector would make its
    // boxes anew under the user (and a screen reader) and undo a type just chosen here.
    if (heldTries != nullptr)
        heldTries->hold(true);
}

AudioDevicePanel::~AudioDevicePanel()
{
    detach();
}

void AudioDevicePanel::nameByCaptions()
{
    // The framework's selector writes its captions as labels beside its boxes and lists and leaves the
    // boxes themselves untitled, so a screen reader heard a box by its choice alone, or by nothing.
    if (chooser != nullptr)
        nameByCaptionsIn(*chooser);
}

void AudioDevicePanel::changeListenerCallback(juce::ChangeBroadcaster*)
{
    // The selector rebuilds its boxes on the same change; they are named once it has.
    juce::MessageManager::callAsync(
        [weak = juce::Component::SafePointer<AudioDevicePanel>(this)]
        {
            if (auto* panel = weak.getComponent())
                panel->nameByCaptions();
        });
}

juce::Component* AudioDevicePanel::selector() const noexcept
{
    return chooser.get();
}

void AudioDevicePanel::detach()
{
    if (heldTries != nullptr)
        heldTries->hold(false);
    heldTries = nullptr;
    if (manager != nullptr)
        manager->removeChangeListener(this);
    manager = nullptr;
    // The selector listens to the device manager until it is deleted.
    chooser.reset();
}

void AudioDevicePanel::resized()
{
    if (chooser != nullptr)
        chooser->setBounds(getLocalBounds());
}

void AudioDevicePanel::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
}
