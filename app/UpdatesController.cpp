/*
 * Runs the update check and the notice, menus and dialogs that go with it. A check first asks for
 * the signed release through OtaFlow; only when that gives no usable release, and no bad signature
 * either, does it ask the web manifest. Answers arrive later, so their callbacks hold a weak
 * reference and look whether the controller still exists. The member found is the version on show
 * and ties the parts together: showing the notice sets it, hiding clears it, and the language
 * change and the skip command read it. Automatic checks open no dialog.
 */
#include "app/UpdatesController.h"

#include "app/ControlGuard.h"
#include "app/DialogUtil.h"
#include "app/OtaFlow.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "app/UpdateCheck.h"
#include "app/VellHelp.h"

namespace
{
constexpr juce::int64 recentCheckMs = 86400000; // 24 hours
} // namespace

UpdatesController::UpdatesController(juce::Component& ownerToUse, SettingsFile& settingsToUse,
                                     ControlGuard& guardToUse, std::function<void()> pageOpener)
    : owner(ownerToUse), settings(settingsToUse), guard(guardToUse), openDownloadPage(std::move(pageOpener))
{
}

// Stands here, where OtaFlow.h is included: destroying the unique_ptr to the flow needs the
// complete type.
UpdatesController::~UpdatesController() = default;

void UpdatesController::setupNotice()
{
    notice.setJustificationType(juce::Justification::centredRight);
    notice.onPress = [this](const juce::MouseEvent& e)
    {
        // A right click opens the menu even under remote control; a left click does nothing then.
        if (e.mods.isRightButtonDown())
            showUpdateNoticeMenu();
        else if (!guard.underRemoteControl())
            startUpdate();
    };
}

void UpdatesController::scheduleAutomaticCheck()
{
    delayedCalls.after(updateCheckDelayMs, [this] { checkForUpdates(false); });
}

void UpdatesController::applyLanguage()
{
    // Builds the sentence again from found, since the label holds only the finished text of the
    // former language.
    if (found.isNotEmpty())
        notice.setText(Help::format("update.available", found, {}), juce::dontSendNotification);
}

void UpdatesController::checkForUpdates(bool manual)
{
    if (manual && guard.refuseUnderRemoteControl())
        return;

    const auto now = juce::Time::currentTimeMillis();
    if (!manual)
    {
        // Without settings there is neither a switch nor a last time to go by, so the check goes
        // ahead.
        if (auto* s = settings.get())
        {
            if (!s->getBoolValue("updateAuto", true))
                return;
            const auto last = s->getValue("updateLastCheck", "0").getLargeIntValue();
            // Skips the network when the last answer is under 24 hours old, for instance 3 hours
            // or 10800000 ms. A stored time that lies in the future because the clock was set
            // back, or a missing one, read as 0, does not hold the check back.
            if (now - last < recentCheckMs && now >= last && last > 0)
            {
                const auto version = s->getValue("updateFound");
                // The stored version may have been installed since, so it is compared with the
                // running one before it is announced again.
                if (version.isNotEmpty() && Ota::compareVersions(version, Ota::runningVersion) > 0)
                    showUpdateNotice(version);
                return;
            }
        }
    }

    juce::WeakReference<UpdatesController> weak(this);
    otaFlow().check(
        [weak, manual, now](Ota::Release r)
        {
            auto* updates = weak.get();
            if (updates == nullptr)
                return;
            // A document that fails its signature is not trusted to say anything, and an unsigned one
            // is no stand-in for it: the check ends as a failed one.
            if (r.badSignature)
                return updates->signedCheckFailed(manual);
            if (!r.ok)
                return updates->checkWebManifest(manual);

            if (auto* s = updates->settings.get())
            {
                s->setValue("updateLastCheck", juce::String(now));
                s->setValue("updateFound", r.version);
                // The skip mark has to go before showUpdateNotice() runs, as that returns early
                // for a skipped version. This is how a manual check brings a skipped version back.
                if (manual && s->getValue("updateSkipped") == r.version)
                    s->removeValue("updateSkipped");
                s->saveIfNeeded();
            }
            updates->showUpdateNotice(r.version);
            // An automatic check stops at the notice; the offer comes only when the user asked,
            // and not under remote control.
            if (manual && !updates->guard.underRemoteControl())
                updates->otaFlow().offer(r);
        });
}

void UpdatesController::checkWebManifest(bool manual)
{
    const auto now = juce::Time::currentTimeMillis();
    const juce::String running = Ota::runningVersion;
    juce::WeakReference<UpdatesController> weak(this);
    UpdateCheck::fetchAsync(servers,
                            [weak, manual, now, running](bool reached, UpdateCheck::Manifest m)
                            {
                                auto* updates = weak.get();
                                if (updates == nullptr)
                                    return;
                                auto* s = updates->settings.get();
                                // Only a usable manifest counts as a check. A failure leaves
                                // updateLastCheck as it was, so it does not start a new wait of 24
                                // hours.
                                if (reached && m.ok && s != nullptr)
                                {
                                    s->setValue("updateLastCheck", juce::String(now));
                                    s->setValue("updateFound", m.version);
                                    s->saveIfNeeded();
                                }

                                // The manifest may name the running version or an older one; then
                                // the notice is hidden, along with any version found before.
                                const bool newer = m.ok && Ota::compareVersions(m.version, running) > 0;
                                if (newer)
                                {
                                    if (manual && s != nullptr && s->getValue("updateSkipped") == m.version)
                                    {
                                        s->removeValue("updateSkipped");
                                        s->saveIfNeeded();
                                    }
                                    updates->showUpdateNotice(m.version);
                                }
                                else
                                    updates->hideNotice();
                                if (!manual)
                                    return;

                                auto options = juce::MessageBoxOptions()
                                                   .withIconType(juce::MessageBoxIconType::InfoIcon)
                                                   .withTitle(Help::format("update.title", {}, running))
                                                   .withAssociatedComponent(&updates->owner);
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
                                                              // The dialog may stay open for long, so the
                                                              // controller and the remote control state are both
                                                              // looked at again. Result 1 is the first button, the
                                                              // download.
                                                              auto* later = weak.get();
                                                              if (result == 1 && later != nullptr &&
                                                                  !later->guard.underRemoteControl())
                                                                  later->openDownloadPage();
                                                          });
                                    return;
                                }
                                // Three outcomes remain: a usable manifest with nothing newer, an
                                // answer that could not be used, and no answer at all.
                                const char* key = reached && m.ok ? "update.latest"
                                                  : reached       ? "update.nomanifest"
                                                                  : "update.failed";
                                DialogUtil::showAsync(
                                    options.withMessage(Help::format(key, {}, running)).withButton("OK"),
                                    nullptr);
                            });
}

