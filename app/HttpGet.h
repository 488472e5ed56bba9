#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Plain GET requests of the update checks, through the framework's URL streams. Thread: any */
namespace HttpGet
{
/** Opens the address with at most 3 redirects, no extra headers; status gets the HTTP status code (0
    when unknown). Null when no connection was made. */
std::unique_ptr<juce::InputStream> open(const juce::String& address, int connectionTimeoutMs, int& status);

/** Reads at most maxBytes, fewer when the stream announces a smaller length. */
juce::MemoryBlock readUpTo(juce::InputStream& stream, int maxBytes);
} // namespace HttpGet
