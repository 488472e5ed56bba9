/*
 * Checks which folder PrivateTempFolder::get() picks as the environment and the folders on disk
 * change. Each test builds throwaway folders with SharedTemp, points XDG_RUNTIME_DIR or TMPDIR at
 * them through EnvScope, and compares the answer with a path or with an empty juce::File for a
 * refusal. The folders are declared before the scopes that name them, so each variable is restored
 * before its folder is deleted.
 */
#include "platform/PrivateTempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
/** Sets or clears one environment variable for a test and restores it afterwards. */
class EnvScope
{
public:
    // A null `value` clears the variable. The old value is copied into a string because setenv may
    // invalidate the pointer getenv returned. `name` is kept as a bare pointer, so it must outlive
    // the scope.
    EnvScope(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        // An empty optional means the variable was not set before, which is different from set to
        // an empty string.
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

/** A fresh folder standing in for the shared temporary folder. */
struct SharedTemp
{
    SharedTemp()
    {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("sharedtmp-" + juce::Uuid().toString());
        root.createDirectory();
    }
    ~SharedTemp() { root.deleteRecursively(); }

    std::string path() const { return root.getFullPathName().toStdString(); }
    // The name get() is expected to use: for user id 1000 it is "tessaro-1000" inside this folder.
    fs::path ours() const { return fs::path(path()) / ("tessaro-" + std::to_string(::getuid())); }

    juce::File root;
};

// Reads the entry itself and does not follow a link, so a link's target cannot lend it the
// expected mode.
fs::perms modeOf(const fs::path& p)
{
    return fs::symlink_status(p).permissions() & fs::perms::mask;
}
} // namespace

TEST(PrivateTempFolder, UsesThePrivateRuntimeFolder)
{
    SharedTemp runtime;
    fs::permissions(runtime.path(), fs::perms::owner_all);
    EnvScope xdg("XDG_RUNTIME_DIR", runtime.path().c_str());

    EXPECT_EQ(PrivateTempFolder::get(), runtime.root);
}

TEST(PrivateTempFolder, MakesAnOwnerOnlyFolderWhenTheRuntimeFolderIsMissingOrShared)
{
    SharedTemp shared;
    SharedTemp openRuntime;
    fs::permissions(openRuntime.path(), fs::perms::all);
    EnvScope tmp("TMPDIR", shared.path().c_str());

    // `shared` outlives the loop, so the first round makes the folder and the later two must
    // accept it as it stands.
    for (const char* runtime : {(const char*) nullptr, "relative/dir", openRuntime.path().c_str()})
    {
        EnvScope xdg("XDG_RUNTIME_DIR", runtime);
        const auto folder = PrivateTempFolder::get();
        EXPECT_EQ(folder.getFullPathName().toStdString(), shared.ours().string());
        EXPECT_EQ(modeOf(shared.ours()), fs::perms::owner_all);
    }
}

TEST(PrivateTempFolder, RefusesAFolderOthersCanEnterOrALinkPlantedUnderItsName)
{
    EnvScope xdg("XDG_RUNTIME_DIR", nullptr);

    {
        // Guards against reusing a world-writable folder someone prepared under our name.
        SharedTemp shared;
        EnvScope tmp("TMPDIR", shared.path().c_str());
        fs::create_directory(shared.ours());
        fs::permissions(shared.ours(), fs::perms::all);
        EXPECT_EQ(PrivateTempFolder::get(), juce::File());
    }
    {
        // Guards against following a link to a folder chosen by someone else.
        SharedTemp shared;
        SharedTemp elsewhere;
        fs::permissions(elsewhere.path(), fs::perms::owner_all);
        EnvScope tmp("TMPDIR", shared.path().c_str());
        // The target is owner-only, so its mode would pass; only the link itself can be the reason
        // for the refusal.
        fs::create_directory_symlink(elsewhere.path(), shared.ours());
        EXPECT_EQ(PrivateTempFolder::get(), juce::File());
    }
}
