// The window's own keys (the focus keys of the toolbar and the menu bar), with the rest handed to the key
// commands controller.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"

bool MainComponent::moveToolbarFocus(bool forward)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused == nullptr)
        return false;
    const auto ring = toolbar.focusRing();
    const int n = (int) ring.size();
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (ring[(size_t) i] == focused || ring[(size_t) i]->isParentOf(focused))
            at = i;
    if (at < 0)
        return false;
    for (int step = 1; step < n; ++step)
    {
        auto* next = ring[(size_t) ((at + (forward ? step : n - step)) % n)];
        if (next->isShowing() && next->getWantsKeyboardFocus() && next->isEnabled())
        {
            next->grabKeyboardFocus();
            return true;
        }
    }
    return false;
}

bool MainComponent::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const bool plain = !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown();
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::escapeKey && plain && setupController.closeAbout())
        return true;

    if (code == juce::KeyPress::tabKey && !mods.isCtrlDown() && !mods.isAltDown() && hasKeyboardFocus(false))
    {
        const auto order = createKeyboardFocusTraverser()->getAllComponents(this);
        if (!order.empty())
        {
            (mods.isShiftDown() ? order.back() : order.front())->grabKeyboardFocus();
            return true;
        }
    }

    if (keyCommandsController.takeLearnKey(key))
        return true;

    if (code == juce::KeyPress::F10Key && plain)
    {
        toolbar.fileButton().grabKeyboardFocus();
        A11y::announce(*this, Lang::tr("Menu bar, File"), false);
        return true;
    }
    if (mods.isAltDown() && !mods.isCtrlDown() && !mods.isShiftDown())
    {
        const auto letter = juce::CharacterFunctions::toUpperCase((juce::juce_wchar) code);
        juce::Button* buttons[] = {&toolbar.fileButton(), &toolbar.editButton(), &toolbar.viewButton(),
                                   &toolbar.setupButton(), &toolbar.helpMenuButton()};
        const juce::juce_wchar letters[] = {'F', 'E', 'V', 'S', 'H'};
        for (size_t i = 0; i < std::size(letters); ++i)
            if (letter == letters[i])
            {
                buttons[i]->triggerClick();
                return true;
            }
    }
    if (code == juce::KeyPress::spaceKey && plain && A11y::screenReaderActive())
        if (auto* button = dynamic_cast<juce::Button*>(juce::Component::getCurrentlyFocusedComponent()))
            if (button->isShowing() && button->isEnabled())
            {
                button->triggerClick();
                return true;
            }
    if ((code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey) && plain &&
        moveToolbarFocus(code == juce::KeyPress::rightKey))
        return true;

    return keyCommandsController.takeCommandKey(key);
}

bool MainComponent::keyStateChanged(bool)
{
    keyCommandsController.keyStatesChanged();
    return false;
}

void MainComponent::focusOfChildComponentChanged(FocusChangeType)
{
    if (!hasKeyboardFocus(true))
        keyCommandsController.keysLeftWindow();
}
