/*
 * Draws a foldable section heading and turns mouse, keyboard and screen reader input into calls of
 * two hooks. All three kinds of input end in the same hooks, each checked for being empty before
 * it is called. The heading does not change its own fold state; it only draws what the owner has
 * set.
 */
#include "docks/DockHeading.h"

#include "app/TextUtil.h"
#include "app/Theme.h"

namespace SideDocks
{
Heading::Heading()
{
    setWantsKeyboardFocus(true);
}

juce::Path Heading::foldTriangle(float cx, float cy, bool folded)
{
    juce::Path p;
    if (folded)
        p.addTriangle(cx - 2.5f, cy - 4.0f, cx - 2.5f, cy + 4.0f, cx + 3.5f, cy);
    else
        p.addTriangle(cx - 4.0f, cy - 2.5f, cx + 4.0f, cy - 2.5f, cx, cy + 3.5f);
    return p;
}

bool Heading::isPressKey(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    return key.getKeyCode() == juce::KeyPress::spaceKey || key.getKeyCode() == juce::KeyPress::returnKey;
}

void Heading::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll(Theme::sectionBg.darker(0.18f));
    g.setColour(Theme::sectionBorder);
    g.fillRect(0, H - 1, W, 1);

    // Width is handed out from the outside in: triangle, gap, the owner's buttons, the value, and
    // the title gets the rest. Each cut is limited to what remains, so a very narrow heading
    // yields empty boxes instead of negative widths.
    auto area = juce::Rectangle<int>(6, 0, juce::jmax(W - 12, 0), H);
    const int box = juce::jmin(area.getWidth(), 12);
    g.setColour(Theme::textDim);
    g.fillPath(foldTriangle(6.0f + (float) box / 2.0f, (float) H / 2.0f, folded));
    area.removeFromLeft(box);
    area.removeFromLeft(juce::jmin(4, area.getWidth()));
    area.removeFromRight(juce::jmin(rightReserve, area.getWidth()));

    if (rightText.isNotEmpty())
    {
        const juce::Font font(11.0f);
        // The value takes at most half of what is left, so it cannot push out the title: with 52
        // px left it gets 26 and ends in an ellipsis if it needs more.
        const int wanted = (int) std::ceil(font.getStringWidthFloat(rightText)) + 6;
        const auto box2 = area.removeFromRight(juce::jmin(wanted, area.getWidth() / 2));
        g.setFont(font);
        g.setColour(Theme::textDim);
        g.drawText(rightText, box2, juce::Justification::centredRight, true);
    }

    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.setColour(Theme::textNormal);
    g.drawFittedText(TextUtil::headingCase(title), area, juce::Justification::centredLeft, 1, 0.8f);
}

void Heading::mouseUp(const juce::MouseEvent& e)
{
    // Tested first, so a right click never folds the section, even when no menu hook is set.
    if (e.mods.isPopupMenu())
    {
        if (onMenu)
            onMenu();
        return;
    }
    if (!wasDragged(e) && onClick)
        onClick();
}

bool Heading::keyPressed(const juce::KeyPress& key)
{
    // Other keys are reported as unused and can travel on to the parent. Space and Return count as
    // used even with an empty hook.
    if (!isPressKey(key))
        return false;
    if (onClick)
        onClick();
    return true;
}

// The actions keep a reference to `press` and the pointer `menu`, not copies, so both must stay in
// place for as long as the actions can run. Heading passes its own members.
std::unique_ptr<juce::AccessibilityHandler> Heading::buttonHandler(juce::Component& owner,
                                                                   const std::function<void()>& press,
                                                                   const std::function<void()>* menu)
{
    // The hooks are read when the action runs, so an owner may fill or change them later.
    juce::AccessibilityActions actions;
    actions.addAction(juce::AccessibilityActionType::press,
                      [&press]
                      {
                          if (press)
                              press();
                      });
    if (menu != nullptr)
        actions.addAction(juce::AccessibilityActionType::showMenu,
                          [menu]
                          {
                              if (*menu)
                                  (*menu)();
                          });
    return std::make_unique<juce::AccessibilityHandler>(owner, juce::AccessibilityRole::button,
                                                        std::move(actions));
}

std::unique_ptr<juce::AccessibilityHandler> Heading::createAccessibilityHandler()
{
    return buttonHandler(*this, onClick, &onMenu);
}
} // namespace SideDocks
