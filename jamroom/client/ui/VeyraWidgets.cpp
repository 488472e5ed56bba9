/*
 * Draws and lays out the small building blocks of the panels: a card that stacks rows, and the
 * texts, person entries, lock sign, level meter and volume slider that can sit in it. A card
 * records its rows first; their heights are worked out from the width when it is measured or
 * resized, and painting then uses the separator rectangles that the last layout stored. Sizes are
 * clamped throughout, so a card that is too small squeezes its later rows down to nothing instead
 * of drawing past its edge. Colours kept as plain ARGB numbers use zero alpha to mean that nothing
 * is drawn.
 */
#include "jamroom/client/ui/VeyraWidgets.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>

namespace VeyraUi
{
namespace
{
juce::Font font(float height, bool bold)
{
    return juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
}

bool hasAlpha(uint32_t argb)
{
    return (argb >> 24) != 0;
}

// Rounds up so that a text given this width doesn't lose its last fraction of a pixel.
int textWidth(const juce::Font& f, const juce::String& text)
{
    return (int) std::ceil(f.getStringWidthFloat(text));
}
} // namespace

// ---- Card

Card::Card(const juce::String& cardTitle, const juce::String& cardSubtitle)
    : title(cardTitle), subtitle(cardSubtitle)
{
    // An untitled card still gets a name for screen readers, while the title field stays empty and
    // no heading is drawn.
    setTitle(title.isEmpty() ? Lang::tr("Veyra") : title);
    setFocusContainerType(juce::Component::FocusContainerType::focusContainer);
}

// Visibility is set first because addChildComponent() leaves it as it is. Bringing each item to
// the front in turn makes the stacking order follow the order of the items.
void Card::addRow(const std::vector<Item>& items, int height)
{
    for (const auto& item : items)
        if (item.component != nullptr)
        {
            item.component->setVisible(true);
            addChildComponent(item.component);
            item.component->toFront(false);
        }
    rows.push_back({items, height, 6, false});
}

void Card::addLine(juce::Component* component, int gap)
{
    keep(component);
    component->setVisible(true);
    addChildComponent(component);
    // The height of -1 tells rowHeight() to measure the row, since wrapped text has no fixed
    // height until the width is known.
    rows.push_back({{{component, 0}}, -1, gap, false});
}

void Card::addSeparator()
{
    rows.push_back({{}, 1, 6, true});
}

int Card::rowHeight(const Row& row, int width) const
{
    if (row.height >= 0)
        return row.height;
    if (!row.items.empty())
        if (auto* words = dynamic_cast<Words*>(row.items.front().component))
        {
            // Takes off the 8 pixel margins and, with a dot, the 14 pixels by which Words::paint()
            // shifts the text. Measuring with any other width could wrap the text differently from
            // how it is drawn.
            const int w = juce::jmax(20, width - 16 - (hasAlpha(words->dotColour) ? 14 : 0));
            juce::TextLayout layout;
            layout.createLayout(words->attributed(), (float) w);
            return juce::jmax(18, (int) std::ceil(layout.getHeight()) + 2);
        }
    return 30;
}

// Has to add up the same margins, title band and gaps that resized() uses up. A title and two rows
// of 30 with a gap of 6 need 8 + 26 + 30 + 6 + 30 + 8 = 108; the gap after the last row is left
// out.
int Card::preferredHeight(int width) const
{
    int h = 8 + (title.isNotEmpty() ? 26 : 0);
    for (const auto& row : rows)
        h += rowHeight(row, width) + row.gapAfter;
    if (!rows.empty())
        h -= rows.back().gapAfter;
    return h + 8;
}

void Card::resized()
{
    const int W = getWidth();
    // The height still free between the margins. Title, rows and gaps each take at most what is
    // left, so rows at the bottom are the first to shrink.
    int room = juce::jmax(getHeight() - 16, 0);
    int y = 8;
    if (title.isNotEmpty())
    {
        const int t = juce::jmin(room, 26);
        room -= t;
        y += t;
    }
    // Rebuilt on each layout; otherwise paint() would also draw the lines of earlier sizes.
    separators.clear();
    for (const auto& row : rows)
    {
        const int h = rowHeight(row, W);
        const int hRow = juce::jmin(room, h);
        const int gap = juce::jmin(room - hRow, row.gapAfter);
        const int rowWidth = juce::jmax(W - 16, 0);
        if (row.separator)
            separators.push_back({8, y, rowWidth, hRow});
        else
        {
            const int n = (int) row.items.size();
            // f counts the items without a fixed width and s sums the fixed widths; the flexible
            // items then share the remainder equally.
            int f = 0, s = 0;
            for (const auto& item : row.items)
                if (item.width <= 0)
                    ++f;
                else
                    s += item.width;
            // Rows made up only of flexible items sit closer together, 2 pixels instead of 6. With
            // a row width of 284, one flexible item beside a fixed 80 gets 284 - 6 - 80 = 198.
            const int sp = (n < 2 || row.height <= 0) ? 0 : (f == n ? 2 : 6);
            const int share = f == 0 ? 0 : juce::jmax(rowWidth - sp * (n - 1) - s, 0) / f;
            int x = 8, left = rowWidth;
            for (const auto& item : row.items)
            {
                if (item.component == nullptr)
                    continue;
                int w = item.width > 0 ? item.width : share;
                // When the fixed widths add up to more than the row, later items get what is left,
                // down to 0.
                w = juce::jmin(w, left);
                left -= w;
                int top = y, height = hRow;
                // Buttons don't stretch in tall rows: in a row of 50 they stay 30 high and start
                // 10 pixels down.
                if (dynamic_cast<juce::Button*>(item.component) != nullptr && hRow > 30)
                {
                    top = y + (hRow - 30) / 2;
                    height = 30;
                }
                item.component->setBounds(x, top, w, height);
                const int g = juce::jmin(left, sp);
                x += w + g;
                left -= g;
            }
        }
        room -= hRow + gap;
        y += hRow + gap;
    }
}

void Card::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (!flat)
        Theme::paintPanel(g, {0, 0, juce::jmax(W, 0), juce::jmax(H, 0)}, 6.0f);
    if (title.isNotEmpty())
    {
        const int titleH = juce::jmin(juce::jmax(H - 16, 0), 20);
        // The subtitle claims its width first, then the title, and the rule fills what remains. At
        // W = 300 with a subtitle of 60 and a title of 100, the rule runs from 114 to 226, 6
        // pixels short of the subtitle at 232.
        int space = juce::jmax(W - 16, 0);
        const auto f = font(14.0f, true);
        g.setFont(f);
        g.setColour(Theme::textDim);
        if (subtitle.isNotEmpty())
        {
            const int sw = juce::jmin(space, textWidth(f, subtitle) + 4);
            const int right = W - 16 < 1 ? 8 : W - 8;
            g.drawText(subtitle, right - sw, 8, sw, titleH, juce::Justification::centredRight, false);
            space -= sw;
            space -= juce::jmin(space, 6);
        }
        const int tw = juce::jmin(textWidth(f, title) + 4, space);
        g.drawText(title, 8, 8, tw, titleH, juce::Justification::centredLeft, true);
        const int g6 = juce::jmin(space - tw, 6);
        g.setColour(Theme::separator);
        g.fillRect(8 + tw + g6, 8 + (titleH - 1) / 2, space - tw - g6, 1);
    }
    g.setColour(Theme::separator);
    for (const auto& r : separators)
        g.fillRect(r);
}

