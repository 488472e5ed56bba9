/*
 * Hands each call to the wrapped stream and notes, from what each read returns, how many bytes
 * came and whether it fell short.
 */
#include "engine/EndTrackingInputStream.h"

EndTrackingInputStream::EndTrackingInputStream(std::unique_ptr<juce::InputStream> s) : source(std::move(s)) {}

juce::int64 EndTrackingInputStream::getTotalLength()
{
    return source->getTotalLength();
}

bool EndTrackingInputStream::isExhausted()
{
    return source->isExhausted();
}

juce::int64 EndTrackingInputStream::getPosition()
{
    return source->getPosition();
}

bool EndTrackingInputStream::setPosition(juce::int64 position)
{
    bytesSinceSeek = 0;
    return source->setPosition(position);
}

int EndTrackingInputStream::read(void* dest, int numBytes)
{
    const int got = source->read(dest, numBytes);
    if (got > 0)
        bytesSinceSeek += got;
    // A negative result counts as short too; a seek does not clear the flag.
    if (got < numBytes)
        hitEnd = true;
    return got;
}
