// The tests' own JACK server.
#include <gtest/gtest.h>

#include "support/JackTestServer.h"

#include <sys/stat.h>

namespace
{
/** The inode of a file, or 0 when there is none. */
ino_t inodeOf(const juce::File& file)
{
    struct stat info = {};
    return ::stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

TEST(JackTestServer, JacksMetadataStoreOutlivesTheServer)
{
    // Guards the other test processes: a JACK client that opens the store while it is removed dies of
    // a bus error. The same files afterwards, not ones that another process made again.
    const auto store = juce::File("/dev/shm").getChildFile("jack_db-" + juce::String((int) ::getuid()));
    ino_t before[2] = {};
    {
        JackTestServer server;
        ASSERT_TRUE(server.waitUntilReady()) << "jackd did not start";
        before[0] = inodeOf(store.getChildFile("metadata.db"));
        before[1] = inodeOf(store.getChildFile("__db.001"));
        ASSERT_NE(before[0], 0u);
        ASSERT_NE(before[1], 0u);
    }
    EXPECT_EQ(inodeOf(store.getChildFile("metadata.db")), before[0]);
    EXPECT_EQ(inodeOf(store.getChildFile("__db.001")), before[1]);
}