// ---- Words

Words::Words(const juce::String& t, juce::Colour c, bool b, float h, juce::Justification j)
    : text(t), colour(c.getARGB()), bold(b), height(h), justification(j)
{
    setTitle(text);
    setInterceptsMouseClicks(false, false);
}

// Returns early on unchanged input, so it can be called repeatedly without repainting. The
// accessible title is updated along with the text. The row height isn't measured here; that
// happens when the card is laid out.
void Words::setText(const juce::String& newText, juce::Colour newColour)
{
    if (newText == text && newColour.getARGB() == colour)
        return;
    text = newText;
    colour = newColour.getARGB();
    setTitle(text);
    repaint();
}

// Used both by Card::rowHeight() for measuring and by paint() for drawing, so font, wrapping and
// justification can't drift apart.
juce::AttributedString Words::attributed() const
{
    juce::AttributedString s;
    s.setJustification(justification);
    s.setWordWrap(juce::AttributedString::byWord);
    s.append(text, font(height, bold), juce::Colour(colour));
    return s;
}

void Words::paint(juce::Graphics& g)
{
    int x0 = 0;
    if (hasAlpha(dotColour))
    {
        g.setColour(juce::Colour(dotColour));
        g.fillEllipse(1.0f, 6.0f, 7.0f, 7.0f);
        x0 = juce::jmin(getWidth(), 14);
    }
    attributed().draw(g, juce::Rectangle<int>(x0, 0, getWidth() - x0, getHeight()).toFloat());
}

