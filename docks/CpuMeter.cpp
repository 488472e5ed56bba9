/*
 * Draws a small load bar with a percentage and an XR count, and opens a details window when
 * pressed. Values enter through setLoad, which stores them and triggers a repaint; paint reads
 * only what was stored. A popup click offers a menu instead, whose results go to handleMenuResult.
 * The details flag is shared by the menu and the panel: it sets how the next panel opens, and an
 * open panel writes its changes back. The meter owns at most one details window and drops it
 * asynchronously after a close.
 */
#include "docks/CpuMeter.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "docks/CpuPanel.h"
#include "docks/CpuWindow.h"

CpuMeter::CpuMeter()
{
    setTitle(Lang::tr("CPU load"));
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

CpuMeter::~CpuMeter() = default;

void CpuMeter::setLoad(float load, int xrCount)
{
    load = juce::jlimit(0.0f, 1.0f, load);
    // The comparison is with the value on show, not the last one received, so slow drift still
    // gets through: from 0.500, a load of 0.503 is skipped but 0.505 is drawn. A changed count
    // passes regardless of the load.
    if (std::abs(load - shownLoad) <= 0.004f && xrCount == shownXr)
        return;
    shownLoad = load;
    shownXr = xrCount;
    setTitle(Lang::tr("CPU load"));
    auto description = juce::String(juce::roundToInt(load * 100.0f)) + Lang::tr(" percent");
    if (xrCount > 0)
        description << ", " << xrCount << Lang::tr(" dropouts");
    setDescription(description);
    repaint();
}

juce::Colour CpuMeter::loadColour(float load)
{
    // The limits belong to the upper band: exactly 0.6 is yellow and exactly 0.85 is red.
    return load < 0.6f ? Theme::meterGreen : load < 0.85f ? Theme::soloYellow : Theme::muteRed;
}

juce::Colour CpuMeter::lightened(juce::Colour colour, float keep)
{
    // Scales the distance to white by keep, so 1 changes nothing and 0 gives white. With keep
    // 1/1.2, a channel of 100 becomes 255 - 155 / 1.2, rounded to 126.
    auto channel = [keep](juce::uint8 c)
    { return (juce::uint8) juce::roundToInt(255.0f - (255.0f - c) * keep); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

juce::Colour CpuMeter::darkened(juce::Colour colour)
{
    auto channel = [](juce::uint8 c) { return (juce::uint8) juce::roundToInt(c * 0.8f); };
    return juce::Colour(channel(colour.getRed()), channel(colour.getGreen()), channel(colour.getBlue()),
                        colour.getAlpha());
}

void CpuMeter::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const float h1 = (float) juce::jmax(H - 1, 0);
    const juce::Rectangle<float> box(0.5f, 0.5f, (float) juce::jmax(W - 1, 0), h1);
    g.setColour(Theme::topbarBg);
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(box, 4.0f, 1.0f);

    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x8c));
    g.fillRoundedRectangle(6.0f, 4.5f, 10.0f, h1 - 8.0f, 2.0f);

    // Keeps the bar one pixel inside its trough. At H = 30, h1 is 29, the trough spans 4.5 to 25.5
    // and a full bar 5.5 to 24.5.
    const float bottom = h1 - 4.5f, fullScale = h1 - 10.0f;
    // Any load above zero gets at least 1.5 pixels, so a tiny load still differs from none.
    const float barHeight = juce::jmax(fullScale * shownLoad, shownLoad > 0.0f ? 1.5f : 0.0f);
    if (barHeight > 0.0f)
    {
        const auto colour = loadColour(shownLoad);
        const float top = bottom - barHeight;
        g.setGradientFill(juce::ColourGradient(lightened(colour, 1.0f / 1.2f), 0.0f, top, darkened(colour),
                                               0.0f, bottom, false));
        g.fillRoundedRectangle(7.0f, top, 8.0f, barHeight, 1.5f);
    }

    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x2e));
    for (const float f : {0.25f, 0.5f, 0.75f})
        g.fillRect(7.0f, bottom - fullScale * f, 8.0f, 1.0f);

    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.drawText(CpuPanel::percentText(shownLoad), juce::Rectangle<int>(22, 2, W - 26, H / 2),
               juce::Justification::centredLeft, false);
    g.setColour(shownXr >= 1 ? Theme::muteRed : Theme::textDim);
    g.setFont(juce::Font(10.0f));
    g.drawText("XR " + juce::String(shownXr), juce::Rectangle<int>(22, H / 2 - 1, W - 26, H / 2 - 2),
               juce::Justification::centredLeft, false);
}

void CpuMeter::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        showMenu();
    else
        openPanel();
}

void CpuMeter::showMenu()
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Reset XR"));
    menu.addItem(2, Lang::tr("Show details"), true, detailsShown);
    // The menu outlives this call, so the callback checks that the meter still exists. Dismissing
    // the menu yields 0, which handleMenuResult ignores.
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [weak = juce::Component::SafePointer<CpuMeter>(this)](int result)
                       {
                           if (weak != nullptr)
                               weak->handleMenuResult(result);
                       });
}

void CpuMeter::handleMenuResult(int result)
{
    if (result == 1)
    {
        if (resetCounters)
            resetCounters();
        // Clears the displayed count at once, without waiting for the next load update.
        setLoad(shownLoad, 0);
    }
    else if (result == 2)
    {
        // An open panel toggles its own details, so it and the stored state stay one.
        if (window != nullptr)
            if (auto* panel = window->getPanel())
            {
                panel->toggleDetails();
                return;
            }
        detailsShown = !detailsShown;
        if (onDetailsChanged)
            onDetailsChanged(detailsShown);
    }
}

void CpuMeter::openPanel()
{
    if (!getSnapshot)
        return;
    if (window != nullptr)
    {
        window->toFront(true);
        return;
    }

    auto panel = std::make_unique<CpuPanel>(getSnapshot, resetCounters, detailsShown);
    panel->onDetailsChanged = [weak = juce::Component::SafePointer<CpuMeter>(this)](bool shown)
    {
        if (auto* meter = weak.getComponent())
        {
            meter->detailsShown = shown;
            if (meter->onDetailsChanged)
                meter->onDetailsChanged(shown);
        }
    };

    auto made = std::make_unique<CpuWindow>(std::move(panel));
    A11y::announceThrough(*made, *this);
    made->onClose = [weak = juce::Component::SafePointer<CpuMeter>(this)]
    {
        // The window must not be destroyed inside its own onClose callback, so the reset waits for
        // a later message. The meter may be gone by then, hence the weak pointer.
        juce::MessageManager::callAsync(
            [weak]
            {
                if (auto* meter = weak.getComponent())
                    meter->window.reset();
            });
    };
    window = std::move(made);
    const auto screen = getScreenBounds();
    // Centres the window under the meter with an 8 pixel gap: a meter centred at x = 400 puts a
    // 300 wide window at x = 250.
    window->openAt({screen.getCentreX() - window->getWidth() / 2, screen.getBottom() + 8});
}

std::unique_ptr<juce::AccessibilityHandler> CpuMeter::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                               [this] { openPanel(); }));
}
