#include "app/DialogUtil.h"

#include "app/A11y.h"
#include "app/DelayedCalls.h"
#include "app/TessaroLookAndFeel.h"
#include "platform/DialogStacking.h"

#include <cmath>
#include <vector>

namespace DialogUtil
{
namespace
{
constexpr int screenMargin = 8;
constexpr int focusLookMs = 50, focusLooks = 60;

// The looks are the window's: they go with it.
void focusFieldSoon(juce::Component& window, juce::Component::SafePointer<juce::Component> field,
                    int looksLeft)
{
    auto* f = field.getComponent();
    if (f == nullptr || looksLeft <= 0)
        return;
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    const bool settled = focused != nullptr && window.isParentOf(focused) && window.getPeer() != nullptr &&
                         window.getPeer()->isFocused();
    if (settled)
        return;
    if (window.isShowing() && (focused == nullptr || !window.isParentOf(focused)))
        f->grabKeyboardFocus();
    DelayedCalls::heldBy(window).after(focusLookMs, [&window, field, looksLeft]
                                       { focusFieldSoon(window, field, looksLeft - 1); });
}

// Halves to even, the way the pop-up point's coordinates are rounded.
int roundHalfEven(float v)
{
    return (int) std::nearbyint(v);
}

void keepInFront(juce::Component& box, juce::Component* from);

/** Held by a box for as long as it lives. A window of the program that comes to the front while the
    box is modal (one just opened does) has the framework bring the box to the front after it: that is
    when the new window joins the group the box stands above, before the user can raise it over the box. */
class FrontKeeper : public juce::ReferenceCountedObject, private juce::ComponentListener
{
public:
    static constexpr const char* property = "tessaroFrontKeeper";

    FrontKeeper(juce::Component& box, juce::Component* from) : owner(box), asker(from)
    {
        owner.addComponentListener(this);
    }
    ~FrontKeeper() override
    {
        if (!gone)
            owner.removeComponentListener(this);
    }

private:
    void componentBroughtToFront(juce::Component& box) override { keepInFront(box, asker.getComponent()); }
    void componentBeingDeleted(juce::Component& box) override
    {
        box.removeComponentListener(this);
        gone = true;
    }

    juce::Component& owner;
    // The control that asked for the box, which names the main window leading the group.
    juce::Component::SafePointer<juce::Component> asker;
    bool gone = false;
};

// A click on a title bar is the window manager's alone, and raises that window over the box without a
// word to the program: so the window manager is told that the box stands for all the program's windows.
void keepInFront(juce::Component& box, juce::Component* from)
{
    // Only a window of its own: the peer of a box inside another window is that window's.
    auto* peer = box.isOnDesktop() ? box.getPeer() : nullptr;
    if (peer == nullptr)
        return;
    if (!box.getProperties().contains(FrontKeeper::property))
        box.getProperties().set(FrontKeeper::property, juce::var(new FrontKeeper(box, from)));
    std::vector<void*> windows;
    // The main window leads the group, which stays one group for as long as the program runs.
    if (auto* main = mainWindowFor(from))
        if (auto* mainPeer = main->getPeer(); mainPeer != nullptr && mainPeer != peer)
            windows.push_back(mainPeer->getNativeHandle());
    for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
    {
        auto* other = juce::ComponentPeer::getPeer(i);
        // Menus and tooltips come and go; the window manager never frames them.
        if (other == peer || (other->getStyleFlags() & juce::ComponentPeer::windowIsTemporary) != 0)
            continue;
        if (windows.empty() || other->getNativeHandle() != windows.front())
            windows.push_back(other->getNativeHandle());
    }
    DialogStacking::keepAbove(peer->getNativeHandle(), windows);
}

juce::AlertWindow* makeAlertWindow(juce::LookAndFeel& lf, const juce::MessageBoxOptions& options)
{
    auto* ours = dynamic_cast<TessaroLookAndFeel*>(&lf);
    auto* window =
        ours != nullptr
            ? ours->createAlertWindow(options)
            : lf.createAlertWindow(options.getTitle(), options.getMessage(), options.getButtonText(0),
                                   options.getButtonText(1), options.getButtonText(2), options.getIconType(),
                                   options.getNumButtons(), options.getAssociatedComponent());
    // What is said from the box reaches a screen reader through the window it was opened over.
    if (auto* from = options.getAssociatedComponent(); window != nullptr && from != nullptr)
        A11y::announceThrough(*window, *from);
    return window;
}
} // namespace

juce::Component* mainWindowFor(juce::Component* from)
{
    if (from != nullptr)
        if (auto* own = dynamic_cast<juce::Component*>(WindowServices::find<MainWindow>(*from)))
            return own;
    // The desktop lists its windows in the order they were last brought to the front.
    auto& desktop = juce::Desktop::getInstance();
    juce::Component *front = nullptr, *showing = nullptr;
    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* c = desktop.getComponent(i);
        if (dynamic_cast<MainWindow*>(c) == nullptr)
            continue;
        if (c->isShowing() && c->getPeer() != nullptr && c->getPeer()->isFocused())
            return c;
        if (showing == nullptr && c->isShowing())
            showing = c;
        if (front == nullptr)
            front = c;
    }
    return showing != nullptr ? showing : front;
}

