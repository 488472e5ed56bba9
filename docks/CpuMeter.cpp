#include "docks/CpuMeter.h"

#include "app/Lang.h"
#include "app/Theme.h"

CpuMeter::CpuMeter()
{
    setTitle(Lang::tr("CPU load"));
}

void CpuMeter::setLoad(float newLoad, int newDropouts)
{
    newLoad = juce::jlimit(0.0f, 1.0f, newLoad);
    if (newLoad == load && newDropouts == dropouts)
        return;
    load = newLoad;
    dropouts = newDropouts;
    setDescription(juce::String(juce::roundToInt(load * 100.0f)) + Lang::tr(" percent") + ", " +
                   juce::String(dropouts) + Lang::tr(" dropouts"));
    repaint();
}

void CpuMeter::setDetailsShown(bool shown)
{
    details = shown;
}

void CpuMeter::handleMenuResult(int result)
{
    if (result == 1)
    {
        if (onReset)
            onReset();
        setLoad(load, 0);
    }
    else if (result == 2)
    {
        details = !details;
        if (onDetailsChanged)
            onDetailsChanged(details);
    }
}

void CpuMeter::paint(juce::Graphics& g)
{
    auto area = getLocalBounds().reduced(1, 4).toFloat();
    g.setColour(Theme::buttonBg);
    g.fillRoundedRectangle(area, 3.0f);
    // Green while there is headroom, orange past 70 %, red past 90 %.
    const auto colour = load > 0.9f   ? Theme::muteRed
                        : load > 0.7f ? Theme::monoOrange
                                      : juce::Colour(0xff4caf50);
    g.setColour(colour.withAlpha(0.85f));
    g.fillRoundedRectangle(area.withWidth(area.getWidth() * load), 3.0f);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    auto text = "CPU " + juce::String(juce::roundToInt(load * 100.0f)) + "%";
    if (dropouts > 0)
        text << "  XR " << dropouts;
    g.drawFittedText(text, getLocalBounds().reduced(4, 0), juce::Justification::centred, 1);
}

void CpuMeter::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mods.isPopupMenu() || !e.mouseWasClicked())
        return;
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Reset XR"));
    menu.addItem(2, Lang::tr("Show details"), true, details);
    menu.showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                       [weak = juce::Component::SafePointer<CpuMeter>(this)](int result)
                       {
                           if (weak != nullptr)
                               weak->handleMenuResult(result);
                       });
}