// Leaves the stored time and version untouched, so this failure does not put off the next
// automatic check. The dialog shows the same text as when no server answered.
void UpdatesController::signedCheckFailed(bool manual)
{
    hideNotice();
    if (!manual)
        return;
    const juce::String running = Ota::runningVersion;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::InfoIcon)
                              .withTitle(Help::format("update.title", {}, running))
                              .withAssociatedComponent(&owner)
                              .withMessage(Help::format("update.failed", {}, running))
                              .withButton("OK"),
                          nullptr);
}

// Asks again instead of using what an earlier check found: the offer needs the whole Release,
// while found holds only the version text. Without a usable release the download page opens
// instead.
void UpdatesController::startUpdate()
{
    juce::WeakReference<UpdatesController> weak(this);
    otaFlow().check(
        [weak](Ota::Release r)
        {
            auto* updates = weak.get();
            if (updates == nullptr || updates->guard.underRemoteControl())
                return;
            if (r.ok)
                updates->otaFlow().offer(r);
            else
                updates->openDownloadPage();
        });
}

// Creates the flow on the first call and returns the same one until dropFlow(); the call after
// that builds a new one.
OtaFlow& UpdatesController::otaFlow()
{
    if (flow == nullptr)
    {
        // The flow is this controller's own and goes with it, so its hooks never outlive it.
        OtaFlow::Hooks hooks;
        hooks.owner = &owner;
        hooks.onStatus = [this](const juce::String& text)
        {
            // The flow's status text borrows the notice label. An empty text gives the label back
            // to the update sentence, if a version is known.
            if (text.isNotEmpty())
            {
                notice.setText(text, juce::dontSendNotification);
                notice.setVisible(true);
            }
            else if (found.isNotEmpty())
                showUpdateNotice(found);
        };
        // No beforeQuit: downloads are only kept here, so the flow never quits the program.
        hooks.isRemoteControlled = [this] { return guard.underRemoteControl(); };
        hooks.onNotInstalled = [this] { openDownloadPage(); };
        flow = std::make_unique<OtaFlow>(std::move(hooks), servers);
    }
    return *flow;
}

void UpdatesController::dropFlow()
{
    flow.reset();
}

// Every announcement passes through here, so a skipped version is stopped in one place, before
// found or the label changes.
void UpdatesController::showUpdateNotice(const juce::String& version)
{
    if (auto* s = settings.get(); s != nullptr && s->getValue("updateSkipped") == version)
        return;
    found = version;
    notice.setText(Help::format("update.available", version, {}), juce::dontSendNotification);
    notice.setVisible(true);
}

void UpdatesController::hideNotice()
{
    notice.setVisible(false);
    found = {};
}

void UpdatesController::showUpdateNoticeMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, VellHelp::text("update.download"));
    menu.addItem(2, VellHelp::text("update.skip"));
    juce::WeakReference<UpdatesController> weak(this);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&notice).withStandardItemHeight(
                           TessaroLookAndFeel::bigMenuItemHeight()),
                       [weak](int result)
                       {
                           if (auto* updates = weak.get())
                               updates->handleUpdateNoticeMenuResult(result);
                       });
}

void UpdatesController::handleUpdateNoticeMenuResult(int result)
{
    // A menu closed without a choice gives 0, which matches neither branch.
    if (result == 1)
    {
        if (!guard.underRemoteControl())
            startUpdate();
    }
    else if (result == 2)
    {
        if (auto* s = settings.get())
        {
            // found has to be stored before hideNotice() clears it.
            s->setValue("updateSkipped", found);
            s->saveIfNeeded();
        }
        hideNotice();
    }
}

void UpdatesController::addSetupMenuItems(juce::PopupMenu& menu)
{
    auto* s = settings.get();
    menu.addItem(checkUpdatesItem, VellHelp::text("menu.checkUpdates"));
    // Ticked without settings too, matching checkForUpdates(), which then runs the automatic
    // check.
    menu.addItem(autoUpdateItem, VellHelp::text("menu.autoUpdate"), true,
                 s == nullptr || s->getBoolValue("updateAuto", true));
}

// True means that the item belongs to this controller, even when there were no settings to take
// the change; false tells the caller that the item is not one of these two.
bool UpdatesController::handleSetupMenuItem(int itemId)
{
    if (itemId == checkUpdatesItem)
    {
        checkForUpdates(true);
        return true;
    }
    if (itemId == autoUpdateItem)
    {
        if (auto* s = settings.get())
        {
            s->setValue("updateAuto", !s->getBoolValue("updateAuto", true));
            s->saveIfNeeded();
        }
        return true;
    }
    return false;
}
