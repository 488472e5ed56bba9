/*
 * Builds a tabbed window whose pages are made anew from the hooks on every build(), while the
 * window and its tab component live on through hiding and showing. Impl owns the hooks and the
 * tabs, and the tabs own the pages, so a rebuild deletes the pages and ends the pointers that
 * getDeviceList() and getSettingsPanel() gave out. Change messages from the device manager refresh
 * the settings only while the Hardware page is in front.
 */
#include "setup/HardwareSetupWindow.h"

#include "app/A11y.h"
#include "app/DesktopWhileShown.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "setup/AudioSettingsPanel.h"
#include "setup/HardwareDeviceList.h"
#include "setup/MidiPanel.h"
#include "setup/PortNamesTabs.h"

namespace
{
/** The "Hardware" page: the device list above the Audio Settings, scrolling vertically. */
class HardwareTab : public juce::Viewport
{
public:
    // panelHeight reads the member panel, not the moved-from p, which works because panel is
    // declared before it. A panel lower than 300 still gets 300.
    HardwareTab(std::unique_ptr<AudioHardware::Panel> p, std::unique_ptr<SettingsPanel> s)
        : panel(std::move(p)), settings(std::move(s)), panelHeight(juce::jmax(300, panel->getHeight()))
    {
        content.addAndMakeVisible(*panel);
        content.addAndMakeVisible(*settings);
        setViewedComponent(&content, false);
        setScrollBarsShown(true, false, false, false);
    }

    void resized() override
    {
        // The first base call brings the visible width up to date, the content then takes that
        // width, and the second call fits the scroll bar to the new content height. A 300 high
        // panel makes the content 680 high.
        juce::Viewport::resized();
        const int w = juce::jmax(100, getMaximumVisibleWidth());
        content.setSize(w, panelHeight + 380);
        panel->setBounds(0, 0, w, panelHeight);
        settings->setBounds(0, panelHeight, w, 380);
        juce::Viewport::resized();
    }

    juce::Component content;
    std::unique_ptr<AudioHardware::Panel> panel;
    std::unique_ptr<SettingsPanel> settings;
    int panelHeight = 400;
};

/** The MIDI page: the ports panel, scrolling vertically when its rows do not fit. */
class MidiTab : public juce::Viewport
{
public:
    explicit MidiTab(MidiRouter& router) : panel(router)
    {
        setViewedComponent(&panel, false);
        setScrollBarsShown(true, false, false, false);
    }

    void resized() override
    {
        juce::Viewport::resized();
        panel.setSize(juce::jmax(100, getMaximumVisibleWidth()),
                      juce::jmax(getMaximumVisibleHeight(), panel.preferredHeight()));
    }

    MidiPanel panel;
};
} // namespace

class HardwareSetupWindow::Impl : public juce::ChangeListener
{
public:
    explicit Impl(Hooks h) : hooks(std::move(h))
    {
        tabs.setColour(juce::TabbedComponent::backgroundColourId, Theme::bodyBg);
        tabs.setColour(juce::TabbedComponent::outlineColourId, Theme::sectionBorder);
        tabs.setTabBarDepth(32);
        if (hooks.deviceManager != nullptr)
            hooks.deviceManager->addChangeListener(this);
        build();
    }

    ~Impl() override
    {
        if (hooks.deviceManager != nullptr)
            hooks.deviceManager->removeChangeListener(this);
    }

