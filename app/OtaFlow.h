#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/OtaInstall.h"

#include <functional>
#include <mutex>

/** Carries a release from the signed manifest to a verified download: checks the manifest in the
    background, offers a found release, downloads and verifies the file on its own thread and then
    tells the user what happens with it. On a system that runs no installers the verified file is kept
    in the updates folder and the user is told where; nothing downloaded is ever run.

    The flow touches its owner only through the hooks. Thread: message, except run
*/
class OtaFlow : private juce::Thread
{
public:
    struct Hooks
    {
        /** Only the associated component of the flow's dialogs. */
        juce::Component* owner = nullptr;
        /** Shows a status text; an empty text clears it. */
        std::function<void(const juce::String&)> onStatus;
        /** Saves the owner's state and asks about unsaved work; runs the continuation unless the
            user cancels. */
        std::function<void(std::function<void()>)> beforeQuit;
        /** True while a remote helper controls the program (empty counts as false). */
        std::function<bool()> isRemoteControlled;
        /** Called instead of an offer when the running copy cannot take the update; never on a system
            where downloads are only kept. */
        std::function<void()> onNotInstalled;
    };

    /** Checks and downloads go to the servers of the settings, kept as they are now. Thread: message */
    OtaFlow(Hooks hooks, Ota::Settings settings);
    /** Asks the download to stop, breaks off a read under way, and waits for the thread to end (a
        connection being made ends within its own time limit). Thread: message */
    ~OtaFlow() override;

    /** Fetches and checks the signed manifest on a one-off thread; done gets the result later on the
        message thread (an empty release, error empty, when nothing could be fetched). With no update
        server in the settings nothing is asked and done gets the empty release. */
    void check(std::function<void(Ota::Release)> done);

    /** Offers the release to the user, unless it is not ok, a helper controls the program, a download
        already runs (then only a status says so) or an installation is scheduled already. */
    void offer(const Ota::Release& release);

    /** Tells the user what becomes of a verified download. */
    void askWhen(const juce::File& installer, const juce::String& version);

    /** True while the download thread runs. */
    bool isDownloading() const { return isThreadRunning(); }

    /** The installation this flow has scheduled for the quit; each flow keeps its own. */
    Ota::PendingInstall& pendingInstall() noexcept { return pending; }
    /** The release whose installer this flow's download verified last: the shutdown takes the expected
        size and SHA-256 from it. Written by the download thread before it posts its outcome. */
    Ota::Release& pendingRelease() noexcept { return verifiedRelease; }
    /** Schedules the installer for the quit; creates the folder "previous" beside it. */
    void setPendingInstall(const juce::File& installer, bool relaunch);

    /** Which progress percentages get a status: one per 5 % step. */
    class Progress
    {
    public:
        /** True when the percentage starts another 5 % step than the last one reported. */
        bool step(int percent) noexcept;

    private:
        int last = -1;
    };

    /** Connection limits of the two fetches. */
    static constexpr int manifestTimeoutMs = 5000;
    static constexpr int downloadTimeoutMs = 15000;
    static constexpr int maxManifestBytes = 131072;

private:
    /** Downloads and verifies the release's file. Thread: download ("Tessaro update") */
    void run() override;

    juce::MessageBoxOptions dialogOptions(juce::MessageBoxIconType icon) const;
    bool remoteControlled() const;
    void status(const juce::String& text) const;
    void finished(const juce::String& error, const juce::File& ready, const juce::String& version);

    Hooks hooks;
    const Ota::Settings servers;
    /** The download's stream while it reads, so that stopping can break off a read that waits. */
    std::mutex streamLock;
    juce::WebInputStream* readingStream = nullptr;
    /** Written on the message thread before the download starts, read by it. */
    Ota::Release release;
    Ota::PendingInstall pending;
    Ota::Release verifiedRelease;

    JUCE_DECLARE_WEAK_REFERENCEABLE(OtaFlow)
    // Made on the message thread, so the download thread only ever copies it.
    juce::WeakReference<OtaFlow> self{this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OtaFlow)
};
