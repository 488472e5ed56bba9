/*
 * Plays one loaded source, either a recorded take or a file stream, into stereo blocks at the
 * engine's rate. Loading swaps raw atomic pointers that render picks up at its next block, while
 * the shared pointers behind them keep the source alive and answer length and rate queries.
 * Control reaches render through atomics: a playing flag, a pending seek position and gain
 * targets. Render hands back the position and peaks the same way. Its read position, fade and
 * smoothed gains carry over from block to block.
 */
#include "engine/RetroPlayer.h"

#include "effects/framework/EffectLevels.h"
#include "engine/EngineRate.h"

#include <cmath>
#include <new>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

std::shared_ptr<PlayerStream> RetroPlayer::loadFile(const juce::String& path)
{
    std::shared_ptr<PlayerStream> fresh;
    try
    {
        // Only a failed allocation becomes nullptr; any other exception from the constructor
        // passes on to the caller.
        fresh = std::make_shared<PlayerStream>(path);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr; // what was loaded stays loaded
    }
    loadStream(fresh);
    return fresh;
}

void RetroPlayer::loadStream(std::shared_ptr<PlayerStream> newStream)
{
    replace(nullptr, std::move(newStream));
}

void RetroPlayer::loadTake(std::shared_ptr<const RetroRecorder::Take> newTake)
{
    replace(std::move(newTake), nullptr);
}

void RetroPlayer::unload()
{
    replace(nullptr, nullptr);
}

// At most one argument is non-null, and both are null for an unload. Playback stops and the
// positions reset before the pointers change, so a new source starts stopped at frame 0.
void RetroPlayer::replace(std::shared_ptr<const RetroRecorder::Take> newTake,
                          std::shared_ptr<PlayerStream> newStream)
{
    playing.store(false);
    targetPosition.store(-1);
    position.store(0);
    auto oldTake = std::move(take);
    auto oldStream = std::move(stream);
    take = std::move(newTake);
    stream = std::move(newStream);
    activeStream.store(stream.get(), std::memory_order_release);
    activeTake.store(take.get(), std::memory_order_release);
    // Retired only after both atomics point elsewhere, because a render block under way may still
    // be using the old raw pointers.
    keepAlive(std::move(oldTake), std::move(oldStream));
}

void RetroPlayer::keepAlive(std::shared_ptr<const RetroRecorder::Take> oldTake,
                            std::shared_ptr<PlayerStream> oldStream)
{
    if (oldTake != nullptr)
        retired.keep(std::move(oldTake));
    if (oldStream != nullptr)
    {
        oldStream->stopProducing();
        retired.keep(std::move(oldStream));
    }
}

juce::int64 RetroPlayer::loadedLength() const noexcept
{
    if (take != nullptr)
        return take->audio.getNumSamples();
    // A negative stream length counts as 0, which seek and lengthSeconds treat as nothing to play.
    if (stream != nullptr)
        return juce::jmax<juce::int64>(0, stream->length.load());
    return 0;
}

double RetroPlayer::loadedRate() const noexcept
{
    if (take != nullptr)
        return take->sampleRate;
    if (stream != nullptr)
        return stream->sampleRate.load();
    return 0.0;
}

double RetroPlayer::lengthSeconds() const
{
    const double rate = loadedRate();
    const juce::int64 len = loadedLength();
    return rate > 0.0 && len > 0 ? (double) len / rate : 0.0;
}

double RetroPlayer::positionSeconds() const
{
    const double rate = loadedRate();
    return rate > 0.0 ? (double) position.load() / rate : 0.0;
}

void RetroPlayer::play()
{
    if (activeTake.load() == nullptr && activeStream.load() == nullptr)
        return;
    const juce::int64 len = loadedLength();
    // Render parks at the last frame when it reaches the end, so play rewinds from there: with
    // 1000 frames, a position of 998 or 999 starts again at 0.
    if (len > 0 && position.load() >= len - 2)
        seek(0.0);
    playing.store(true);
}

void RetroPlayer::stop()
{
    playing.store(false);
}

void RetroPlayer::seek(double seconds)
{
    const juce::int64 len = loadedLength();
    const double rate = loadedRate();
    if (len <= 0 || !(rate > 0.0))
        return;
    // NaN would pass through jlimit, and converting it to an integer is undefined.
    if (std::isnan(seconds))
        seconds = 0.0;
    // Clamped to an existing frame: 3 seconds into 96000 frames at 48 kHz asks for 144000 and gets
    // 95999.
    const double wanted = juce::jlimit(0.0, (double) juce::jmax<juce::int64>(0, len - 1), rate * seconds);
    const auto pos = (juce::int64) wanted;
    // The target moves render's own read position at its next block; position is set as well so
    // that positionSeconds shows the new place at once.
    targetPosition.exchange(pos);
    position.exchange(pos);
}

