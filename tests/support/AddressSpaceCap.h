#pragma once

#include <sys/resource.h>

#include <cstddef>
#include <fstream>
#include <string>

/** Caps this process's address space a little above what it uses now, for its lifetime, so that any
    larger allocation fails the way it does on a machine out of memory. */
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

    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit saved{};
};
