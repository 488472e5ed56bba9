// Loaded into the tests' JACK servers (LD_PRELOAD). A server that ends removes JACK's shared metadata
// store from /dev/shm, and a JACK client of another test process that is opening the store at that
// moment dies of a bus error; test processes open JACK clients all the time, since the mixer looks for
// a server at each start. So the store, made once before the tests run, stays; every other removal
// goes through.
#include <cstring>
#include <dlfcn.h>

namespace
{
bool isMetadataStore(const char* path) noexcept
{
    static constexpr char store[] = "/dev/shm/jack_db-";
    return path != nullptr && std::strncmp(path, store, sizeof(store) - 1) == 0;
}

using RemoveFunction = int (*)(const char*);

int forward(const char* name, const char* path) noexcept
{
    auto* real = reinterpret_cast<RemoveFunction>(dlsym(RTLD_NEXT, name));
    return real != nullptr ? real(path) : -1;
}
} // namespace

extern "C" int remove(const char* path) noexcept
{
    return isMetadataStore(path) ? 0 : forward("remove", path);
}

extern "C" int unlink(const char* path) noexcept
{
    return isMetadataStore(path) ? 0 : forward("unlink", path);
}

extern "C" int rmdir(const char* path) noexcept
{
    return isMetadataStore(path) ? 0 : forward("rmdir", path);
}
