#pragma once

#include <juce_core/juce_core.h>

/** Signed update documents: version texts, the manifest address, the signed envelope around a release
    and the checks a release must pass before anything is downloaded.

    Every function is pure; none shows anything or throws on bad input. Thread: any
*/
namespace Ota
{
/** The result of a manifest check. Callers decide on ok alone; the rest means something only then. */
struct Release
{
    bool ok = false;
    /** The running version is older than a minimum supported version of the release or the policy. */
    bool required = false;
    juce::String version;
    /** At most the first 600 characters of the release notes. */
    juce::String notes;
    juce::String fileName;
    juce::String url;
    /** 64 lower-case hexadecimal digits. */
    juce::String sha256;
    juce::int64 size = 0;
    /** The rejection reason when ok is false; empty when no document could be fetched at all. */
    juce::String error;
    /** A document came but no release key verifies it: whatever it says must not be acted on. */
    bool badSignature = false;
};

/** Where updates come from and which keys sign them. Each window's update checks hold their own, handed
    in by the program (the build's servers) or a test; an empty address is asked nothing.
    Thread: message (checks take copies) */
struct Settings
{
    /** Scheme and host of the update server, without a trailing slash. */
    juce::String updateServer;
    /** Ed25519 public keys, 64 hexadecimal digits each; a document is accepted when any verifies it. */
    juce::StringArray releaseKeys;
    /** Scheme and host of the maker's web site: the unsigned web manifest lies under it. */
    juce::String webSite;
    /** The page where users download the program by hand. */
    juce::String downloadPage;
};

/** The servers and release keys this build was made with. */
Settings hostedSettings();

/** The product and edition as one word. */
inline constexpr const char* app = "tessaro-nomi";
/** The running version, the same text the application reports. */
inline constexpr const char* runningVersion = TESSARO_VERSION;
/** The platform text of this build's update documents. */
juce::String platform();

/** Reads a version text: "v2.5.4" gives 2 5 4, "2.5" gives 2 5 0, "2.5.4f" gives 2 5 4 1. Every
    number lies in 0..1,000,000; the list has at least three entries. */
juce::Array<int> parseVersion(const juce::String& text);

/** -1 when a is older than b, 0 when they are the same version, 1 when a is newer. */
int compareVersions(const juce::String& a, const juce::String& b);

/** Three dot-separated runs of the digits 0-9, at most 20 characters in all. */
bool isPlainVersion(const juce::String& text);

/** The signed manifest of this app and platform on the update server of the settings. */
juce::String manifestUrl(const Settings& settings);

/** The address that a release of this version and file name must name on the given server. */
juce::String fileUrl(const juce::String& serverBase, const juce::String& appText,
                     const juce::String& platformText, const juce::String& version,
                     const juce::String& fileName);

/** The payload of a signed envelope, parsed as JSON, when any of the keys verifies its signature;
    otherwise an empty value. */
juce::var verifyEnvelope(const juce::var& envelope, const juce::StringArray& releaseKeys);

/** Checks a manifest text: signature, product, version and file. The file address must lie on
    serverBase, the update server the manifest came from. */
Release checkRelease(const juce::String& manifestText, const juce::String& running,
                     const juce::StringArray& releaseKeys, const juce::String& appText,
                     const juce::String& platformText, const juce::String& serverBase);
} // namespace Ota