// Returns true when the block is silence, so the caller can tell it from one with sound. A block
// of no samples returns false and touches nothing.
bool RetroPlayer::render(float* left, float* right, int numSamples, double engineSampleRate,
                         bool outputsClear) noexcept
{
    if (numSamples <= 0)
        return false;
    if (!outputsClear)
    {
        juce::FloatVectorOperations::clear(left, numSamples);
        juce::FloatVectorOperations::clear(right, numSamples);
    }
    bool wrote = false;

    const auto* t = activeTake.load(std::memory_order_acquire);
    auto* s = activeStream.load(std::memory_order_acquire);
    // A changed pointer means a new source: reading restarts at frame 0 and fades in from silence.
    if (t != renderTake || s != renderStream)
    {
        renderTake = t;
        renderStream = s;
        readPosition = 0.0;
        fade = 0.0f;
        // The next block publishes its position, whatever the last one was.
        publishedPosition = -1;
    }

    if (t != nullptr || s != nullptr)
    {
        // While replace runs, a block can see the old take together with the new stream; the
        // stream then wins here, for the rate and for the samples.
        const juce::int64 n =
            s != nullptr ? s->length.load(std::memory_order_acquire) : t->audio.getNumSamples();
        const double rate = s != nullptr ? s->sampleRate.load(std::memory_order_acquire) : t->sampleRate;

        // Loaded and stopped, the block runs this every time: it looks before it takes, so a block
        // with no seek waiting writes nothing shared with the message thread.
        const juce::int64 request =
            targetPosition.load(std::memory_order_relaxed) >= 0 ? targetPosition.exchange(-1) : -1;
        if (request >= 0 && n >= 1)
        {
            readPosition = (double) juce::jmin(n - 1, request);
            position.store((juce::int64) readPosition);
            publishedPosition = (juce::int64) readPosition;
        }

        // Interpolation needs a pair of frames, hence at least two. After a stop the block still
        // runs until the fade has reached zero, so the sound does not cut off abruptly.
        const bool running = playing.load() && n >= 2;
        if (running || fade > 0.0f)
        {
            wrote = true;
            // Source frames per output sample: a 44.1 kHz source in a 48 kHz engine advances
            // 0.91875 frames each.
            const double step = rate / EngineRate::orFallback(engineSampleRate);
            const float volume = volumeTarget.load(std::memory_order_relaxed);
            const float second = secondTarget.load(std::memory_order_relaxed);
            const float* takeLeft = t != nullptr ? t->audio.getReadPointer(0) : nullptr;
            const float* takeRight =
                t != nullptr ? t->audio.getReadPointer(juce::jmin(1, t->audio.getNumChannels() - 1))
                             : nullptr;

            for (int i = 0; i < numSamples; ++i)
            {
                // Frame q + 1 is read below, so the last frame can only be the second of a pair.
                if (readPosition >= (double) (n - 1))
                {
                    fade = 0.0f;
                    playing.store(false);
                    readPosition = (double) juce::jmax<juce::int64>(0, n - 1);
                    break;
                }
                const auto q = (juce::int64) readPosition;
                float l0 = 0.0f, r0 = 0.0f, l1 = 0.0f, r1 = 0.0f;
                bool found = true;
                if (s != nullptr)
                {
                    found = s->sampleAt(q, l0, r0) && s->sampleAt(q + 1, l1, r1);
                }
                else
                {
                    l0 = takeLeft[q];
                    r0 = takeRight[q];
                    l1 = takeLeft[q + 1];
                    r1 = takeRight[q + 1];
                }
                if (!found)
                {
                    // A running player keeps its place and tries the same frames again next block.
                    // A stopping one ends its fade here, or it would keep waiting for frames just
                    // to finish it.
                    if (!running)
                        fade = 0.0f;
                    break;
                }

                fade = running ? juce::jmin(1.0f, fade + 1.0f / fadeSamples)
                               : juce::jmax(0.0f, fade - 1.0f / fadeSamples);
                // Each sample closes a fixed share of the gap to the target, so a volume change
                // glides instead of stepping.
                volumeSmoothed += volumeSmoothing * (volume - volumeSmoothed);
                float g = fade * volumeSmoothed;
                if (s != nullptr)
                {
                    secondSmoothed += secondGainSmoothing * (second - secondSmoothed);
                    g *= secondSmoothed;
                }
                // At position 10.25 the output is three quarters of frame 10 and a quarter of
                // frame 11.
                const auto frac = (float) (readPosition - (double) q);
                left[i] = g * (l0 + (l1 - l0) * frac);
                right[i] = g * (r0 + (r1 - r0) * frac);
                readPosition += step;
                if (fade <= 0.0f && !running)
                    break;
            }
        }

        const auto published = (juce::int64) readPosition;
        if (published != publishedPosition)
        {
            position.store(published);
            publishedPosition = published;
        }
        // Stored even while stopped, so a seek made then reaches the stream too.
        if (s != nullptr)
            s->wantedPosition.store(published, std::memory_order_relaxed);
    }

    // Nothing written: the block is silence, and an idle player neither scans it nor stores again.
    if (!wrote)
    {
        if (peakLeft.load(std::memory_order_relaxed) != 0.0f)
            peakLeft.store(0.0f);
        if (peakRight.load(std::memory_order_relaxed) != 0.0f)
            peakRight.store(0.0f);
        return true;
    }
    peakLeft.store(blockPeak(left, numSamples));
    peakRight.store(blockPeak(right, numSamples));
    return false;
}