    void build()
    {
        // clearTabs() loses the selection and deletes the pages, so the index is read first. The
        // first build has no tabs and starts at 0.
        const int current = tabs.getNumTabs() > 0 ? tabs.getCurrentTabIndex() : 0;
        tabs.clearTabs();
        auto getSetup = hooks.getCurrentSetup;
        // The lambda keeps its own copy of the hook and asks it at each call, so the title follows
        // later set-ups; one device alone gives an empty title.
        auto title = [getSetup]
        {
            const auto s = getSetup ? getSetup() : HardwareSetup();
            return s.devices.size() >= 2 ? s.deviceNames().joinIntoString("  +  ") : juce::String();
        };
        if (hooks.deviceManager != nullptr)
        {
            auto settings =
                std::make_unique<SettingsPanel>(*hooks.deviceManager, names(), title, hooks.defaultMasterOut,
                                                hooks.onDefaultMasterChanged, hooks.onDeviceRefused);
            auto panel = std::make_unique<AudioHardware::Panel>(
                hooks.getDialogInfo ? hooks.getDialogInfo() : HardwareDialogInfo(), hooks.onApply);
            tabs.addTab(Lang::tr("Hardware"), Theme::bodyBg,
                        new HardwareTab(std::move(panel), std::move(settings)), true);
        }
        tabs.addTab(
            Lang::tr("Names"), Theme::bodyBg,
            new IoNamesTabs(names(), hooks.getCurrentSetup ? hooks.getCurrentSetup() : HardwareSetup()),
            true);
        if (hooks.midiPorts != nullptr)
            tabs.addTab(Lang::tr("MIDI"), Theme::bodyBg, new MidiTab(*hooks.midiPorts), true);
        // Names is added whatever the hooks hold, so the upper limit is never below 0.
        tabs.setCurrentTabIndex(juce::jlimit(0, tabs.getNumTabs() - 1, current), false);
        A11y::setTabbedTitle(tabs, Lang::tr("Hardware"));
    }

    // Without a device manager page 0 is Names, and the cast gives null.
    HardwareTab* hardwareTab() { return dynamic_cast<HardwareTab*>(tabs.getTabContentComponent(0)); }

    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        if (auto* page = dynamic_cast<HardwareTab*>(tabs.getCurrentContentComponent()))
            page->settings->refresh();
    }

    IoNames& names() { return hooks.names != nullptr ? *hooks.names : ownNames; }

    Hooks hooks;
    // Declared before tabs, so the pages built with this book are destroyed before it.
    IoNames ownNames;
    juce::TabbedComponent tabs{juce::TabbedButtonBar::TabsAtTop};
};

HardwareSetupWindow::HardwareSetupWindow(Hooks hooks)
    : juce::DocumentWindow(Lang::tr("Hardware"), Theme::bodyBg, juce::DocumentWindow::closeButton, true),
      opener(hooks.openedFrom)
{
    // opener has already taken its pointer from hooks, which are moved away here.
    impl = std::make_unique<Impl>(std::move(hooks));
    setUsingNativeTitleBar(true);
    // The tabs get their size first because the window then fits itself to its content.
    impl->tabs.setSize(740, 700);
    setContentNonOwned(&impl->tabs, true);
    setResizable(true, false);
    limits.limitWindow(560, 420, 1100, 1400);
    setAlwaysOnTop(true);
}

HardwareSetupWindow::~HardwareSetupWindow()
{
    // The window must let go of the tabs before Impl, their owner, is deleted.
    clearContentComponent();
    impl.reset();
}

void HardwareSetupWindow::rebuild()
{
    impl->build();
}

void HardwareSetupWindow::showFirstTab()
{
    impl->tabs.setCurrentTabIndex(0, true);
    setVisible(true);
    toFront(true);
}

juce::TabbedComponent& HardwareSetupWindow::getTabs()
{
    return impl->tabs;
}

AudioHardware::Panel* HardwareSetupWindow::getDeviceList()
{
    auto* tab = impl->hardwareTab();
    return tab != nullptr ? tab->panel.get() : nullptr;
}

SettingsPanel* HardwareSetupWindow::getSettingsPanel()
{
    auto* tab = impl->hardwareTab();
    return tab != nullptr ? tab->settings.get() : nullptr;
}

bool HardwareSetupWindow::keyPressed(const juce::KeyPress& key)
{
    // Alt is ruled out because AltGr arrives as Ctrl + Alt on Windows. Shift is not tested.
    const auto mods = key.getModifiers();
    if ((mods.isCtrlDown() || mods.isCommandDown()) && !mods.isAltDown() &&
        (key.getKeyCode() == 'W' || key.getKeyCode() == 'w'))
    {
        closeButtonPressed();
        return true;
    }
    return false;
}

void HardwareSetupWindow::closeButtonPressed()
{
    setVisible(false);
}

void HardwareSetupWindow::setVisible(bool shouldBeVisible)
{
    // The qualified base call in the lambda keeps setVisible() from calling itself again.
    DesktopWhileShown::setVisible(*this, shouldBeVisible,
                                  [this](bool shown) { juce::DocumentWindow::setVisible(shown); });
}
