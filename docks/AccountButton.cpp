/*
 * Draws a button with an avatar, a short account label and the service name, and opens a panel in
 * a popup when clicked. Label, width and painting each read the host afresh; refresh compares the
 * result with the last key to decide whether layout and pixels must be updated. preferredWidth and
 * paintButton rely on the same offsets and fonts, so change them together.
 */
#include "docks/AccountButton.h"

#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "docks/AccountPanel.h"

namespace AccountUi
{
namespace
{
constexpr const char* serviceName = "Vell-Connect";
} // namespace

juce::String initialOf(const juce::String& name, const juce::String& fallback)
{
    auto text = name.trim();
    if (text.isEmpty())
        text = fallback.trim();
    if (text.isEmpty())
        return "?";
    // The C library's upper case knows only ASCII here; Latin-1 letters are lifted by hand.
    auto c = text[0];
    // Lower case sits 0x20 above upper case in this range, so 0xE9 becomes 0xC9. 0xF7 is the
    // division sign, not a letter, and 0xFF is left out because its capital lies outside Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        c -= 0x20;
    return juce::String::charToString(c).toUpperCase();
}

void drawAvatar(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& initial, bool signedIn)
{
    g.setColour(signedIn ? Theme::accentBlue : Theme::buttonBg);
    g.fillEllipse(area);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(area.getHeight() * 0.45f, juce::Font::bold));
    g.drawText(initial, area, juce::Justification::centred, true);
}

Button::Button() : juce::Button("Account")
{
    setName(Lang::tr("Account"));
    setTitle(Lang::tr("Account"));
    setTooltip(Lang::tr("Your account, Veyra, updates and settings."));
    startTimer(refreshMs);
}

Button::~Button()
{
    stopTimer();
}

juce::String Button::labelText() const
{
    if (!host.signedIn())
        return Lang::tr("Sign in");
    const auto name = host.name();
    if (name.isEmpty())
        return Lang::tr("Account");
    // Only the first word is shown; a name without a space comes back whole.
    return name.upToFirstOccurrenceOf(" ", false, false);
}

void Button::refresh()
{
    const auto label = labelText();
    // The state is part of the key so that a change of state repaints even when the label text
    // stays the same.
    const auto key = label + "|" + juce::String(host.state());
    if (key == lastKey)
        return;
    lastKey = key;
    setDescription(label);
    if (onLayoutChanged)
        onLayoutChanged();
    repaint();
}

int Button::preferredWidth() const
{
    const auto label = (int) std::ceil(juce::Font(13.0f).getStringWidthFloat(labelText())) + 2;
    const auto service =
        (int) std::ceil(juce::Font(13.0f, juce::Font::bold).getStringWidthFloat(serviceName));
    // 32 is the label's left edge, 8 the gap and 24 the room for the arrow. A label of 40 and a
    // service of 80 give 184.
    return 32 + label + 8 + service + 24;
}

void Button::clicked()
{
    GlassPopup::launch(std::make_unique<Panel>(host), getScreenBounds(), this);
}

void Button::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour(down ? Theme::buttonDown : highlighted ? Theme::buttonHover : Theme::buttonBg);
    const juce::Rectangle<float> face(0.5f, 1.5f, W - 1.0f, H - 3.0f);
    g.fillRoundedRectangle(face, 5.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(face, 5.0f, 1.0f);

    const bool signedIn = host.signedIn();
    drawAvatar(g, {6.0f, (H - 18.0f) / 2.0f, 18.0f, 18.0f},
               signedIn ? initialOf(host.name(), host.line()) : juce::String("?"), signedIn);

    const auto label = labelText();
    const juce::Font plain(13.0f);
    // The 56 is the 32 before the label plus the 24 after it. In a narrow button the label shrinks
    // first, down to zero, and the service name takes what is left.
    const int labelWidth = juce::jlimit(0, juce::jmax(getWidth() - 56, 0),
                                        (int) std::ceil(plain.getStringWidthFloat(label)) + 2);
    g.setFont(plain);
    g.setColour(Theme::textDim);
    g.drawText(label, 32, 0, labelWidth, getHeight(), juce::Justification::centredLeft, true);

    const int serviceX = 32 + labelWidth + 8;
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.setColour(Theme::textBright);
    g.drawText(serviceName, serviceX, 0, juce::jmax(getWidth() - 20 - serviceX, 0), getHeight(),
               juce::Justification::centredLeft, true);

    const float b = (H - 5.0f) / 2.0f;
    juce::Path arrow;
    arrow.addTriangle(W - 16.0f, b + 5.0f, W - 8.0f, b + 5.0f, W - 12.0f, b);
    g.setColour(Theme::textDim);
    g.fillPath(arrow);
}
} // namespace AccountUi
