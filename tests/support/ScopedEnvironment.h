#pragma once

#include <cstdlib>
#include <string>

/** Sets an environment variable for its lifetime (or removes it, with a null value). */
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : name(name)
    {
        const char* previous = std::getenv(name);
        hadPrevious = previous != nullptr;
        if (hadPrevious)
            previousValue = previous;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    ~ScopedEnvironment()
    {
        if (hadPrevious)
            ::setenv(name.c_str(), previousValue.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::string name, previousValue;
    bool hadPrevious = false;
};
