/*
 * Keeps one entry of callbacks per window key in a vector and forwards each request to the
 * matching entry. The lookups go through one linear search, and a missing entry or an empty
 * callback falls back to a neutral answer or to acting on the window itself. Owners therefore
 * enter their windows before a set is captured or recalled.
 */
#include "docks/WindowSetMembers.h"

void WindowSetMembers::add(WindowSetsController::SetWindow which, WindowSetMember member)
{
    // Replacing in place keeps the entry's position, and with it the order of the layout closes.
    for (auto& entry : members)
        if (entry.first == which)
        {
            entry.second = std::move(member);
            return;
        }
    members.emplace_back(which, std::move(member));
}

// The pointer leads into the vector: a later `add` may move the entries, so it must not be kept.
const WindowSetMember* WindowSetMembers::find(WindowSetsController::SetWindow which) const
{
    for (const auto& entry : members)
        if (entry.first == which)
            return &entry.second;
    return nullptr;
}

juce::Component* WindowSetMembers::window(WindowSetsController::SetWindow which) const
{
    const auto* member = find(which);
    return member != nullptr && member->window ? member->window() : nullptr;
}

void WindowSetMembers::open(WindowSetsController::SetWindow which) const
{
    if (const auto* member = find(which); member != nullptr && member->open)
        member->open();
}

void WindowSetMembers::place(WindowSetsController::SetWindow which, juce::Rectangle<int> bounds) const
{
    const auto* member = find(which);
    // Without a `place` callback the bounds go straight to the window, if it exists.
    if (member != nullptr && member->place)
        member->place(bounds);
    else if (auto* existing = window(which))
        existing->setBounds(bounds);
}

bool WindowSetMembers::shown(WindowSetsController::SetWindow which) const
{
    // The owner's answer wins, since a docked panel can be open without a visible window.
    if (const auto* member = find(which); member != nullptr && member->shown)
        return member->shown();
    const auto* existing = window(which);
    return existing != nullptr && existing->isVisible();
}

void WindowSetMembers::closeForLayout() const
{
    // A callback must not enter a new key during this loop, as a growing vector would invalidate
    // it.
    for (const auto& entry : members)
        if (entry.second.closeForLayout)
            entry.second.closeForLayout();
}

juce::var WindowSetMembers::viewState(WindowSetsController::SetWindow which) const
{
    const auto* member = find(which);
    return member != nullptr && member->viewState ? member->viewState() : juce::var();
}

void WindowSetMembers::applyViewState(WindowSetsController::SetWindow which, const juce::var& state) const
{
    if (const auto* member = find(which); member != nullptr && member->applyViewState)
        member->applyViewState(state);
}

bool WindowSetMembers::busy(WindowSetsController::SetWindow which) const
{
    const auto* member = find(which);
    // No entry or no callback counts as not busy.
    return member != nullptr && member->busy && member->busy();
}
