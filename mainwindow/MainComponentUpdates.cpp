// The main window's software-update members: when to look, what the settings remember, the toolbar
// notice and its menu, and the hand-over to the update flow.
#include "mainwindow/MainComponent.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Ota.h"
#include "app/OtaFlow.h"
#include "app/UpdateCheck.h"
#include "engine/OutsideXml.h"
#include "mainwindow/AppSession.h"

namespace
{
// Decides when to look for a newer version and turns the answer into a toolbar notice, a dialog or
// an offer. checkForUpdates asks the update flow first and falls back to the web manifest when
// that answer is not ok; a bad signature ends the check instead. Both routes store the time and
// the version found, and an automatic check within recentCheckMs of the last one reuses them.
// foundVersion holds the version the notice stands for, which the notice's menu can mark as
// skipped. Answers arrive later through a SafePointer, so they do nothing once the window is gone.
constexpr juce::int64 recentCheckMs = 86400000; // 24 hours

} // namespace

// Opens the settings on first use and keeps them. The result is null when the folder cannot be
// created, so callers must test it; the next call then tries again.
juce::PropertiesFile* MainComponent::settingsFile()
{
    if (settings == nullptr)
    {
        const auto options = AppPaths::editionSettingsOptions();
        const auto file = AppPaths::settingsFileFor(options);
        if (file.getParentDirectory().createDirectory())
        {
            // The framework's own reader of settings files cannot be given a damaged one.
            OutsideXml::prepareForFramework(file);
            settings = std::make_unique<juce::PropertiesFile>(file, options);
        }
    }
    return settings.get();
}

void MainComponent::saveSettings()
{
    if (auto* s = settingsFile())
        s->saveIfNeeded();
}

bool MainComponent::underRemoteControl() const
{
    return session.remoteGuard().underControl;
}

// A manual check ignores both the automatic setting and the age of the last check, and it may end
// in a dialog. An automatic one shows no more than the notice.
void MainComponent::checkForUpdates(bool manual)
{
    if (manual && session.remoteGuard().blockUnderControl())
        return;

    // Taken once before the request and captured by the answer, so the stored time is when the
    // check began.
    const auto now = juce::Time::currentTimeMillis();
    if (!manual)
    {
        if (auto* s = settingsFile())
        {
            if (!s->getBoolValue("updateAuto", true))
                return;
            const auto last = s->getValue("updateLastCheck", "0").getLargeIntValue();
            // A check five hours ago is 18000000 ms old and counts as recent. A missing time reads
            // as 0, and a time ahead of the clock, as after the clock was set back, fails the
            // second test; both lead to a new request.
            if (now - last < recentCheckMs && now >= last && last > 0)
            {
                const auto found = s->getValue("updateFound");
                // The stored version may have been installed since it was found, so it is compared
                // with the running one again.
                if (found.isNotEmpty() && Ota::compareVersions(found, Ota::runningVersion) > 0)
                    showUpdateNotice(found);
                return;
            }
        }
    }

    juce::Component::SafePointer<MainComponent> weak(this);
    otaFlow().check(
        [weak, manual, now](Ota::Release r)
        {
            auto* main = weak.getComponent();
            if (main == nullptr)
                return;
            // A document that fails its signature is not trusted to say anything, and an unsigned one
            // is no stand-in for it: the check ends as a failed one.
            if (r.badSignature)
                return main->signedCheckFailed(manual);
            if (!r.ok)
                return main->checkWebManifest(manual);

            if (auto* s = main->settingsFile())
            {
                s->setValue("updateLastCheck", juce::String(now));
                s->setValue("updateFound", r.version);
                // Asking by hand lifts an earlier skip of this version. It has to happen before
                // showUpdateNotice, which returns early for a skipped version.
                if (manual && s->getValue("updateSkipped") == r.version)
                    s->removeValue("updateSkipped");
                s->saveIfNeeded();
            }
            main->showUpdateNotice(r.version);
            // Remote control is tested again because it may have begun while the request was under
            // way.
            if (manual && !main->underRemoteControl())
                main->otaFlow().offer(r);
        });
}