std::unique_ptr<juce::AccessibilityHandler> Words::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::staticText);
}

// ---- Person

Person::Person(const juce::String& n, const juce::String& d, juce::Colour avatar)
    : detailColour(Theme::textDim.getARGB()), name(n), detail(d), avatarColour(avatar.getARGB())
{
    refreshTitle();
}

void Person::setHandle(const juce::String& newHandle)
{
    handle = newHandle;
    refreshTitle();
}

// Joins the parts that are present into one spoken title, such as "Ann @ann, Host"; with no handle
// or detail it is just the name.
void Person::refreshTitle()
{
    auto t = name;
    if (handle.isNotEmpty())
        t << " " << handle;
    if (detail.isNotEmpty())
        t << ", " << detail;
    setTitle(t);
    repaint();
}

void Person::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && onMenu)
        onMenu();
}

void Person::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // A component narrower than the disc gets a negative offset, which keeps the disc centred and
    // cuts both sides equally: W = 20 gives -3.
    const int discX = W < 26 ? (W - 26) / 2 : 0;
    const int discY = (H - 26) / 2;
    g.setColour(juce::Colour(avatarColour));
    g.fillEllipse((float) discX, (float) discY, 26.0f, 26.0f);
    const auto initial = name.trim().substring(0, 1).toUpperCase();
    if (initial.isNotEmpty())
    {
        g.setColour(Theme::textBright);
        g.setFont(font(14.0f, true));
        g.drawText(initial, discX, discY, 26, 26, juce::Justification::centred, false);
    }
    int rest = W - juce::jmin(W, 26);
    const int gap = juce::jmin(rest, 8);
    int x = juce::jmin(W, 26) + gap;
    rest -= gap;

    // With a detail, the name sits at the bottom of the upper half and the detail at the top of
    // the lower half, so the two lines meet in the middle. Without one, the name is centred over
    // the full height.
    const int topH = detail.isNotEmpty() ? H / 2 : H;
    const int bottomH = H - topH;
    const auto just =
        detail.isNotEmpty() ? juce::Justification::bottomLeft : juce::Justification::centredLeft;
    const auto f = font(14.0f, false);
    g.setFont(f);
    g.setColour(Theme::textNormal);
    g.drawText(name, x, 0, rest, topH, just, true);
    if (handle.isNotEmpty())
    {
        const int nw = textWidth(f, name);
        // The handle is drawn only if more than 24 pixels remain for it. With rest = 166 and a
        // name 100 wide, 108 < 142 holds and the handle gets 58.
        if (nw + 8 < rest - 24)
        {
            g.setColour(Theme::textDim);
            g.drawText(handle, x + nw + 8, 0, juce::jmax(rest - nw - 8, 0), topH, just, true);
        }
    }
    if (detail.isNotEmpty())
    {
        if (hasAlpha(dotColour))
        {
            g.setColour(juce::Colour(dotColour));
            g.fillEllipse((float) x + 1.0f, (float) topH + 6.0f, 7.0f, 7.0f);
            const int move = juce::jmin(rest, 14);
            x += move;
            rest -= move;
        }
        g.setColour(juce::Colour(detailColour));
        g.drawText(detail, x, topH, rest, bottomH, juce::Justification::topLeft, true);
    }
}

std::unique_ptr<juce::AccessibilityHandler> Person::createAccessibilityHandler()
{
    juce::AccessibilityActions actions;
    // The menu action is offered only if onMenu is set by the time the handler is created. It is
    // checked again when invoked because it may have been cleared since.
    if (onMenu)
        actions.addAction(juce::AccessibilityActionType::showMenu,
                          [this]
                          {
                              if (onMenu)
                                  onMenu();
                          });
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::staticText,
                                                        std::move(actions));
}

