// The tempo and key controls' way into this window (the BPM box and the key display), the names the tempo
// controller carries out, and the learn menus of the scene and Ducking buttons.
#include "mainwindow/MainComponent.h"

#include "app/Theme.h"
#include "setup/ButtonLearnMenu.h"

void MainComponent::installTempoAndLearnControls()
{
    tempoController.installControls({bpmLabel, tapButton, keyDownButton, keyButton, keyUpButton},
                                    *keyRegistry);
    const std::pair<juce::Button*, const char*> targets[] = {
        {&previousScene, "app/scenePrev"}, {&nextScene, "app/sceneNext"}, {&duckingButton, "app/ducking"}};
    for (auto [button, target] : targets)
        learnClickers.push_back(std::make_unique<ButtonLearnMenu>(*keyRegistry, *button, target));
}

void MainComponent::setTempo(double bpm, bool save)
{
    tempoController.setTempo(bpm, save);
}

void MainComponent::setTempoDisplay(double bpm, bool automatic)
{
    tempoController.setTempoDisplay(bpm, automatic);
}

void MainComponent::bpmTextEdited(const juce::String& text)
{
    tempoController.bpmTextEdited(text);
}

void MainComponent::tapTempo()
{
    tempoController.tapTempo(tapClock());
}

void MainComponent::forEachLinkedTransposer(
    const std::function<void(InsertEffect&, float, const std::function<void(float)>&)>& fn)
{
    tempoController.forEachLinkedTransposer(fn);
}

void MainComponent::syncTransposeLink()
{
    tempoController.syncTransposeLink();
}

void MainComponent::bumpTranspose(int delta)
{
    tempoController.bumpTranspose(delta);
}

void MainComponent::setToolbarKey(int semitones)
{
    tempoController.setToolbarKey(semitones);
}

void MainComponent::updateKeyDisplay()
{
    tempoController.updateKeyDisplay();
}

void MainComponent::showTempo(const juce::String& text, bool automatic, const juce::String& help)
{
    bpmLabel.setText(text, juce::dontSendNotification);
    bpmLabel.setColour(juce::Label::textColourId, automatic ? Theme::accentBlue : Theme::textNormal);
    bpmLabel.setTooltip(help);
}

void MainComponent::showKey(const juce::String& text, const juce::String& description)
{
    if (keyButton.getButtonText() != text)
    {
        keyButton.setButtonText(text);
        keyButton.setDescription(description);
    }
    for (auto* button : {&keyDownButton, &keyButton, &keyUpButton})
        button->setEnabled(true);
}
