#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/DelayedCalls.h"
#include "app/HelpController.h"
#include "app/HelpFollower.h"
#include "app/Ota.h"
#include "app/SetupMenuPart.h"
#include "app/UpdateChecks.h"

#include <functional>
#include <memory>

class ControlGuard;
class OtaFlow;
class SettingsFile;

/** The main window's software updates: when the program looks for a newer release, what the settings
    remember of it, the toolbar notice that announces it with its menu, the update items of the Setup menu,
    and the hand-over of a found release to the one update flow. Thread: message */
class UpdatesController : public UpdateChecks,
                          public SetupMenuPart,
                          public HelpFollower,
                          public HelpController::ItemsSource
{
public:
    /** A label that hands its mouse presses on. */
    struct NoticeLabel : juce::Label
    {
        std::function<void(const juce::MouseEvent&)> onPress;
        void mouseDown(const juce::MouseEvent& e) override
        {
            if (onPress)
                onPress(e);
        }
    };

    /** The update items of the Setup menu. */
    static constexpr int checkUpdatesItem = 80, autoUpdateItem = 81;
    /** How long after the window has read its help settings the automatic check runs. */
    static constexpr int updateCheckDelayMs = 10000;

    /** The dialogs, its own and the update flow's, belong to `owner`; the choices are kept in `settings`;
        `guard` says whether a remote helper controls the program; `openDownloadPage` opens the download
        web page in the default browser. */
    UpdatesController(juce::Component& owner, SettingsFile& settings, ControlGuard& guard,
                      std::function<void()> openDownloadPage);
    ~UpdatesController();

    /** Makes the notice answer its presses: the right button opens its menu, any other starts the update
        unless a remote helper controls the program. Once, with the window's help settings. */
    void setupNotice();
    /** Runs the automatic check once, `updateCheckDelayMs` from now, while the controller still exists. */
    void scheduleAutomaticCheck();
    /** Shows the notice of the found version again in the interface language. */
    void applyLanguage();
    /** The notice follows every application of the help. */
    void helpLanguageApplied() override { applyLanguage(); }
    /** The notice's help: its tooltip and title, set after the toolbar's items. */
    std::vector<HelpController::Item> helpItems() override
    {
        return {{notice, "update.tip", "Update notice"}};
    }

    /** Looks for a newer release: the signed manifest first, then, unless the signed manifest came with a
        bad signature, the web manifest. An automatic check (manual false) stops when "updateAuto" is off
        and answers from the settings, without any network access, within 24 hours of the last check that
        found a usable description. A manual check under remote control is refused. */
    void checkForUpdates(bool manual) override;
    /** Checks the signed manifest and offers its release, else opens the download page. */
    void startUpdate();
    /** Checks the unsigned web manifest. */
    void checkWebManifest(bool manual);
    /** A signed manifest failed its signature: the notice goes and a requested check says it failed. */
    void signedCheckFailed(bool manual);
    /** The one update flow, made on first use. */
    OtaFlow& otaFlow();
    /** Ends the update flow, stopping a download under way; from the window's teardown. */
    void dropFlow();
    /** Shows the update-available notice for the version, unless the user skipped it. */
    void showUpdateNotice(const juce::String& version);
    /** The notice's menu: download, or skip this version. */
    void showUpdateNoticeMenu();
    /** Carries out a choice of the notice's menu: 1 download, 2 skip this version. */
    void handleUpdateNoticeMenuResult(int result);
    /** The update items of the Setup menu: "Check for Updates" and the ticked automatic check. */
    void addSetupMenuItems(juce::PopupMenu& menu) override;
    /** Carries out an update item of the Setup menu; false for any other id. */
    bool handleSetupMenuItem(int itemId) override;

    /** The servers this window's checks ask, handed in by its owner before the first check (the flow
        keeps those it was made with); none until then, so a window nobody pointed anywhere asks nothing. */
    void setServers(const Ota::Settings& next) { servers = next; }
    const Ota::Settings& updateServers() const noexcept { return servers; }

    /** The toolbar notice of a found version and of the update's progress; the window places it. */
    NoticeLabel notice;
    /** The version the notice announces; empty when none. */
    const juce::String& foundVersion() const noexcept override { return found; }

private:
    /** Hides the notice and forgets the version it announced. */
    void hideNotice();

    juce::Component& owner;
    SettingsFile& settings;
    ControlGuard& guard;
    std::function<void()> openDownloadPage;
    Ota::Settings servers;
    juce::String found;
    std::unique_ptr<OtaFlow> flow;
    /** The automatic check after the start; it goes with the controller. */
    DelayedCalls delayedCalls;

    JUCE_DECLARE_WEAK_REFERENCEABLE(UpdatesController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(UpdatesController)
};
