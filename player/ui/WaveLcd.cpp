/*
 * Draws the panel and the play mark of the waveform displays and lets the user change the waveform
 * colour they share. Painting takes the colour as a plain value and keeps no state between calls.
 * The menu answers later, through a callback that either puts the default colour back or opens a
 * Picker. Both ways end in setWaveColour, which counts the change and tells the listeners, so
 * nothing here repaints a view itself.
 */
#include "player/ui/WaveLcd.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"

namespace PlayerLib
{
namespace Lcd
{
namespace
{
// Moves each channel about one eleventh of the way to 255 and drops the fraction: 16 becomes 37,
// and 255 stays 255. Alpha is kept.
juce::Colour lighter(juce::Colour c)
{
    auto up = [](juce::uint8 v) { return (juce::uint8)(int) (255.0 - (255.0 - v) * 0.9090909); };
    return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()), c.getAlpha());
}

juce::Colour darker(juce::Colour c)
{
    // Takes a fifth off the channel and drops the fraction: 100 becomes 80, 37 becomes 29.
    auto down = [](juce::uint8 v) { return (juce::uint8)(int) (v * 0.8); };
    return juce::Colour(down(c.getRed()), down(c.getGreen()), down(c.getBlue()), c.getAlpha());
}

/** The colour picker of the menu: every move recolours every waveform display of the colour's owner at
    once. */
class Picker : public juce::ColourSelector, private juce::ChangeListener
{
public:
    explicit Picker(WaveColour& colour)
        : juce::ColourSelector(juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                               juce::ColourSelector::showColourspace),
          target(&colour)
    {
        setName("Waveform Color");
        setTitle(Lang::tr("Waveform color"));
        setColour(juce::ColourSelector::backgroundColourId, Theme::topbarBg);
        setSize(300, 300);
        // Set silently and before the listener is added, so that merely opening the picker does
        // not count as a colour change.
        setCurrentColour(colour.waveColour().withAlpha((juce::uint8) 0xff), juce::dontSendNotification);
        addChangeListener(this);
    }
    ~Picker() override { removeChangeListener(this); }

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        // The colour's owner may go while the picker is still open; the weak reference is then
        // null and the move is ignored.
        if (auto* colour = target.get())
            colour->setWaveColour(getCurrentColour());
    }

    juce::WeakReference<WaveColour> target;
};
} // namespace

void paintPanel(juce::Graphics& g, juce::Rectangle<float> r, float radius, juce::Colour waveColour)
{
    const auto base = juce::Colour(0xff10151f).interpolatedWith(Theme::meterBg, 0.25f);
    g.setGradientFill(
        juce::ColourGradient(lighter(base), 0.0f, r.getY(), darker(base), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle(r, radius);
    const float centre = r.getY() + r.getHeight() / 2.0f;
    // The lines lie at a quarter, half and three quarters of the height: for a panel 80 high at y
    // 0, at 20, 40 and 60.
    const float quarter = r.getHeight() / 4.0f;
    auto line = [&](float y, juce::uint8 alpha)
    {
        g.setColour(waveColour.withAlpha(alpha));
        // Rounded to a whole pixel, since a line one pixel high at a fractional y would smear over
        // two rows.
        g.fillRect(r.getX() + 2.0f, (float) juce::roundToInt(y), r.getWidth() - 4.0f, 1.0f);
    };
    line(centre, 0x24);
    line(centre - quarter, 0x12);
    line(centre + quarter, 0x12);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x0d));
    // A faint sheen over the upper part: at height 100 it is 45 - 2 = 43 high. The limits keep a
    // tiny panel from giving negative sizes.
    g.fillRoundedRectangle(r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax(r.getWidth() - 2.0f, 0.0f),
                           juce::jmax(juce::jmax(r.getHeight() * 0.45f, 0.0f) - 2.0f, 0.0f), radius);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x8c));
    // Inset by half a pixel, so the one pixel wide stroke fills whole pixels inside the panel.
    g.drawRoundedRectangle(r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax(r.getWidth() - 1.0f, 0.0f),
                           juce::jmax(r.getHeight() - 1.0f, 0.0f), radius, 1.0f);
}

void drawPlayMark(juce::Graphics& g, juce::Point<float> p)
{
    juce::Path marker;
    marker.addTriangle(p.x - 4.0f, p.y - 5.0f, p.x - 4.0f, p.y + 5.0f, p.x + 5.0f, p.y);
    g.setColour(Theme::meterGreen);
    g.fillPath(marker);
}

void showColourMenu(juce::Component& component, WaveColour& colour)
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Waveform Color"));
    // Enabled only while the colour differs from the default.
    menu.addItem(2, Lang::tr("Default Color"),
                 colour.waveColour() != juce::Colour(WaveColour::defaultColour));
    const auto options = juce::PopupMenu::Options()
                             .withMousePosition()
                             .withTargetComponent(&component)
                             .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<juce::Component>(&component),
                        target = juce::WeakReference<WaveColour>(&colour)](int result)
                       {
                           // The menu returns before the user chooses, so the component or the
                           // colour may be gone by now. Result 0 means the menu was dismissed.
                           if (weak == nullptr || target == nullptr || result == 0)
                               return;
                           if (result == 2)
                           {
                               target->setWaveColour(juce::Colour(WaveColour::defaultColour));
                               A11y::announce(*weak.getComponent(), Lang::tr("Waveform color reset"), false);
                               return;
                           }
                           // The call-out box takes ownership of the picker, which holds its own
                           // weak reference to the colour and needs nothing from this callback
                           // afterwards.
                           juce::CallOutBox::launchAsynchronously(std::make_unique<Picker>(*target),
                                                                  weak->getScreenBounds(), nullptr);
                       });
}
} // namespace Lcd
} // namespace PlayerLib
