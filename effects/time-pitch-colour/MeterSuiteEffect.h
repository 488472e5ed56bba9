#pragma once

#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/MeterSuiteRegistry.h"

#include <atomic>
#include <functional>
#include <vector>

/** What every Meter Suite publishes for the meter views: loudness, true peak, levels, correlation, a
    ten-minute short-term history and raw stereo samples for a goniometer. Views know a Meter Suite by
    this interface alone (after a dynamic_cast from InsertEffect).

    The audio thread writes every reading once per call or per 100 ms block as a relaxed atomic; views
    read them at any time without locks, and may see a ring one write ahead or behind.
*/
class MeterSuiteEffect : public InsertEffect
{
public:
    static constexpr int scopeLength = 2048;
    static constexpr int shortTermHistoryLength = 600;
    static constexpr int readerSlots = 2;

    /** A reader's falling level, hold and maximum per channel (dB) with the hold counters (ticks). */
    struct PeakLevels
    {
        float level[2] = {-100.0f, -100.0f};
        float hold[2] = {-100.0f, -100.0f};
        float max[2] = {-100.0f, -100.0f};
        int counter[2] = {0, 0};
    };

    MeterSuiteEffect();
    ~MeterSuiteEffect() override;

    /** Lists the suite in the registry of the engine it now plays in, leaving the one it was listed in;
        null: none. Thread: the one that places it (message in the program). */
    void listIn(MeterSuiteRegistry* registry);
    /** The registry it is listed in; null while none. Thread: any. */
    MeterSuiteRegistry* registry() const noexcept { return listedIn.load(std::memory_order_acquire); }
    /** Told by the editor when its "Pin to sidebar" toggle is switched on: the mixer window, which the
        editor finds above it through its window's registry (its sidebar shows the pinned suite).
        Thread: message. */
    class PinListener
    {
    public:
        virtual ~PinListener() = default;
        virtual void meterSuitePinned() = 0;
    };

    /** Copies the newest count samples of both scope rings, oldest first; false while the rings are not
        allocated. Thread: any. */
    static bool readScope(const MeterSuiteEffect& suite, float* left, float* right, int count);
    /** Takes one reader slot's sample peaks (exchanging them with 0) into the record: the level falls by
        20 dB per second, the hold lasts 1.5 s and then falls, the maximum stays. Thread: message. */
    static void takePeaksDb(PeakLevels& levels, MeterSuiteEffect& suite, float secondsPerTick, int slot);

    std::atomic<float> rmsDb[2];
    /** Linear sample-peak holds per reader slot (0 editor, 1 compact meter) and channel. */
    std::atomic<float> peakHold[readerSlots][2];
    std::atomic<float> correlation{0.0f};
    std::atomic<float> shortTermLufs{-100.0f};
    std::atomic<float> integratedLufs{-100.0f};
    std::atomic<float> truePeakMaxDb{-100.0f};
    /** One short-term loudness per second; the next goes to historyCount mod 600. */
    std::atomic<float> shortTermHistory[shortTermHistoryLength];
    std::atomic<unsigned int> historyCount{0};
    std::atomic<float> loudnessRange{0.0f};
    std::atomic<float> psr{0.0f};
    std::atomic<float> crestDb{0.0f};
    /** Set to 1 by a view to restart integrated loudness, range and true-peak maximum. */
    std::atomic<int> resetRequest{0};
    /** Raw samples for the stereo field; empty until prepare. Accessed through atomic references. */
    std::vector<float> scopeLeft, scopeRight;
    std::atomic<int> scopeWrite{0};

private:
    friend class MeterSuiteRegistry;
    std::atomic<MeterSuiteRegistry*> listedIn{nullptr};

    // A menu left open over a suite finds out whether the suite is still there.
    JUCE_DECLARE_WEAK_REFERENCEABLE(MeterSuiteEffect)
};
