#include "docks/CpuWindow.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "docks/CpuPanel.h"

CpuWindow::CpuWindow(std::unique_ptr<CpuPanel> panel)
    : juce::DocumentWindow(Lang::tr("CPU load"), Theme::bodyBg, juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar(true);
    setContentOwned(panel.release(), true);
    setResizable(false, false);
    setAlwaysOnTop(true);
}

void CpuWindow::openAt(juce::Point<int> topLeft)
{
    // Placed before it is shown: a place asked for after the window manager's first answer was undone.
    placement.place(getBounds().withPosition(topLeft));
    setVisible(true);
    toFront(true);
}

CpuPanel* CpuWindow::getPanel() const noexcept
{
    return dynamic_cast<CpuPanel*>(getContentComponent());
}

void CpuWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}
