#include "app/A11y.h"

#include "app/Lang.h"
#include "platform/SpeechOutput.h"

namespace
{
struct PopupPointRecord
{
    juce::Point<float> point;
    juce::Point<float> mouseWhenRecorded;
    bool valid = false;
};

PopupPointRecord popupRecord;

// Moving the mouse further than this after a keyboard-opened pop-up means the user is back on the mouse.
constexpr float popupPointMouseTolerance = 2.0f;

juce::Point<float> mouseScreenPosition()
{
    const auto raw = juce::Desktop::getInstance().getMainMouseSource().getRawScreenPosition();
    const auto scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    return scale == 1.0f ? raw : raw / scale;
}
} // namespace

bool A11y::ScreenReaderCache::get(juce::uint32 now, const std::function<bool()>& query)
{
    if (answeredAt != 0 && now - answeredAt <= refreshIntervalMs)
        return answer;

    answer = query();
    answeredAt = now == 0 ? 1 : now;
    return answer;
}

A11y::ScreenReaderCache& A11y::screenReaderCache() noexcept
{
    static ScreenReaderCache cache;
    return cache;
}

bool A11y::screenReaderActive()
{
    auto& cache = screenReaderCache();
    return cache.get(juce::Time::getMillisecondCounter(), [&cache] { return cache.status().query(); });
}

void A11y::announce(const juce::String& text, bool urgent)
{
    if (text.isEmpty() || !screenReaderActive())
        return;

    SpeechOutput::speak(text, urgent);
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
