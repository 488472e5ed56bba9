/*
 * Builds a flat reading order of the visible components below a container and answers the default,
 * next, previous and full-list queries from it. The default and full-list queries walk the parent
 * they are given, while next and previous first look up the container that the current component
 * belongs to and then move one place in its list. No list is kept between calls, so each answer
 * reflects the visibility, bounds and focus order of that moment, at the cost of a new walk. A
 * null result means that there is nowhere to go.
 */
#include "app/A11yTreeTraverser.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace A11y
{
namespace
{
// Appends the descendants of parent depth first, each component directly before its own children,
// so a group is read before its contents. The parent itself is never added; step relies on this
// when current is its own container.
void collect(juce::Component& parent, std::vector<juce::Component*>& out)
{
    // Visibility is the only filter. The enabled state is deliberately not tested here, because
    // that is what keeps disabled controls in the order. A hidden child also takes its whole
    // subtree out of the list.
    std::vector<juce::Component*> shown;
    for (auto* child : parent.getChildren())
        if (child->isVisible())
            shown.push_back(child);
    // The sort key is compared field by field: explicit order, always-on-top first, then y, then
    // x. Positions are relative to the parent, which is enough because only siblings are compared
    // with each other.
    auto order = [](const juce::Component* c)
    {
        // JUCE returns 0 for a component without an explicit order. Mapping that to the largest
        // int puts such components after all numbered ones: order 2 at y = 300 comes before order
        // 0 at y = 10.
        const int explicitOrder = c->getExplicitFocusOrder();
        return std::make_tuple(explicitOrder > 0 ? explicitOrder : std::numeric_limits<int>::max(),
                               c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
    };
    // The sort is stable, so siblings with equal keys, such as two components at the same
    // position, keep their child order and the reading order does not change from call to call.
    std::stable_sort(shown.begin(), shown.end(),
                     [&order](const juce::Component* a, const juce::Component* b)
                     { return order(a) < order(b); });
    for (auto* c : shown)
    {
        out.push_back(c);
        // A nested focus container is listed as a single entry and its contents are left out,
        // since they form an order of their own. A container with three buttons therefore adds one
        // component here, not four.
        if (!c->isFocusContainer())
            collect(*c, out);
    }
}

// Finds the component whose list contains current. Without an enclosing focus container it falls
// back to the top-level component, so that windows that never declare a container can still be
// walked.
juce::Component* containerOf(juce::Component* current)
{
    if (current == nullptr)
        return nullptr;
    if (auto* container = current->findFocusContainer())
        return container;
    return current->getTopLevelComponent();
}

// Moves by places (+1 or -1 in this file) from current within its container's list. There is no
// wrap-around: stepping past either end gives null.
juce::Component* step(juce::Component* current, int by)
{
    auto* container = containerOf(current);
    if (container == nullptr)
        return nullptr;
    std::vector<juce::Component*> all;
    collect(*container, all);
    const auto found = std::find(all.begin(), all.end(), current);
    // This happens when current is itself the top-level component, or when it or one of its
    // ancestors inside the container is hidden. There is then no position to count from.
    if (found == all.end())
        return nullptr;
    // The index is signed so that stepping back from the first entry gives -1, which the range
    // check rejects; in size_t it would become a huge positive number.
    const auto index = (std::ptrdiff_t)(found - all.begin()) + by;
    return index >= 0 && index < (std::ptrdiff_t) all.size() ? all[(size_t) index] : nullptr;
}
} // namespace

// Takes the first entry of the full list, so the starting point always agrees with the order that
// next and previous follow. A null or empty parent gives null.
juce::Component* TreeTraverser::getDefaultComponent(juce::Component* parentComponent)
{
    const auto all = getAllComponents(parentComponent);
    return all.empty() ? nullptr : all.front();
}

juce::Component* TreeTraverser::getNextComponent(juce::Component* current)
{
    return step(current, 1);
}

juce::Component* TreeTraverser::getPreviousComponent(juce::Component* current)
{
    return step(current, -1);
}

// Unlike next and previous, this walks exactly the parent passed in, whether or not that is a
// focus container. A null parent gives an empty list.
std::vector<juce::Component*> TreeTraverser::getAllComponents(juce::Component* parentComponent)
{
    std::vector<juce::Component*> all;
    if (parentComponent != nullptr)
        collect(*parentComponent, all);
    return all;
}
} // namespace A11y
