#pragma once

#include <juce_core/juce_core.h>

#include "app/Ota.h"

#include <functional>

/** The unsigned web manifest of the maker's web site: it can only tell that a newer version exists and
    point the user to the download page. Thread: message, except where said */
namespace UpdateCheck
{
/** What the web manifest says. */
struct Manifest
{
    /** A usable version was found. */
    bool ok = false;
    /** The version as written, trimmed; a leading "v" is kept. */
    juce::String version;
    /** At most 300 characters. */
    juce::String notes;
};

/** The web manifest's address: the web site of the update settings + "/vell/update". */
juce::String manifestUrl(const Ota::Settings& settings);

/** Reads a web manifest text; the entry of this system's platform wins over the top-level version.
    Thread: any */
Manifest readManifest(const juce::String& jsonText);

/** Fetches and reads the web manifest on a one-off thread; done(reached, manifest) runs later on the
    message thread. reached is false when no server answered at all; with no web site in the settings
    nothing is asked and nothing answered. */
void fetchAsync(const Ota::Settings& settings, std::function<void(bool, Manifest)> done);

/** Opens the download web page of the update settings in the default browser; none when they name none. */
void openDownloadPageInBrowser(const Ota::Settings& settings);
} // namespace UpdateCheck
