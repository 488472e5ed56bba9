#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <vector>

/** How a control reaches what the window it belongs to offers (the mixer's undo, learn, the stored FX
    Chain layout ...) without a process-wide hook: the first component above it that answers the service,
    itself or through the registry it holds. A window opened from another window's content (an effect
    window from a strip, the pads' window from the mixer) says where it came from, and the search goes on
    there.
    Thread: message
*/
namespace WindowServices
{
/** Implemented by a top-level window that was opened from a control of another window. */
class Opener
{
public:
    virtual ~Opener() = default;
    /** The component the window was opened from; null when it is gone or there is none. */
    virtual juce::Component* openedFrom() const = 0;
};

/** Implemented by a window whose controls ask before they open a file chooser (remote help may forbid
    one while a helper controls the program). */
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    /** True when a file dialog may open now. */
    virtual bool mayOpenFileDialog() = 0;
};

/** The services that their owners offer the controls of a session's windows, one owner for each service:
    the owner answers itself, so the window the controls sit in passes no call on. An owner's offer stands
    while its `Offers` lives. */
class Registry
{
public:
    /** The owner that answers for Service now; null when none offers it. */
    template <typename Service> Service* get() const
    {
        const auto found = owners.find(std::type_index(typeid(Service)));
        return found != owners.end() ? static_cast<Service*>(found->second) : nullptr;
    }
    /** The owner answers for Service from now on, in place of any before it. */
    template <typename Service> void offer(Service& owner)
    {
        owners[std::type_index(typeid(Service))] = &owner;
    }
    /** Takes the owner's offer back; an offer another owner made since stays. */
    template <typename Service> void withdraw(Service& owner)
    {
        const auto found = owners.find(std::type_index(typeid(Service)));
        if (found != owners.end() && found->second == static_cast<void*>(&owner))
            owners.erase(found);
    }

private:
    // Each entry holds a Service* under Service's type, so `get` turns it back into that type alone.
    std::map<std::type_index, void*> owners;
};

/** Implemented by a window whose controls find their services in a registry rather than in the window
    itself (the main window: its session's). */
class RegistryHolder
{
public:
    virtual ~RegistryHolder() = default;
    virtual Registry& windowServices() = 0;
};

/** A group of owners' offers in one registry, each taken back when the group goes: made after the owners,
    it goes before them, so no control reaches an owner that went. */
class Offers
{
public:
    explicit Offers(Registry& into) : registry(into) {}
    ~Offers()
    {
        for (auto& withdraw : withdrawals)
            withdraw();
    }

    template <typename Service> Offers& add(Service& owner)
    {
        registry.offer<Service>(owner);
        withdrawals.push_back([this, &owner] { registry.withdraw<Service>(owner); });
        return *this;
    }

private:
    Registry& registry;
    std::vector<std::function<void()>> withdrawals;

    JUCE_DECLARE_NON_COPYABLE(Offers)
};

/** What the component answers for Service: itself when it implements it, else the owner the registry it
    holds names; null when neither answers. */
template <typename Service> Service* answerOf(juce::Component& c)
{
    if (auto* service = dynamic_cast<Service*>(&c))
        return service;
    if (auto* holder = dynamic_cast<RegistryHolder*>(&c))
        return holder->windowServices().template get<Service>();
    return nullptr;
}

/** The nearest answer for Service: the component itself, its parents, then past each opener to the
    component it was opened from. Null when none is found. */
template <typename Service> Service* find(juce::Component& from)
{
    // An opener chain that comes round to itself must not hang the search.
    constexpr int maxSteps = 256;
    juce::Component* c = &from;
    for (int steps = 0; c != nullptr && steps < maxSteps; ++steps)
    {
        if (auto* service = answerOf<Service>(*c))
            return service;
        if (auto* parent = c->getParentComponent())
            c = parent;
        else if (auto* opener = dynamic_cast<Opener*>(c))
            c = opener->openedFrom();
        else
            c = nullptr;
    }
    return nullptr;
}
} // namespace WindowServices
