/*
 * Shows one component in a rounded temporary desktop window and deletes both when its modal state
 * ends. launch builds the pop-up, places it next to its target and hands it to the framework's
 * modal manager, while a process-wide safe pointer remembers it without owning it. Escape, a click
 * outside and closeEnclosing all go through close, which ends the modal state and leaves the
 * deletion to the framework.
 */
#include "app/GlassPopup.h"

#include "app/A11y.h"
#include "app/Theme.h"

juce::Component::SafePointer<GlassPopup>& GlassPopup::currentRef()
{
    // One for the process, as the framework's modal stack the pop-up sits on is.
    static juce::Component::SafePointer<GlassPopup> ref;
    return ref;
}

GlassPopup* GlassPopup::current()
{
    return currentRef().getComponent();
}

GlassPopup::GlassPopup(std::unique_ptr<juce::Component> c) : content(std::move(c))
{
    setOpaque(false);
    content->setVisible(true);
    addAndMakeVisible(*content);
    // Leaves 6 px on each side, so content of 200 by 100 makes a pop-up of 212 by 112. The content
    // must have its size before launch.
    setSize(content->getWidth() + 12, content->getHeight() + 12);
}

GlassPopup::~GlassPopup()
{
    // The content goes first, while the pop-up it may still look up is intact.
    content.reset();
}

void GlassPopup::launch(std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                        juce::Component* from)
{
    if (content == nullptr)
        return;
    if (auto* previous = current(); previous != nullptr && previous->isShowing())
        close(*previous);

    // No smart pointer holds the pop-up: enterModalState below is told to delete it on dismissal.
    auto* popup = new GlassPopup(std::move(content));
    currentRef() = popup;
    if (from != nullptr)
        A11y::announceThrough(*popup, *from);

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const juce::Point<int> centre(target.getX() + target.getWidth() / 2,
                                  target.getY() + target.getHeight() / 2);
    const auto* display = displays.getDisplayForPoint(centre);
    if (display == nullptr)
        display = displays.getDisplayForRect(target);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    const auto area = display != nullptr ? display->userArea : juce::Rectangle<int>(0, 0, 1920, 1080);

    int w = popup->getWidth(), h = popup->getHeight();
    int x = target.getX() + target.getWidth() / 2 - w / 2;
    // Kept inside the display: at 1800 on an area 1920 wide, a 212 px pop-up moves to 1708. One
    // wider than the area starts at its left edge.
    if (x < area.getX())
        x = area.getX();
    else
        x = juce::jmin(x, juce::jmax(area.getX(), area.getRight() - w));

    int y = target.getBottom() + 2;
    // With the target from 1000 to 1030 and the area ending at 1080, a 112 px pop-up would reach
    // 1144, so it goes above, at 886.
    if (y + h > area.getBottom())
        y = juce::jmax(area.getY(), target.getY() - h - 2);
    h = juce::jmin(h, area.getHeight());
    popup->setBounds(x, y, w, h);

    popup->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    popup->setAlwaysOnTop(true);
    popup->setVisible(true);
    popup->toFront(true);
    popup->enterModalState(true, nullptr, true);
}

void GlassPopup::close(GlassPopup& popup)
{
    // A pop-up with another modal component over it stays open.
    if (juce::Component::getCurrentlyModalComponent() == &popup)
        popup.exitModalState(0);
}

void GlassPopup::closeEnclosing(juce::Component& component)
{
    // The search starts at the parent, so passing the pop-up itself does not close it.
    if (auto* popup = component.findParentComponentOfClass<GlassPopup>())
    {
        close(*popup);
        return;
    }
    if (auto* box = component.findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void GlassPopup::paint(juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour(Theme::topbarBg);
    g.fillRoundedRectangle(r, 6.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax(0.0f, r.getWidth() - 1.0f),
                           juce::jmax(0.0f, r.getHeight() - 1.0f), 6.0f, 1.0f);
}

void GlassPopup::resized()
{
    if (content != nullptr)
        content->setBounds(6, 6, juce::jmax(0, getWidth() - 12), juce::jmax(0, getHeight() - 12));
}

bool GlassPopup::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey && !key.getModifiers().isAnyModifierKeyDown())
    {
        close(*this);
        return true;
    }
    return false;
}

void GlassPopup::inputAttemptWhenModal()
{
    close(*this);
}
