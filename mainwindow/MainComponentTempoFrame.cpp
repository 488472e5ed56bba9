// The tempo controller's names this window carries out, the toolbar controls it is handed, and the learn
// menus of the scene and Ducking buttons.
#include "mainwindow/MainComponent.h"

#include "app/Theme.h"
#include "setup/ButtonLearnMenu.h"

// Passes the window's tempo and transpose calls on to tempoController, which keeps the state and
// does the work. The window adds its own share in two places: it wires the toolbar's controls and
// learn menus, and it reads the clock for a tap. keyRegistry is dereferenced while wiring, so it
// must exist before installTempoAndLearnControls runs.
void MainComponent::installTempoAndLearnControls()
{
    tempoController.installControls({toolbar.bpmLabel(), toolbar.tapButton(), toolbar.keyDownButton(),
                                     toolbar.keyButton(), toolbar.keyUpButton()},
                                    *keyRegistry);
    const std::pair<juce::Button*, const char*> targets[] = {{&toolbar.previousScene(), "app/scenePrev"},
                                                             {&toolbar.nextScene(), "app/sceneNext"},
                                                             {&toolbar.duckingButton(), "app/ducking"}};
    // learnClickers owns the menus and keeps them alive after this loop. Each call appends three
    // more, so this belongs in one-time setup.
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
    // The time is read here and handed over as an argument, so the controller works from the
    // moment this call was made.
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
