/*
 * Encodes the text once at construction and paints the finished symbol from it at each repaint,
 * while a move of the view and a resize of its parent both end in the same horizontal centring.
 */
#include "webremote/ui/QrView.h"

#include "app/Lang.h"

#include <cmath>

QrView::QrView(const juce::String& text) : qr(QrCode::encode(text))
{
    setSize(size, size);
    setTitle(Lang::tr("QR code"));
    setDescription(
        Lang::tr("Scan it with the camera of the phone to open the Controller and sign in. It works for "
                 "two minutes, once."));
}

void QrView::moved()
{
    // Setting the position calls moved() again; the test of x ends that round, and y is kept.
    if (auto* parent = getParentComponent())
        if (const int x = (parent->getWidth() - getWidth()) / 2; x != getX())
            setTopLeftPosition(x, getY());
}

void QrView::parentSizeChanged()
{
    moved();
}

void QrView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::white);
    if (!qr.ok)
        return;
    g.setColour(juce::Colours::black);
    // Readers look for four light modules round the symbol; with fewer some phone cameras never find it.
    const int modules = qr.side + 2 * quietModules;
    const float cell = (float) juce::jmin(getWidth(), getHeight()) / (float) modules;
    const float left = ((float) getWidth() - cell * (float) qr.side) * 0.5f,
                top = ((float) getHeight() - cell * (float) qr.side) * 0.5f;
    // Rounded up so that neighbouring squares leave no light seams: a side of 29 gives cells of
    // 240 / 37 = 6.49 pixels, drawn 7 wide at steps of 6 or 7.
    const int s = (int) std::ceil(cell);
    for (int r = 0; r < qr.side; ++r)
        for (int c = 0; c < qr.side; ++c)
            if (qr.modules[(size_t) r][(size_t) c])
                g.fillRect((int) std::floor(left + (float) c * cell),
                           (int) std::floor(top + (float) r * cell), s, s);
}
