// The main window as the frame of the set-up: the Setup menu's items that other parts of the window own,
// the windows they open, the audio device selector over the window, and the reset's way out.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "platform/DesktopOpen.h"
#include "setup/AudioDevicePanel.h"
#include "setup/ResetWindow.h"

void MainComponent::installSetupHooks()
{
    setupController.loadDeviceOuts();
    aboutButton.onClick = [this] { showAbout(); };
}

void MainComponent::dropSetupHooks()
{
    // A call-out box may outlive the window and its device manager.
    if (auto* panel = dynamic_cast<AudioDevicePanel*>(audioDeviceSelector.getComponent()))
    {
        panel->detach();
        if (auto* box = panel->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    }
    setupController.closeWindows();
}

void MainComponent::showAudioDeviceSelector()
{
    auto selector = std::make_unique<AudioDevicePanel>(deviceManager);
    audioDeviceSelector = selector.get();
    // It points just under the window's top edge, in the middle, and opens down over the window: pointing
    // at the whole window left it no room but the screen's top edge, over the window's title bar, and the
    // chooser is too tall to open from the window's middle. The call-out is the window a screen reader
    // meets: it bears the chooser's name.
    const auto window = getScreenBounds();
    juce::CallOutBox::launchAsynchronously(std::move(selector),
                                           {window.getCentreX(), window.getY() + 24, 1, 1}, nullptr)
        .setTitle(Lang::tr("Audio Device"));
}

bool MainComponent::setupMenuAltHeld()
{
    return setupMenuAltHook ? setupMenuAltHook()
                            : juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
}

void MainComponent::addSetupMenuPart(SetupMenuPart part, juce::PopupMenu& menu)
{
    switch (part)
    {
        case SetupMenuPart::plugins:
            addPluginMenuItems(menu);
            break;
        case SetupMenuPart::jamRoom:
            menu.addItem(setupVeyraBellItem, Lang::tr("Veyra notification sound"), true,
                         jamRoomController.bellOn());
            jamRoomTab.addMenuItems(menu, setupVeyraItem);
            break;
        case SetupMenuPart::updates:
            addUpdateMenuItems(menu);
            break;
    }
}

bool MainComponent::handleSetupMenuPart(int id)
{
    if (id == setupVeyraBellItem)
    {
        jamRoomController.toggleBell();
        return true;
    }
    return handleUpdateMenuItem(id) || handlePluginMenuItem(id) ||
           jamRoomTab.handleMenuItem(id, setupVeyraItem);
}

void MainComponent::openSetupWindow(SetupWindow window)
{
    switch (window)
    {
        case SetupWindow::keyCommands:
            showKeyCommands();
            break;
        case SetupWindow::hardware:
            showHardwareSetup();
            break;
        case SetupWindow::webRemote:
            webRemote.showDialog();
            break;
        case SetupWindow::audioDevice:
            showAudioDeviceSelector();
            break;
    }
}

void MainComponent::revealSetupFile(const juce::File& file, std::function<void()> notShown)
{
    if (revealFileHook)
    {
        revealFileHook(file);
        return;
    }
    DesktopOpen::revealFile(file,
                            [notShown = std::move(notShown)](bool opened)
                            {
                                if (!opened && notShown)
                                    notShown();
                            });
}

void MainComponent::prepareForReset(std::function<void()> then)
{
    saveAudioDeviceState();
    confirmUnsaved(std::move(then));
}

juce::File MainComponent::resetRequestTarget()
{
    return resetRequestFileHook ? resetRequestFileHook() : resetRequestFile();
}

void MainComponent::quitForReset()
{
    if (quitHook)
        quitHook();
    else
        juce::JUCEApplication::quit();
}

int MainComponent::groupChannelCount()
{
    int groups = 0;
    for (const auto& [type, number] : mixer.channelKeys())
        if (type == (int) ChannelType::group)
            groups = juce::jmax(groups, number);
    return groups;
}
