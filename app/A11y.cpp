#include "app/A11y.h"

#include "app/Lang.h"
#include "app/WindowServices.h"

namespace
{
struct PopupPointRecord
{
    juce::Point<float> point;
    juce::Point<float> mouseWhenRecorded;
    bool valid = false;
};

// One for the process, as the mouse pointer and the keyboard focus it stands in for are the framework's.
PopupPointRecord popupRecord;

// Moving the mouse further than this after a keyboard-opened pop-up means the user is back on the mouse.
constexpr float popupPointMouseTolerance = 2.0f;

juce::Point<float> mouseScreenPosition()
{
    const auto raw = juce::Desktop::getInstance().getMainMouseSource().getRawScreenPosition();
    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    return scale == 1.0f ? raw : raw / scale;
}

// The component a top-level window speaks like, held where the window keeps its properties.
constexpr const char* announceOwnerProperty = "tessaroAnnounceOwner";

struct AnnounceOwner final : juce::ReferenceCountedObject
{
    explicit AnnounceOwner(juce::Component& c) : owner(&c) {}
    juce::Component::SafePointer<juce::Component> owner;
};

// The same walk as WindowServices::find, which also follows a window to the owner it speaks like.
A11y::Announcer* announcerFor(const juce::Component& from)
{
    // A chain of windows that comes round to itself must not hang the search.
    constexpr int maxSteps = 256;
    // The search only reads the hierarchy.
    auto* c = &const_cast<juce::Component&>(from);
    for (int steps = 0; c != nullptr && steps < maxSteps; ++steps)
    {
        if (auto* announcer = WindowServices::answerOf<A11y::Announcer>(*c))
            return announcer;
        if (auto* parent = c->getParentComponent())
            c = parent;
        else if (auto* opener = dynamic_cast<WindowServices::Opener*>(c))
            c = opener->openedFrom();
        else if (auto* link =
                     dynamic_cast<AnnounceOwner*>(c->getProperties()[announceOwnerProperty].getObject()))
            c = link->owner.getComponent();
        else
            c = nullptr;
    }
    return nullptr;
}

A11y::Announcer* announcerWithin(juce::Component& c, int depth)
{
    if (auto* announcer = WindowServices::answerOf<A11y::Announcer>(c))
        return announcer;
    if (depth > 0)
        for (auto* child : c.getChildren())
            if (auto* announcer = announcerWithin(*child, depth - 1))
                return announcer;
    return nullptr;
}

// A box or call-out the framework put on the desktop without a link to the window it was opened over
// (a plain alert, a colour picker) still belongs to the program: when one session's window stands on
// the desktop it is that one's. With two, the box could be either's, so it stays quiet.
A11y::Announcer* onlyDesktopAnnouncerFor(const juce::Component& from)
{
    if (!from.isShowing() || !from.getTopLevelComponent()->isOnDesktop())
        return nullptr;
    // A session's window is the main window's content, one or two levels under the desktop window.
    constexpr int contentDepth = 2;
    auto& desktop = juce::Desktop::getInstance();
    A11y::Announcer* found = nullptr;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        if (auto* announcer = announcerWithin(*desktop.getComponent(i), contentDepth))
        {
            if (found != nullptr && found != announcer)
                return nullptr;
            found = announcer;
        }
    }
    return found;
}
} // namespace

bool A11y::ScreenReaderCache::get(juce::uint32 now, const std::function<ScreenReaderStatus::Answer()>& query)
{
    const bool retrySoon = !answered && unansweredFirst <= firstRetries;
    if (askedAt != 0 && now - askedAt <= (retrySoon ? firstRetryIntervalMs : refreshIntervalMs))
        return answer;

    if (const auto fresh = query(); fresh != ScreenReaderStatus::Answer::unanswered)
    {
        answer = fresh == ScreenReaderStatus::Answer::on;
        answered = true;
    }
    else
        ++unansweredFirst;
    askedAt = now == 0 ? 1 : now;
    return answer;
}

A11y::ScreenReaderCache& A11y::screenReaderCache() noexcept
{
    // One for the process: every session asks the one desktop its session bus leads to, and a second
    // copy would only ask that desktop twice as often for the same answer.
    static ScreenReaderCache cache;
    return cache;
}

bool A11y::screenReaderActive()
{
    auto& cache = screenReaderCache();
    return cache.get(juce::Time::getMillisecondCounter(), [&cache] { return cache.status().query(); });
}

void A11y::announce(const juce::Component& from, const juce::String& text, bool urgent)
{
    if (text.isEmpty() || !screenReaderActive())
        return;

    if (auto* announcer = announcerFor(from))
        announcer->announce(text, urgent);
    else if (auto* only = onlyDesktopAnnouncerFor(from))
        only->announce(text, urgent);
}

void A11y::announceThrough(juce::Component& window, juce::Component& owner)
{
    window.getProperties().set(announceOwnerProperty, juce::var(new AnnounceOwner(owner)));
}

void A11y::setPopupPoint(juce::Point<float> point)
{
    popupRecord.point = point;
    popupRecord.mouseWhenRecorded = mouseScreenPosition();
    popupRecord.valid = true;
}

juce::Point<float> A11y::popupPoint()
{
    const auto mouse = mouseScreenPosition();
    if (popupRecord.valid && mouse.getDistanceFrom(popupRecord.mouseWhenRecorded) <= popupPointMouseTolerance)
        return popupRecord.point;
    return mouse;
}

juce::Rectangle<int> A11y::visibleScreenArea(const juce::Component& component)
{
    auto area = component.getScreenBounds();
    for (auto* parent = component.getParentComponent(); parent != nullptr;
         parent = parent->getParentComponent())
    {
        area = area.getIntersection(parent->getScreenBounds());
        if (area.isEmpty())
            return {};
    }
    return area;
}

void A11y::setTabbedTitle(juce::TabbedComponent& tabs, const juce::String& title)
{
    tabs.setTitle(title);
    auto& bar = tabs.getTabbedButtonBar();
    bar.setTitle(title + Lang::tr(" pages"));
    bar.setFocusContainerType(juce::Component::FocusContainerType::none);
    for (int i = 0; i < bar.getNumTabs(); ++i)
        if (auto* button = bar.getTabButton(i))
        {
            button->setWantsKeyboardFocus(true);
            button->setMouseClickGrabsKeyboardFocus(false);
        }
}
