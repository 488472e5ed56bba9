#include "projects/wizards/WizardPage.h"

#include "app/A11y.h"
#include "app/Theme.h"

void WizardPage::launch(const juce::String& title, WizardPage* page, juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = Theme::bodyBg;
    options.content.setOwned(page);
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    // The page speaks through the window it was opened over.
    if (auto* dialog = options.launchAsync(); dialog != nullptr && centreAround != nullptr)
        A11y::announceThrough(*dialog, *centreAround);
}

void WizardPage::closeDialog()
{
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(0);
}

bool WizardPage::keyPressed(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() != juce::KeyPress::returnKey || mods.isShiftDown() || mods.isCtrlDown() ||
        mods.isAltDown())
        return false;
    create();
    return true;
}

void WizardPage::parentHierarchyChanged()
{
    // The dialog shows only after its content is in place, and the window manager makes it the active
    // window some time later still: the first field asks for the focus until the page holds it.
    focusTries = 0;
    startTimer(50);
    timerCallback();
}

void WizardPage::timerCallback()
{
    if (hasKeyboardFocus(true) || ++focusTries > 200)
    {
        stopTimer();
        return;
    }
    if (isShowing())
        focusFirstField();
}

void WizardPage::paintFrame(juce::Graphics& g, int width, int height)
{
    g.fillAll(Theme::stripAreaBg);
    Theme::paintPanel(g, {3, 3, 190, height - 6}, 7.0f);
    Theme::paintPanel(g, {199, 3, width - 202, height - 6}, 7.0f);
}

void WizardPage::paintBox(juce::Graphics& g, juce::Rectangle<int> box)
{
    g.setColour(Theme::sectionBg);
    g.fillRoundedRectangle(box.toFloat(), 8.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(box.toFloat().reduced(0.5f), 8.0f, 1.0f);
}
