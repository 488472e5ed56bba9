/*
 * Decodes the messages of one MIDI port, either as clock or as time code, into atomics that other
 * threads can read. setPort picks the mode and clears the clock state, and handleMessage then
 * sends each message to the decoder of that mode. Clock ticks feed a ring of intervals whose
 * average gives the tempo, while time code gives a position in seconds with its arrival time. The
 * lock state rests on how long ago the last tick or quarter frame came, so it lapses by itself
 * when the port falls silent.
 */
#include "engine/MidiSyncReader.h"

namespace
{
constexpr juce::uint8 quarterFrameStatus = 0xF1;
constexpr juce::uint8 songPositionStatus = 0xF2;
constexpr juce::uint8 clockStatus = 0xF8;
constexpr juce::uint8 startStatus = 0xFA;
constexpr juce::uint8 continueStatus = 0xFB;
constexpr juce::uint8 stopStatus = 0xFC;

// Frame rates in the order of the time code's two rate bits.
constexpr double frameRates[4] = {24.0, 25.0, 29.97, 30.0};
} // namespace

void MidiSyncReader::setPort(const juce::String& clockPortSetting)
{
    const bool timecode = clockPortSetting.startsWith(timecodePrefix);
    // "mtc:Desk" gives "Desk"; a bare "mtc:" gives an empty name, which leaves the reader
    // disabled.
    const auto name =
        timecode ? clockPortSetting.substring((int) std::strlen(timecodePrefix)) : clockPortSetting;

    {
        const juce::SpinLock::ScopedLockType lock(portLock);
        portSetting = clockPortSetting;
        portName = name;
    }

    mtcMode.store(timecode);
    enabled.store(name.isNotEmpty());
    running.store(false);
    clockTicks.store(0);
    // Zero means nothing received yet, so the first tick from the new port is not measured against
    // the last one from the old.
    lastMessageMs.store(0.0);
    intervalsStale.store(true);
}

juce::String MidiSyncReader::getPortSetting() const
{
    // The returned copy is made before the lock is released.
    const juce::SpinLock::ScopedLockType lock(portLock);
    return portSetting;
}

juce::String MidiSyncReader::getPortName() const
{
    const juce::SpinLock::ScopedLockType lock(portLock);
    return portName;
}

void MidiSyncReader::handleMessage(const juce::MidiMessage& message, double arrivalMs)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    if (data == nullptr || size < 1)
        return;

    if (mtcMode.load())
        handleTimecode(data, size, arrivalMs);
    else
        handleClock(data, size, arrivalMs);
}

void MidiSyncReader::handleTimecode(const juce::uint8* data, int size, double arrivalMs)
{
    if (data[0] == quarterFrameStatus && size >= 2)
    {
        // The high three bits say which piece this is, the low four carry its value.
        const int b = data[1] & 0x7F;
        quarterFrames[(b >> 4) & 7] = b & 0x0F;
        lastMessageMs.store(arrivalMs);

        // Above 111 is piece 7, the last one, so the time is put together once per eight messages.
        if (b > 111)
        {
            const int frames = quarterFrames[1] * 16 + quarterFrames[0];
            const int seconds = quarterFrames[3] * 16 + quarterFrames[2];
            const int minutes = quarterFrames[5] * 16 + quarterFrames[4];
            // The last piece shares its nibble between hours and rate: 3 adds 16 hours and picks
            // 25 frames per second.
            const int hours = (quarterFrames[7] & 1) * 16 + quarterFrames[6];
            const double rate = frameRates[(quarterFrames[7] & 6) >> 1];
            // The eight quarter frames take two frames to arrive, so the decoded time is two frames old.
            mtcSeconds.store(hours * 3600.0 + minutes * 60.0 + seconds + (frames + 2) / rate);
            mtcStampMs.store(arrivalMs);
        }
        return;
    }

    // Full frame: F0 7F <device> 01 01 hr mn sc fr F7.
    if (data[0] == 0xF0 && size > 9 && data[1] == 0x7F && data[3] == 0x01 && data[4] == 0x01)
    {
        // The hour byte also holds the rate: 0x61 is hour 1 at 30 frames per second. The time
        // arrives whole, so no two frames are added, and lastMessageMs stays as it was: a full
        // frame moves the position without counting as reception.
        const int hr = data[5] & 0x7F;
        const double rate = frameRates[(hr >> 5) & 3];
        mtcSeconds.store((hr & 0x1F) * 3600.0 + (data[6] & 0x7F) * 60.0 + (data[7] & 0x7F) +
                         (data[8] & 0x7F) / rate);
        mtcStampMs.store(arrivalMs);
    }
}

void MidiSyncReader::handleClock(const juce::uint8* data, int size, double arrivalMs)
{
    switch (data[0])
    {
        case clockStatus:
        {
            const double last = lastMessageMs.load();
            if (last > 0.0)
            {
                const double interval = arrivalMs - last;
                // A gap outside the limits is left out of the tempo, but the next interval still
                // starts from this tick. Ticks are timed even while stopped, so the tempo can be
                // known before the start.
                if (interval > minTickIntervalMs && interval < maxTickIntervalMs)
                    storeInterval(interval);
            }
            lastMessageMs.store(arrivalMs);
            if (running.load())
                clockTicks.fetch_add(1);
            break;
        }
        case startStatus:
            clockTicks.store(0);
            running.store(true);
            break;
        case continueStatus:
            // Unlike start, this keeps the tick count, so playing resumes from the stop or from
            // the last song position.
            running.store(true);
            break;
        case stopStatus:
            running.store(false);
            break;
        case songPositionStatus:
            // The low seven bits come first, and each unit is six ticks: bytes 16 and 0 give 96
            // ticks, or four beats.
            if (size >= 3)
                clockTicks.store((int64_t) ((data[1] & 0x7F) + (data[2] & 0x7F) * 128) * 6);
            break;
        default:
            break;
    }
}

void MidiSyncReader::storeInterval(double intervalMs)
{
    // Resetting the counters is enough, because the sum below reads only the first intervalCount
    // entries.
    if (intervalsStale.exchange(false))
        intervalIndex = intervalCount = 0;

    intervals[intervalIndex] = intervalMs;
    intervalIndex = (intervalIndex + 1) % intervalRingSize;
    intervalCount = juce::jmin(intervalCount + 1, intervalRingSize);

    if (intervalCount > intervalsBeforeTempo)
    {
        double sum = 0.0;
        for (int i = 0; i < intervalCount; ++i)
            sum += intervals[i];
        // An average interval of 20 ms gives 60000 / (20 * 24) = 125 beats per minute.
        clockBpm.store((float) (60000.0 / (sum / intervalCount * ticksPerBeat)));
    }
}

bool MidiSyncReader::isReceiving(double nowMilliseconds) const noexcept
{
    const double last = lastMessageMs.load();
    if (!(last > 0.0))
        return false;

    const double limit = mtcMode.load() ? timecodeReceivingMs : clockReceivingMs;
    return nowMilliseconds - last < limit;
}

bool MidiSyncReader::isLocked(double nowMilliseconds) const noexcept
{
    // Time code has no start or stop message here, so its mode stands in for running.
    return enabled.load() && (mtcMode.load() || running.load()) && isReceiving(nowMilliseconds);
}

double MidiSyncReader::nowMs() noexcept
{
    return (double) juce::Time::getHighResolutionTicks() * 1000.0 /
           (double) juce::Time::getHighResolutionTicksPerSecond();
}