juce::Point<int> anchorPoint(juce::Component* from)
{
    if (auto* window = mainWindowFor(from); window != nullptr && window->isShowing())
    {
        const auto r = window->getScreenBounds();
        if (r.getWidth() > 0 && r.getHeight() > 0)
            return {r.getX() + r.getWidth() / 2, r.getY() + r.getHeight() / 2};
    }
    const auto p = A11y::popupPoint();
    return {roundHalfEven(p.x), roundHalfEven(p.y)};
}

void centreAt(juce::Component& component, juce::Point<int> point)
{
    const int w = component.getWidth(), h = component.getHeight();
    int x = point.x - w / 2, y = point.y - h / 2;

    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint(point);
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (display == nullptr)
    {
        // No display known at all: centre on the point and leave the size alone.
        component.setBounds(x, y, w, h);
        return;
    }

    const auto area = display->userArea;
    const int left = area.getX() + screenMargin, top = area.getY() + screenMargin;
    const int usableW = juce::jmax(0, area.getWidth() - 2 * screenMargin);
    const int usableH = juce::jmax(0, area.getHeight() - 2 * screenMargin);

    x = x < left ? left : juce::jmin(x, left + juce::jmax(0, usableW - w));
    y = y < top ? top : juce::jmin(y, top + juce::jmax(0, usableH - h));
    component.setBounds(x, y, juce::jmin(usableW, w), juce::jmin(usableH, h));
}

void placeNearMouseSoon(juce::Component& component, juce::Component* from)
{
    centreAt(component, anchorPoint(from));
    keepInFront(component, from);
    juce::Component::SafePointer<juce::Component> target(&component), origin(from);
    const bool fromGiven = from != nullptr;
    juce::MessageManager::callAsync(
        [target, origin, fromGiven]
        {
            // A control gone since then leaves the box over the main window the user works in.
            if (auto* c = target.getComponent())
                centreAt(*c, anchorPoint(fromGiven ? origin.getComponent() : nullptr));
        });
}

void placeNearMouseSoon(juce::Component& component)
{
    placeNearMouseSoon(component, &component);
}

void focusFieldWhenShown(juce::Component& window, juce::Component& field)
{
    field.grabKeyboardFocus();
    focusFieldSoon(window, &field, focusLooks);
}

void focusNameField(juce::AlertWindow& alert, const juce::String& fieldName)
{
    if (auto* editor = alert.getTextEditor(fieldName))
    {
        editor->setExplicitFocusOrder(1);
        focusFieldWhenShown(alert, *editor);
    }
}

juce::Component* showAsync(const juce::MessageBoxOptions& options, std::function<void(int)> continuation)
{
    auto* associated = options.getAssociatedComponent();
    auto& lf =
        associated != nullptr ? associated->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();

    std::unique_ptr<juce::AlertWindow> window(makeAlertWindow(lf, options));
    if (window == nullptr)
    {
        if (continuation)
            continuation(0);
        return nullptr;
    }

    centreAt(*window, anchorPoint(associated));
    // Told before the box shows, the window manager frames and stacks it as a dialog from the start.
    keepInFront(*window, associated);
    auto* callback = continuation ? juce::ModalCallbackFunction::create(std::move(continuation)) : nullptr;
    auto* shown = window.release();
    shown->enterModalState(true, callback, true);
    placeNearMouseSoon(*shown, associated != nullptr ? associated : shown);
    return shown;
}
void warn(juce::Component* owner, const juce::String& title, const juce::String& message)
{
    showAsync(juce::MessageBoxOptions()
                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                  .withTitle(title)
                  .withMessage(message)
                  .withButton("OK")
                  .withAssociatedComponent(owner),
              nullptr);
}
} // namespace DialogUtil
