#include "jamroom/client/VeyraAudioBridge.h"

VeyraAudioBridge::VeyraAudioBridge() noexcept
{
    reset();
}

VeyraAudioBridge& VeyraAudioBridge::get()
{
    static VeyraAudioBridge bridge;
    return bridge;
}

void VeyraAudioBridge::reset() noexcept
{
    push.store(nullptr);
    pull.store(nullptr);
    client.store(nullptr);
    privateRoom.store(false);
    for (auto& g : gains)
        g.store(1.0f);
    for (auto& p : peaks)
        p.store(0.0f);
    sendPeak.store(0.0f);
}

void VeyraAudioBridge::attach(VeyraClient* newClient, PushFunction newPush, PullFunction newPull) noexcept
{
    push.exchange(nullptr);
    pull.exchange(nullptr);
    client.exchange(newClient);
    push.exchange(newPush);
    pull.exchange(newPull);
}
