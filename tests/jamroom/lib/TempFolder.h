#pragma once

#include <cstdlib>
#include <filesystem>

namespace veyratest
{

/** A fresh folder under /tmp, removed with everything in it at the end of the scope. */
struct TempFolder
{
    std::filesystem::path path;

    TempFolder()
    {
        char pattern[] = "/tmp/veyra-test-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }

    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

} // namespace veyratest
