#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** A program's arguments as the system's exec and spawn calls take them: a null-ended list of C strings,
    made whole in this process, so a child made by a fork needs nothing allocated for it before its exec.
    Thread: any (one object per thread). */
class ArgumentVector
{
public:
    explicit ArgumentVector(const juce::StringArray& arguments);

    /** The program, the first argument; empty when there is none. */
    const char* program() const noexcept { return storage.empty() ? "" : storage.front().c_str(); }
    char* const* get() noexcept { return pointers.data(); }

    // The pointers point into this object's own strings.
    ArgumentVector(const ArgumentVector&) = delete;
    ArgumentVector& operator=(const ArgumentVector&) = delete;

private:
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};
