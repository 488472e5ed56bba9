/*
 * Copies the arguments and points a null-terminated array at the copies.
 */
#include "platform/linux/ArgumentVector.h"

ArgumentVector::ArgumentVector(const juce::StringArray& arguments)
{
    storage.reserve((size_t) arguments.size());
    for (const auto& a : arguments)
        storage.push_back(a.toStdString());
    // Taken once storage is full, since reallocation could invalidate these pointers.
    for (auto& s : storage)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
}
