/*
 * Publishes a binding of user pointer and push and pull functions through an atomic pointer. A Use
 * counts itself in and then loads the binding; attach swaps the pointer, waits until the count is
 * zero and only then frees the old binding.
 */
#include "engine/PeerAudioLink.h"

#include <thread>

PeerAudioLink::PeerAudioLink() noexcept
{
    for (auto& g : gains)
        g.store(1.0f);
    for (auto& p : peaks)
        p.store(0.0f);
}

void PeerAudioLink::reset()
{
    attach(nullptr, nullptr, nullptr);
    privateRoom.store(false);
    for (auto& g : gains)
        g.store(1.0f);
    for (auto& p : peaks)
        p.store(0.0f);
    sendPeak.store(0.0f);
}

PeerAudioLink::Use::Use(PeerAudioLink& bridge) noexcept : owner(bridge)
{
    // The hold is counted before the binding is read: a detach that swapped the binding afterwards
    // then sees the hold and waits for it.
    owner.users.fetch_add(1, std::memory_order_seq_cst);
    held = owner.binding.load(std::memory_order_seq_cst);
}

PeerAudioLink::Use::~Use()
{
    owner.users.fetch_sub(1, std::memory_order_seq_cst);
}

void PeerAudioLink::waitForUsers() const noexcept
{
    while (users.load(std::memory_order_seq_cst) != 0)
        std::this_thread::yield();
}

// The calling thread must not hold a Use itself, or the wait would never end. Three nulls detach.
void PeerAudioLink::attach(void* newUser, PushFunction newPush, PullFunction newPull)
{
    std::unique_ptr<Binding> fresh;
    if (newUser != nullptr || newPush != nullptr || newPull != nullptr)
        fresh = std::make_unique<Binding>(Binding{newUser, newPush, newPull});
    // Sequential consistency matters: with weaker ordering, attach could see no users while a new
    // Use still loads the old pointer.
    binding.store(fresh.get(), std::memory_order_seq_cst);
    waitForUsers();
    owned = std::move(fresh);
}