void MainComponent::checkWebManifest(bool manual)
{
    const auto now = juce::Time::currentTimeMillis();
    const juce::String running = Ota::runningVersion;
    juce::Component::SafePointer<MainComponent> weak(this);
    UpdateCheck::fetchAsync(
        [weak, manual, now, running](bool reached, UpdateCheck::Manifest m)
        {
            auto* main = weak.getComponent();
            if (main == nullptr)
                return;
            auto* s = main->settingsFile();
            // Only a manifest that was reached and is valid counts as a check. After a failure the
            // old time stays, so the failure does not delay the next automatic request.
            if (reached && m.ok && s != nullptr)
            {
                s->setValue("updateLastCheck", juce::String(now));
                s->setValue("updateFound", m.version);
                s->saveIfNeeded();
            }

            const bool newer = m.ok && Ota::compareVersions(m.version, running) > 0;
            if (newer)
            {
                if (manual && s != nullptr && s->getValue("updateSkipped") == m.version)
                {
                    s->removeValue("updateSkipped");
                    s->saveIfNeeded();
                }
                main->showUpdateNotice(m.version);
            }
            else
            {
                main->updateNotice.setVisible(false);
                // Cleared together with the notice, or the flow's next empty status text would
                // bring the old version back.
                main->foundVersion = {};
            }
            if (!manual)
                return;

            auto options = juce::MessageBoxOptions()
                               .withIconType(juce::MessageBoxIconType::InfoIcon)
                               .withTitle(Help::format("update.title", {}, running))
                               .withAssociatedComponent(main);
            if (newer)
            {
                auto message = Help::format("update.found", m.version, running);
                if (m.notes.isNotEmpty())
                    message << "\n\n" << m.notes;
                options = options.withMessage(message)
                              .withButton(VellHelp::text("update.download"))
                              .withButton(VellHelp::text("update.later"));
                DialogUtil::showAsync(options,
                                      [weak](int result)
                                      {
                                          auto* main = weak.getComponent();
                                          // The dialog can stay open for a long time, so both the
                                          // window and the remote control state are tested when it
                                          // is answered. Results other than 1 do nothing.
                                          if (result == 1 && main != nullptr && !main->underRemoteControl())
                                              main->session.openDownloadPage();
                                      });
                return;
            }
            // Reached with a valid manifest means the running version is current, reached without
            // one means there is no usable manifest, and not reached means the check failed.
            const char* key = reached && m.ok ? "update.latest"
                              : reached       ? "update.nomanifest"
                                              : "update.failed";
            DialogUtil::showAsync(options.withMessage(Help::format(key, {}, running)).withButton("OK"),
                                  nullptr);
        });
}

// Takes the notice down but leaves the stored time and version as they were. Only a manual check
// tells the user.
void MainComponent::signedCheckFailed(bool manual)
{
    updateNotice.setVisible(false);
    foundVersion = {};
    if (!manual)
        return;
    const juce::String running = Ota::runningVersion;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::InfoIcon)
                              .withTitle(Help::format("update.title", {}, running))
                              .withAssociatedComponent(this)
                              .withMessage(Help::format("update.failed", {}, running))
                              .withButton("OK"),
                          nullptr);
}

// Checks afresh because the offer needs a whole release, while the notice keeps just its version
// text. Without a usable release the download page opens instead.
void MainComponent::startUpdate()
{
    juce::Component::SafePointer<MainComponent> weak(this);
    otaFlow().check(
        [weak](Ota::Release r)
        {
            auto* main = weak.getComponent();
            if (main == nullptr || main->underRemoteControl())
                return;
            if (r.ok)
                main->otaFlow().offer(r);
            else
                main->session.openDownloadPage();
        });
}

