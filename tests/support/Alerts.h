#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/MessagePump.h"

/** Finding and answering the alert boxes that the program shows asynchronously. */
#include <vector>

namespace Alerts
{
inline juce::AlertWindow* top()
{
    auto* manager = juce::ModalComponentManager::getInstance();
    for (int i = manager->getNumModalComponents(); --i >= 0;)
        if (auto* alert = dynamic_cast<juce::AlertWindow*>(manager->getModalComponent(i)))
            return alert;
    return nullptr;
}

inline int count()
{
    int n = 0;
    auto* manager = juce::ModalComponentManager::getInstance();
    for (int i = 0; i < manager->getNumModalComponents(); ++i)
        n += dynamic_cast<juce::AlertWindow*>(manager->getModalComponent(i)) != nullptr ? 1 : 0;
    return n;
}

/** Waits (pumping messages) until the number of open alerts reaches n, at most the limit. */
inline bool waitForCount(int n, int limitMs = 15000)
{
    return pumpMessagesUntil([n] { return count() >= n; }, limitMs);
}

/** Waits (pumping messages) until the alert on top is named so (its title, unless named otherwise) and
    gives it; null when none came within the limit. An import's progress box comes and goes before it. */
inline juce::AlertWindow* waitForNamed(const juce::String& name, int limitMs = 15000)
{
    juce::AlertWindow* found = nullptr;
    pumpMessagesUntil(
        [&]
        {
            found = top();
            return found != nullptr && found->getName() == name;
        },
        limitMs);
    return found != nullptr && found->getName() == name ? found : nullptr;
}

/** The alert's message text. */
inline juce::String message(const juce::AlertWindow& alert)
{
    return alert.getDescription();
}

inline juce::StringArray buttons(juce::AlertWindow& alert)
{
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child))
            texts.add(b->getButtonText());
    return texts;
}

/** Clicks the alert's button of that text and waits for the alert to close; false when there is no
    such button. */
inline bool press(juce::AlertWindow& alert, const juce::String& text)
{
    for (auto* child : alert.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child); b != nullptr && b->getButtonText() == text)
        {
            juce::Component::SafePointer<juce::AlertWindow> safe(&alert);
            b->triggerClick();
            return pumpMessagesUntil([&] { return safe == nullptr || !safe->isCurrentlyModal(); }, 5000);
        }
    return false;
}

/** Closes every open alert with result 0. */
inline void closeAll()
{
    // An alert that left its modal state is deleted later by the modal manager: waiting for the
    // deletion itself keeps a window from outliving the test (and the framework's timer thread).
    std::vector<juce::Component::SafePointer<juce::Component>> closing;
    while (auto* alert = top())
    {
        closing.emplace_back(alert);
        alert->exitModalState(0);
    }
    pumpMessagesUntil(
        [&closing]
        {
            for (auto& alert : closing)
                if (alert != nullptr)
                    return false;
            return true;
        },
        2000);
}
} // namespace Alerts
