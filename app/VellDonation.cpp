#include "app/VellDonation.h"

#include "app/Theme.h"

std::vector<VellDonation::Entry> VellDonation::entries()
{
    return {
        {"Bank Transfer",
         0xff8fb4e8,
         // The address has a line of its own: after the words before it, it no longer fits the card.
         "Tessaro Audio: details on request",
         "donate@tessaro-nomi.example",
         {}},
        {"Card", 0xffe8b48f, "One-off or monthly support", "tessaro-nomi.example/donate", {}},
        {"Sponsor", 0xff8fe8b4, "Studios and schools", "", {}},
    };
}

VellDonation::Dialog::Dialog(std::function<void()> confirmCallback, std::vector<Entry> list)
    : onConfirm(std::move(confirmCallback)), payment(std::move(list))
{
    for (const auto& e : payment)
        hasQr = hasQr || e.qr.isValid();
    setOpaque(true);
    addAndMakeVisible(confirm);
    confirm.onClick = [this]
    {
        // The callback deletes this dialog with its window.
        auto callback = std::move(onConfirm);
        onConfirm = nullptr;
        if (callback)
            callback();
    };
    for (size_t i = 0; i < payment.size(); ++i)
    {
        const auto& e = payment[i];
        auto description = e.line1;
        if (e.line2.isNotEmpty())
            description << ". " << e.line2;
        if (e.qr.isValid())
            description << ". QR code shown.";
        A11y::Proxy::Actions actions;
        actions.role = 7;
        auto* proxy = proxies.add(new A11y::Proxy(e.label, description, actions));
        addAndMakeVisible(proxy);
    }
    setSize(1000, hasQr ? 600 : 320);
}

juce::Rectangle<int> VellDonation::Dialog::cardBounds(int i) const
{
    return {(getWidth() - 914) / 2 + 312 * i, 84, 290, hasQr ? 410 : 150};
}

void VellDonation::Dialog::resized()
{
    confirm.setBounds(getWidth() / 2 - 100, getHeight() - 62, 200, 38);
    for (int i = 0; i < proxies.size(); ++i)
        proxies[i]->setBounds(cardBounds(i));
}

void VellDonation::Dialog::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
    g.setColour(Theme::textBright);
    g.setFont(juce::Font(30.0f, juce::Font::bold));
    g.drawText("Support Tessaro Nomi Development", juce::Rectangle<int>(20, 24, getWidth() - 40, 40),
               juce::Justification::centred);

    for (int i = 0; i < (int) payment.size(); ++i)
    {
        const auto& e = payment[(size_t) i];
        const auto card = cardBounds(i);
        const int x = card.getX();
        g.setColour(Theme::sectionBg);
        g.fillRoundedRectangle(card.toFloat(), 10.0f);
        g.setColour(Theme::separator);
        g.drawRoundedRectangle(card.toFloat(), 10.0f, 1.0f);

        g.setColour(juce::Colour(e.accent));
        g.setFont(juce::Font(36.0f, juce::Font::bold));
        g.drawText(e.label, x, 102, 290, 46, juce::Justification::centred);

        g.setColour(Theme::textNormal);
        g.setFont(juce::Font(juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::plain)
                      .withTypefaceStyle("Semibold"));
        g.drawText(e.line1, x + 8, 156, 274, 22, juce::Justification::centred);
        if (e.line2.isNotEmpty())
            g.drawText(e.line2, x + 8, 180, 274, 22, juce::Justification::centred);

        if (e.qr.isValid())
        {
            g.setColour(juce::Colours::white);
            g.fillRoundedRectangle(juce::Rectangle<float>((float) x + 40, 224, 210, 210), 6.0f);
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            g.drawImageWithin(e.qr, x + 46, 230, 198, 198, juce::RectanglePlacement::centred);
            g.setColour(Theme::textDim);
            g.setFont(12.0f);
            g.drawFittedText("Scan the QR code or use the details above.", x + 14, 450, 262, 32,
                             juce::Justification::centred, 2);
        }
    }
}

VellDonation::Window::Window(std::function<void()> onConfirm)
    : juce::DocumentWindow("Donate", Theme::bodyBg, 0)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new Dialog(std::move(onConfirm)), true);
}
