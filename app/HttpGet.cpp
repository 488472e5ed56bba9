/*
 * Opens a GET stream for an address and reads a bounded number of bytes from it; callers check the
 * stream and status in between.
 */
#include "app/HttpGet.h"

namespace HttpGet
{
std::unique_ptr<juce::InputStream> open(const juce::String& address, int connectionTimeoutMs, int& status)
{
    return juce::URL(address).createInputStream(
        juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
            .withConnectionTimeoutMs(connectionTimeoutMs)
            .withNumRedirectsToFollow(3)
            .withStatusCode(&status));
}

juce::MemoryBlock readUpTo(juce::InputStream& stream, int maxBytes)
{
    // With a cap of 1000, an announced length of 400 reads at most 400; an unknown length,
    // reported as negative, leaves 1000.
    auto limit = (juce::int64) maxBytes;
    if (const auto announced = stream.getTotalLength(); announced >= 0)
        limit = juce::jmin(limit, announced);
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock(bytes, (juce::pointer_sized_int) limit);
    return bytes;
}
} // namespace HttpGet
