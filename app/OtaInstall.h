#pragma once

#include "app/Ota.h"

/** The files of a software update and the record of what the application does with a verified
    download when it quits; the update flow keeps that record (`OtaFlow::pendingInstall`).

    On this system the update flow never records an installation: the verified download is only kept
    in the updates folder, and nothing downloaded is run at quit.
*/
namespace Ota
{
/** The installation that the application's shutdown starts. Thread: message */
struct PendingInstall
{
    /** The verified installer. */
    juce::File installer;
    /** The installer is to start the program again when done. */
    bool relaunch = false;
    /** An installer waits for the quit. */
    bool installAtQuit = false;
};

/** "Tessaro/Updates/Nomi" in the user's application data folder ($XDG_CONFIG_HOME, else ~/.config).
    Thread: any */
juce::File updatesFolder();

/** True when the path names a regular file (not a link to one) of exactly the expected size whose
    SHA-256 equals the expected digest, in either case. Thread: any */
bool installerMatches(const juce::File& file, juce::int64 expectedSize, const juce::String& expectedSha256);
} // namespace Ota
