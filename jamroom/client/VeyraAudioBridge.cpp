/*
 * Lets the message thread change the client while audio blocks run: a hold raises the user count
 * and then reads the pointer, whereas attaching stores the new pointer and then waits for that
 * count to reach zero.
 */
#include "jamroom/client/VeyraAudioBridge.h"

#include <thread>

VeyraAudioBridge::VeyraAudioBridge() noexcept
{
    for (auto& g : gains)
        g.store(1.0f);
    for (auto& p : peaks)
        p.store(0.0f);
}

void VeyraAudioBridge::reset()
{
    attach(nullptr, nullptr, nullptr);
    privateRoom.store(false);
    for (auto& g : gains)
        g.store(1.0f);
    for (auto& p : peaks)
        p.store(0.0f);
    sendPeak.store(0.0f);
}

VeyraAudioBridge::Use::Use(VeyraAudioBridge& bridge) noexcept : owner(bridge)
{
    // The hold is counted before the binding is read: a detach that swapped the binding afterwards
    // then sees the hold and waits for it.
    owner.users.fetch_add(1, std::memory_order_seq_cst);
    held = owner.binding.load(std::memory_order_seq_cst);
}

VeyraAudioBridge::Use::~Use()
{
    owner.users.fetch_sub(1, std::memory_order_seq_cst);
}

void VeyraAudioBridge::waitForUsers() const noexcept
{
    while (users.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

void VeyraAudioBridge::attach(VeyraClient* newClient, PushFunction newPush, PullFunction newPull)
{
    std::unique_ptr<Binding> fresh;
    if (newClient != nullptr || newPush != nullptr || newPull != nullptr)
        fresh = std::make_unique<Binding>(Binding{newClient, newPush, newPull});
    binding.store(fresh.get(), std::memory_order_seq_cst);
    waitForUsers();
    // The previous record stays owned until this move, so a hold that read the old pointer before
    // the swap still points at live memory; moving before the wait would free it under that hold.
    owned = std::move(fresh);
}
