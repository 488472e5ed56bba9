#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TESSARO_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TESSARO_SANITIZER_ALLOCATOR 1
#endif

/** Caps this process's address space a little above what it uses now, for its lifetime, so that any
    larger allocation fails the way it does on a machine out of memory. Under the address and thread
    sanitizers a failed operator new ends the process instead of throwing, so a test that relies on the
    cap skips itself when available() is false. */
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(size_t headroomBytes)
    {
        getrlimit(RLIMIT_AS, &saved);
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

    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &saved); }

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
    rlimit saved{};
};
