#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "strip/OutputPickerHolder.h"
#include "support/FocusedWindow.h"
#include "support/MessagePump.h"
#include "support/PeerMouse.h"

/** Shows the component as a window that holds the keyboard focus, as the mixer window does while a
    user works in it: a menu of a program in the background closes at once. Waits until the framework
    has seen the focus arrive, not only the display server. */
inline bool showFocusedWindow(juce::Component& window, juce::Rectangle<int> bounds)
{
    window.setBounds(bounds);
    // Unframed: the framework takes every move of a window's frame by the manager for the user dragging
    // it and closes the menus open then, and a loaded manager frames a new window late.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    window.setWantsKeyboardFocus(true);
    return focusWindow(window);
}

/** Delivers every message posted so far: whatever was posted before has run once this returns. */
inline void flushMessages()
{
    bool delivered = false;
    juce::MessageManager::callAsync([&] { delivered = true; });
    pumpMessagesUntil([&] { return delivered; }, 5000);
}

/** The rows of an open routing pop-up, found and used as a user finds and uses them. */
struct RoutingPopup
{
    using Item = OutputPickerHolder::Item;
    using Header = OutputPickerHolder::GroupHeader;

    explicit RoutingPopup(std::shared_ptr<OutputPickerHolder> shown) : picker(std::move(shown)) {}

    /** Waits until the pop-up shows rows. */
    bool shown() const
    {
        return picker != nullptr && pumpMessagesUntil([&] { return !picker->rowsOnScreen().empty(); }, 5000);
    }

    template <typename T> T* find(const std::function<bool(T&)>& match) const
    {
        for (auto* c : picker->rowsOnScreen())
            if (auto* r = dynamic_cast<T*>(c); r != nullptr && r->isShowing() && match(*r))
                return r;
        return nullptr;
    }

    Item* item(const juce::String& text) const
    {
        return find<Item>([&](Item& r) { return r.getTitle() == text; });
    }

    Item* itemWithId(int id) const
    {
        return find<Item>([&](Item& r) { return picker->rowAt(r.rowIndex()).id == id; });
    }

    Header* header(const juce::String& title) const
    {
        return find<Header>([&](Header& r) { return r.getTitle() == title; });
    }

    /** Opens a group's sub-menu from the keyboard and waits for a row of it (by id) to show. */
    bool openGroup(const juce::String& title, int rowId) const
    {
        auto* group = header(title);
        if (group == nullptr)
            return false;
        auto* peer = group->getTopLevelComponent()->getPeer();
        for (int i = 0; i < 12 && !group->isItemHighlighted(); ++i)
            peer->handleKeyPress(juce::KeyPress(juce::KeyPress::downKey));
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::rightKey));
        return pumpMessagesUntil([&] { return itemWithId(rowId) != nullptr; }, 5000);
    }

    /** A click of the mouse on the row, through its window. */
    static void click(juce::Component& row, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        PeerMouse mouse(row);
        const auto centre = row.getLocalBounds().getCentre().toFloat();
        mouse.move(row, centre);
        mouse.click(row, centre, mods);
    }

    /** Closes every pop-up and waits until nothing on screen holds the picker any more. */
    void close()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        std::weak_ptr<OutputPickerHolder> weak = picker;
        picker.reset();
        pumpMessagesUntil([&] { return weak.expired(); }, 5000);
    }

    std::shared_ptr<OutputPickerHolder> picker;
};
