#pragma once

#include "jamroom/client/ui/VeyraPanel.h"

#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <vector>

// Finding and working the jam-room panel's controls as a user does.
namespace PanelDriving
{

template <typename T> std::vector<T*> all(juce::Component& root)
{
    std::vector<T*> found;
    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*>(child))
            found.push_back(t);
        auto more = all<T>(*child);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

inline juce::TextButton* button(juce::Component& root, const juce::String& text, int index = 0)
{
    for (auto* b : all<juce::TextButton>(root))
        if (b->getButtonText() == text && index-- == 0)
            return b;
    return nullptr;
}

/** A click as a user makes it: the button's handler runs from the message loop. */
inline void click(juce::Button* b)
{
    ASSERT_NE(b, nullptr);
    b->triggerClick();
    EXPECT_TRUE(pumpPostedMessages());
}

inline juce::String lines(const juce::StringArray& calls)
{
    return calls.joinIntoString("\n");
}

inline VeyraUi::Card* card(VeyraUi::Panel& panel, int index)
{
    return static_cast<VeyraUi::Card*>(panel.cards[index]);
}

inline void settle(VeyraUi::Panel& panel)
{
    panel.handleUpdateNowIfNeeded();
}

/** Picks the menu item with this text (searching submenus); false when it is not there or disabled. */
inline bool pick(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        auto& item = it.getItem();
        if (item.text == text && item.isEnabled && item.action)
        {
            item.action();
            return true;
        }
    }
    return false;
}

inline juce::StringArray itemTexts(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (!it.getItem().isSeparator)
            texts.add(it.getItem().text);
    return texts;
}

/** The card of the current build with this title, or null. */
inline VeyraUi::Card* cardTitled(VeyraUi::Panel& panel, const juce::String& title)
{
    for (auto* c : panel.cards)
        if (auto* card = static_cast<VeyraUi::Card*>(c); card->title == title)
            return card;
    return nullptr;
}

/** The names of the person lines, top to bottom. */
inline juce::StringArray names(juce::Component& root)
{
    juce::StringArray found;
    for (auto* p : all<VeyraUi::Person>(root))
        found.add(p->name);
    return found;
}

inline VeyraUi::Person* personNamed(juce::Component& root, const juce::String& name)
{
    for (auto* p : all<VeyraUi::Person>(root))
        if (p->name == name)
            return p;
    return nullptr;
}

/** The panel as it paints, its whole content height. */
inline juce::Image render(VeyraUi::Panel& panel)
{
    panel.setSize(panel.getWidth(), juce::jmax(1, panel.content.getHeight()));
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g(image);
    panel.paintEntireComponent(g, true);
    return image;
}

} // namespace PanelDriving
