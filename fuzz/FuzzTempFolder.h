#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

/** What a fuzz target's process keeps in the temporary folder: made when first asked for and removed,
    with all that is in it, when the process ends. Each target runs as one process per `make fuzz` and
    ctest run, so a name of the process's own keeps parallel runs apart, and nothing stays behind them;
    a target stopped by a crash or a limit leaves it, with the files of the input that stopped it.
    Held in a static, made before what uses it, so that it goes after that. */
class FuzzTempFolder
{
public:
    /** "tessaro-fuzz-<kind>-<process id>" in the temporary folder, made now. */
    explicit FuzzTempFolder(const juce::String& kind)
        : FuzzTempFolder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                             .getChildFile("tessaro-fuzz-" + kind + "-" + juce::String((int) ::getpid())),
                         true)
    {
    }

    /** A file or folder at a fixed path (one the seeds name), removed at the end in the same way; not
        made here. */
    static FuzzTempFolder at(const juce::File& path) { return FuzzTempFolder(path, false); }

    FuzzTempFolder(FuzzTempFolder&& other) noexcept : place(other.place), path(std::move(other.path))
    {
        other.path.clear();
    }
    FuzzTempFolder(const FuzzTempFolder&) = delete;
    FuzzTempFolder& operator=(const FuzzTempFolder&) = delete;

    ~FuzzTempFolder()
    {
        // The standard library's removal, not the framework's: it runs as the process ends, after the
        // framework's own statics may have gone.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }

    const juce::File& file() const noexcept { return place; }

private:
    FuzzTempFolder(const juce::File& where, bool make)
        : place(where), path(where.getFullPathName().toStdString())
    {
        if (make)
            place.createDirectory();
    }

    juce::File place;
    std::string path;
};
