#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "webremote/QrCode.h"

/** The pairing QR code in the Web Remote dialog: 240 x 240 pixels, the symbol centred in a light margin
    of four modules. A text too long for the code leaves the view white.

    Thread: message
*/
class QrView : public juce::Component
{
public:
    explicit QrView(const juce::String& text);
    void paint(juce::Graphics& g) override;
    /** The dialog puts its own components at a tenth of its width; the code stands in the middle, under
        the centred text. */
    void moved() override;
    void parentSizeChanged() override;
    const QrCode& code() const noexcept { return qr; }

    static constexpr int size = 240;
    /** Light modules between the symbol and each edge of the view. */
    static constexpr int quietModules = 4;

private:
    QrCode qr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QrView)
};
