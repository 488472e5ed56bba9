#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <vector>

namespace
{
/** The C library's argument to its thread-storage lookup: the module's id and an offset into its block. */
struct ThreadStorageIndex
{
    unsigned long module;
    unsigned long offset;
};
} // namespace

extern "C" void* __tls_get_addr(ThreadStorageIndex*);

// Guards against the address-sanitizer build's leak check crashing at the exit of a test that hosted the
// tests' plug-in, after the test itself passed. The plug-in's one byte of thread storage is made for this
// thread here, where the allocator hands out its worst place: the next small block 16 bytes past a page
// boundary, where the sanitizer runtime takes the block for one with an older C library's header in front
// of it and the exit's check reads the header's words as the bounds of the storage.
TEST(TestPluginThreadStorage, TheLeakCheckAtExitReadsThePluginsThreadStorageWhereverItLies)
{
    void* plugin = dlopen(TESSARO_TEST_VST3, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    size_t module = 0;
    ASSERT_EQ(dlinfo(plugin, RTLD_DI_TLS_MODID, &module), 0) << dlerror();
    ASSERT_NE(module, 0u) << "the plug-in keeps thread storage";

    // The allocator hands a thread one-byte blocks 32 bytes apart, upwards: take blocks until the next
    // one starts 16 bytes into a page.
    constexpr std::uintptr_t page = 4096, worst = 16, step = 32;
    std::vector<void*> taken;
    taken.reserve(page / step + 1);
    do
        taken.push_back(std::malloc(1));
    while ((reinterpret_cast<std::uintptr_t>(taken.back()) + step) % page != worst &&
           taken.size() < page / step + 1);
    ThreadStorageIndex index{module, 0};
    EXPECT_NE(__tls_get_addr(&index), nullptr);
    for (void* block : taken)
        std::free(block);
    dlclose(plugin);
}
