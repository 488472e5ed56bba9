#pragma once

#include <juce_graphics/juce_graphics.h>

#include <ostream>

namespace juce
{
/** So a failed check prints "Rectangle 10 20 300 40". */
template <typename T> void PrintTo(const Rectangle<T>& r, std::ostream* os)
{
    *os << "Rectangle " << r.getX() << " " << r.getY() << " " << r.getWidth() << " " << r.getHeight();
}
} // namespace juce