// ---- Lock

Lock::Lock()
{
    setTitle(Lang::tr("Locked or private room"));
    setInterceptsMouseClicks(false, false);
}

void Lock::paint(juce::Graphics& g)
{
    // Centres a sign 12 wide and 15 high: the body takes the lower 9 pixels, and the shackle is a
    // half arc that rises from the body's top edge.
    const float x0 = (float) ((getWidth() - 12) / 2);
    const float yb = (float) ((getHeight() - 15) / 2 + 6);
    g.setColour(Theme::textDim);
    g.fillRoundedRectangle(x0, yb, 12.0f, 9.0f, 2.0f);
    juce::Path shackle;
    shackle.addCentredArc(x0 + 6.0f, yb, 3.5f, 5.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                          juce::MathConstants<float>::halfPi, true);
    g.strokePath(shackle, juce::PathStrokeType(1.8f));
}

// ---- Level

Level::Level()
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

// Maps -60 to 0 dB onto 0 to 1, so a peak of 0.1 (-20 dB) gives about 0.67; zero is handled apart
// because its logarithm is infinite. Rises show at once, while falls are limited to 0.06 per call,
// so the speed of the fall depends on how often this is called: from full to empty takes 17 calls.
// Changes of 0.002 or less are dropped to save repaints.
void Level::setLevel(float peak)
{
    const float dB = peak > 0.0f ? juce::jmax(-60.0f, 20.0f * std::log10(peak)) : -60.0f;
    const float target = juce::jlimit(0.0f, 1.0f, (dB + 60.0f) / 60.0f);
    const float next = target > level ? target : juce::jmax(level - 0.06f, target);
    if (std::abs(next - level) > 0.002f)
    {
        level = next;
        repaint();
    }
}

void Level::paint(juce::Graphics& g)
{
    const int y = (getHeight() - 4) / 2;
    g.setColour(Theme::meterBg);
    g.fillRect(0, y, getWidth(), 4);
    g.setColour(Theme::meterGreen);
    g.fillRect(0.0f, (float) y, juce::jmax((float) getWidth() * level, 0.0f), 4.0f);
}

// ---- Volume

Volume::Volume(const juce::String& personName)
    : juce::Slider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    // One step of 1/76 is 0.5 dB on the scale of 38 dB that getTextFromValue() uses.
    setRange(0.0, 1.0, 1.0 / 76.0);
    setDoubleClickReturnValue(true, 0.8);
    setTitle(Lang::tr("Volume of ") + personName);
    setTooltip(Lang::tr("How loud this person is on this computer. Double-click = 0 dB."));
    setWantsKeyboardFocus(true);
}

juce::String Volume::getTextFromValue(double value)
{
    // The scale is linear in dB around 0.8: 1.0 reads 7.6 dB, 0.8 reads 0.0 dB and 0.0 reads -30.4
    // dB.
    return juce::String((juce::jlimit(0.0, 1.0, value) - 0.8) * 38.0, 1) + " dB";
}

void Volume::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const int tw = juce::jmax(W - 12, 0);
    g.setColour(Theme::faderTrack);
    g.fillRect(6, (H - 4) / 2, tw, 4);
    const float p = (float) valueToProportionOfLength(getValue());
    // The track is inset by 6 pixels so that the cap, 10 wide and centred on the value, stays
    // inside at both ends. At W = 112 the track is 100 long, and the cap's left edge moves from 1
    // to 101.
    const float x = p * (float) tw + 6.0f - 5.0f;
    const float y = (float) H / 2.0f - 10.0f;
    g.setColour(Theme::faderCap);
    g.fillRoundedRectangle(x, y, 10.0f, 20.0f, 2.0f);
    g.setColour(hasKeyboardFocus(false) ? Theme::accentBlue : Theme::faderEdge);
    g.drawRoundedRectangle(x, y, 10.0f, 20.0f, 2.0f, 1.0f);
    g.setColour(Theme::faderLine);
    g.fillRect(x + 1.0f, y + 9.25f, 8.0f, 1.5f);
}

} // namespace VeyraUi