// Builds the flow on first use and keeps it for later checks, so the hooks are set once.
OtaFlow& MainComponent::otaFlow()
{
    if (flow == nullptr)
    {
        juce::Component::SafePointer<MainComponent> weak(this);
        OtaFlow::Hooks hooks;
        hooks.owner = this;
        // Status text takes over the notice label while the flow works. An empty text gives the
        // label back to the version notice, provided foundVersion holds one.
        hooks.onStatus = [weak](const juce::String& text)
        {
            auto* main = weak.getComponent();
            if (main == nullptr)
                return;
            if (text.isNotEmpty())
            {
                main->updateNotice.setText(text, juce::dontSendNotification);
                main->updateNotice.setVisible(true);
            }
            else if (main->foundVersion.isNotEmpty())
                main->showUpdateNotice(main->foundVersion);
        };
        // No beforeQuit: downloads are only kept here, so the flow never quits the program.
        hooks.isRemoteControlled = [this] { return session.remoteGuard().underControl; };
        // Holds a reference to the session, which must therefore outlive the flow.
        hooks.onNotInstalled = [&s = session] { s.openDownloadPage(); };
        flow = std::make_unique<OtaFlow>(std::move(hooks));
    }
    return *flow;
}

void MainComponent::showUpdateNotice(const juce::String& version)
{
    // The skip matches one exact version, so a different version shows again. The return comes
    // before foundVersion is touched.
    if (auto* s = settingsFile(); s != nullptr && s->getValue("updateSkipped") == version)
        return;
    foundVersion = version;
    updateNotice.setText(Help::format("update.available", version, {}), juce::dontSendNotification);
    updateNotice.setVisible(true);
}

void MainComponent::showUpdateNoticeMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, VellHelp::text("update.download"));
    menu.addItem(2, VellHelp::text("update.skip"));
    juce::Component::SafePointer<MainComponent> weak(this);
    // The ids 1 and 2 must match handleUpdateNoticeMenuResult; closing the menu without a choice
    // gives 0, which does nothing there.
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&updateNotice)
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak](int result)
                       {
                           if (auto* main = weak.getComponent())
                               main->handleUpdateNoticeMenuResult(result);
                       });
}

void MainComponent::handleUpdateNoticeMenuResult(int result)
{
    if (result == 1)
    {
        if (!underRemoteControl())
            startUpdate();
    }
    else if (result == 2)
    {
        if (auto* s = settingsFile())
        {
            // Must run before foundVersion is cleared below. Without settings the notice still
            // goes away, but the skip is not remembered.
            s->setValue("updateSkipped", foundVersion);
            s->saveIfNeeded();
        }
        updateNotice.setVisible(false);
        foundVersion = {};
    }
}

void MainComponent::addUpdateMenuItems(juce::PopupMenu& menu)
{
    auto* s = settingsFile();
    menu.addItem(checkUpdatesItem, VellHelp::text("menu.checkUpdates"));
    // The tick uses the same default, on, as checkForUpdates and the toggle in
    // handleUpdateMenuItem; the three must agree, or the menu would show a state the check does
    // not follow.
    menu.addItem(autoUpdateItem, VellHelp::text("menu.autoUpdate"), true,
                 s == nullptr || s->getBoolValue("updateAuto", true));
}

// Returns true when the id was one of the two update items, even if no settings could be opened,
// and false so the caller can try other handlers.
bool MainComponent::handleUpdateMenuItem(int itemId)
{
    if (itemId == checkUpdatesItem)
    {
        checkForUpdates(true);
        return true;
    }
    if (itemId == autoUpdateItem)
    {
        if (auto* s = settingsFile())
        {
            // With nothing stored the value reads as true, so the first choice stores false.
            s->setValue("updateAuto", !s->getBoolValue("updateAuto", true));
            s->saveIfNeeded();
        }
        return true;
    }
    return false;
}
