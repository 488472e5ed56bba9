/*
 * Fetches a small JSON document over HTTP, reduces it to a version and notes, and hands the result
 * to a callback. fetchAsync() downloads on a background thread, parses there through
 * readManifest() and then posts the callback to the message thread. A server that answers with
 * something unusable still counts as reached, with a manifest whose ok is false.
 */
#include "app/UpdateCheck.h"

#include "app/HttpGet.h"
#include "app/Ota.h"
#include "engine/OutsideJson.h"

#include <juce_events/juce_events.h>

namespace UpdateCheck
{
namespace
{
constexpr int maxManifestBytes = 65536;
constexpr int maxNotes = 300;

// "v1.4.2" passes as "1.4.2"; "beta" fails on its letters and "..." for want of a digit.
bool isUsableVersion(const juce::String& trimmed)
{
    auto bare = trimmed;
    if (bare.startsWithChar('v') || bare.startsWithChar('V'))
        bare = bare.substring(1);
    return bare.isNotEmpty() && bare.length() <= 20 && bare.containsOnly("0123456789.Ff") &&
           bare.containsAnyOf("0123456789");
}
} // namespace

juce::String manifestUrl(const Ota::Settings& settings)
{
    return settings.webSite + "/vell/update";
}

Manifest readManifest(const juce::String& jsonText)
{
    Manifest m;
    const auto root = OutsideJson::parse(jsonText);
    if (!root.isObject())
        return m;

    auto node = root;
    if (const auto platforms = root.getProperty("platforms", {}); platforms.isObject())
    {
        // The key is the part of the platform name before the first dash. An empty platforms
        // object falls through to the top level.
        const auto ours = platforms.getProperty(Ota::platform().upToFirstOccurrenceOf("-", false, false), {});
        if (ours.isObject())
            node = ours;
        else if (platforms.getDynamicObject()->getProperties().size() > 0)
            return m; // it lists platforms, but not this one
    }

    auto version = node.getProperty("version", {}).toString();
    // Only a missing key falls back to the top level; one that is present but empty leaves the
    // manifest unusable.
    if (!node.hasProperty("version"))
        version = root.getProperty("version", {}).toString();
    version = version.trim();
    if (!isUsableVersion(version))
        return m;

    m.ok = true;
    m.version = version;
    m.notes = root.getProperty("notes", {}).toString().substring(0, maxNotes);
    return m;
}

void fetchAsync(const Ota::Settings& settings, std::function<void(bool, Manifest)> done)
{
    if (settings.webSite.isEmpty())
    {
        // Even without a request the callback is posted and not called from inside fetchAsync(),
        // so callers get the same order of events either way.
        juce::MessageManager::callAsync(
            [done = std::move(done)]
            {
                if (done)
                    done(false, {});
            });
        return;
    }
    juce::Thread::launch(
        [address = UpdateCheck::manifestUrl(settings), done = std::move(done)]() mutable
        {
            int status = 0;
            auto stream = HttpGet::open(address, 5000, status);
            // A stream without a status code counts as 200, so 0 is left to mean that there was no
            // answer.
            if (stream != nullptr && status == 0)
                status = 200;

            const bool reached = status != 0;
            Manifest m;
            if (stream != nullptr && status >= 200 && status <= 299)
            {
                if (const auto bytes = HttpGet::readUpTo(*stream, maxManifestBytes); bytes.getSize() > 0)
                    m = readManifest(bytes.toString());
            }
            juce::MessageManager::callAsync(
                [reached, m = std::move(m), done = std::move(done)]
                {
                    if (done)
                        done(reached, m);
                });
        });
}

void openDownloadPageInBrowser(const Ota::Settings& settings)
{
    if (settings.downloadPage.isNotEmpty())
        juce::URL(settings.downloadPage).launchInDefaultBrowser();
}
} // namespace UpdateCheck
