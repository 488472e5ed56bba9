#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/PeerAudioLink.h"

/** A jam room of the test's own, attached to an engine's audio bridge while it lives: each peer
    slot with an amplitude above 0 delivers a tone (the right side at half the level, the phase counted
    from the slot's first pull), and every frame the engine pushes is kept. Nothing allocates in the
    pull and push functions, so the room can take part in allocation tests. */
class TestJamRoom
{
public:
    static constexpr double toneHz = 750.0;

    explicit TestJamRoom(PeerAudioLink& into, int pushCapacity = 1 << 20)
        : bridge(into), pushedLeft((size_t) pushCapacity), pushedRight((size_t) pushCapacity)
    {
        bridge.reset();
        attach();
    }

    ~TestJamRoom() { bridge.reset(); }

    void attach() { bridge.attach(this, &push, &pull); }
    void detach() { bridge.attach(nullptr, nullptr, nullptr); }

    /** The tone a slot delivered at its frame k (left side). */
    double toneAt(int slot, long frame, double rate) const
    {
        return amplitude[(size_t) slot] * std::sin(2.0 * std::numbers::pi * toneHz * (double) frame / rate);
    }

    PeerAudioLink& bridge;
    std::array<float, PeerAudioLink::numSlots> amplitude{};
    std::array<long, PeerAudioLink::numSlots> framesPulled{};
    std::vector<float> pushedLeft, pushedRight;
    int pushedFrames = 0;
    int pushCalls = 0;
    double pushRate = 0.0;

private:
    static bool pull(void* user, int slot, float* interleaved, int frames, double rate)
    {
        auto& room = *static_cast<TestJamRoom*>(user);
        if (slot < 0 || slot >= PeerAudioLink::numSlots || !(room.amplitude[(size_t) slot] > 0.0f))
            return false;
        auto& start = room.framesPulled[(size_t) slot];
        for (int i = 0; i < frames; ++i)
        {
            const auto v = (float) room.toneAt(slot, start + i, rate);
            interleaved[2 * i] = v;
            interleaved[2 * i + 1] = 0.5f * v;
        }
        start += frames;
        return true;
    }

    static int push(void* user, const float* interleaved, int frames, double rate)
    {
        auto& room = *static_cast<TestJamRoom*>(user);
        ++room.pushCalls;
        room.pushRate = rate;
        for (int i = 0; i < frames && room.pushedFrames < (int) room.pushedLeft.size(); ++i)
        {
            room.pushedLeft[(size_t) room.pushedFrames] = interleaved[2 * i];
            room.pushedRight[(size_t) room.pushedFrames] = interleaved[2 * i + 1];
            ++room.pushedFrames;
        }
        return 0;
    }
};
