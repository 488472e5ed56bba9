/*
 * Builds the payload as nested juce::var objects; the file entry's URL comes from Ota::fileUrl()
 * with the same platform, version and file name that the payload states, so the two agree.
 */
#pragma once

#include "app/Ota.h"

/** A release payload of update documents that passes every check for a file on the server. */
inline juce::var releasePayload(const juce::String& server, const juce::String& version,
                                const juce::String& fileName, const juce::String& sha256, juce::int64 size,
                                const juce::String& platform = "linux-x86_64")
{
    auto* file = new juce::DynamicObject();
    file->setProperty("name", fileName);
    file->setProperty("url", Ota::fileUrl(server, "tessaro-nomi", platform, version, fileName));
    file->setProperty("sha256", sha256);
    file->setProperty("size", size);
    auto* payload = new juce::DynamicObject();
    payload->setProperty("product", "orlan-release");
    payload->setProperty("app", "tessaro-nomi");
    payload->setProperty("platform", platform);
    payload->setProperty("version", version);
    /* The juce::var takes a counted reference to the raw DynamicObject, so the payload owns the
       file entry from here on. */
    payload->setProperty("file", juce::var(file));
    return juce::var(payload);
}
