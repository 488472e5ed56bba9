#pragma once

#include <atomic>

#include <dlfcn.h>

/** The entry point of that name in the library after the test binary, the one a counting stand-in of the
    test's own hides, found on first use by any thread. */
template <typename Function> Function nextSymbol(std::atomic<Function>& cached, const char* name) noexcept
{
    auto function = cached.load(std::memory_order_acquire);
    if (function == nullptr)
    {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        cached.store(function, std::memory_order_release);
    }
    return function;
}
