#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSARO_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSARO_SANITIZER_ALLOCATOR 1
#endif

/** Caps this process's address space a little above what it uses now, for its lifetime, so that any
    larger allocation fails the way it does on a machine out of memory. Memory that earlier work freed
    stays mapped inside the allocator, below the cap, and a large block could still be carved from it;
    so the cap first takes every free block of the headroom's size or more for itself, and gives them
    back when it ends. Under it, an allocation from this thread of more than twice the headroom fails.
    Under the address and thread sanitizers a failed operator new ends the process instead of throwing,
    so a test that relies on the cap skips itself when available() is false. */
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(size_t headroomBytes)
    {
        getrlimit(RLIMIT_AS, &saved);
        held.reserve(maxHeld);
        capAbove(headroomBytes);
        // Largest first, so that each free block is taken whole where it can be.
        for (size_t size = (size_t) 1 << 40; size >= headroomBytes && size > 0; size /= 2)
            while (held.size() < maxHeld)
            {
                void* block = std::malloc(size);
                if (block == nullptr)
                    break;
                held.push_back(block);
            }
        // Blocks the allocator had to map anew used up headroom; give it back.
        capAbove(headroomBytes);
    }

    ~AddressSpaceCap()
    {
        setrlimit(RLIMIT_AS, &saved);
        for (void* block : held)
            std::free(block);
    }

    static constexpr bool available() noexcept
    {
#ifdef TESSARO_SANITIZER_ALLOCATOR
        return false;
#else
        return true;
#endif
    }

    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    static constexpr size_t maxHeld = 4096;

    void capAbove(size_t headroomBytes)
    {
        std::ifstream status("/proc/self/status");
        std::string key;
        size_t kb = 0;
        while (status >> key)
            if (key == "VmSize:" && status >> kb)
                break;
        rlimit tight = saved;
        tight.rlim_cur = (rlim_t) (kb * 1024 + headroomBytes);
        setrlimit(RLIMIT_AS, &tight);
    }

    rlimit saved{};
    std::vector<void*> held;
};
