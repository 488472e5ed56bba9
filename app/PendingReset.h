#pragma once

#include "app/AppPaths.h"

/** The settings reset that the reset window requests for the next start: everything of the chosen
    items moves into a new dated backup folder beside the music folder, with "ResetLog.txt" there;
    settings keys leave the settings file but stay in its copy in the backup. Nothing is deleted except
    the first-run marker (so the defaults come back) and a settings file that is no readable XML.

    Thread: message (at start, before any settings are opened)
*/
namespace PendingReset
{
/** Item mask bits, as the reset window writes them. */
enum Item
{
    settings = 1,
    hardware = 2,
    keyCommands = 4,
    pluginScanner = 8,
    presets = 16,
    scenes = 32,
    samplePadKits = 64,
    recordings = 128
};

/** The name of the request file in the edition data folder. */
inline constexpr const char* requestFileName = "reset_request.txt";

struct Outcome
{
    /** The backup folder; empty when the mask requested nothing. */
    juce::File backup;
    /** The items of which something could not be moved (or the settings file not copied): they stay
        requested for the next start. */
    int failedItems = 0;
};

/** The whole reset for the mask, with the request time in milliseconds since 1970. */
Outcome perform(const AppPaths& paths, int mask, juce::int64 requestTime);

/** Copies the settings file into the backup and takes the chosen keys out of it; false when the copy
    failed (the file is then left as it was). */
bool resetSettingsFile(const juce::File& settingsFile, int mask, const juce::File& backup,
                       juce::StringArray& log);

/** Moves one file or folder to backup + relativeName; true when moved or when there was nothing. */
bool moveItem(const juce::File& source, const juce::File& backup, const juce::String& relativeName,
              juce::StringArray& log);

/** Finds the request file: when it is there, reads and deletes it, carries the reset out and writes a
    new request for the items that failed. */
void runRequested(const AppPaths& paths);
} // namespace PendingReset
