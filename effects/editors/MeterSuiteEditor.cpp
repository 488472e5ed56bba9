/*
 * Shows loudness, level, spectrum and stereo field as four panels that can be folded away, with a
 * row of controls above them. The effect's parameters hold the settings, including a bit mask of
 * folded panels; controls and clicks write them, and a watch calls followParameters, which lays
 * out and syncs the controls again. A 33 ms timer gathers peaks, bands, a spectrogram column and
 * scope samples into members, and paint draws from those, from the effect's atomics and from the
 * last layout. paint also creates the spectrogram image that the timer then scrolls. All of this
 * shares state without locks on the message thread.
 */
#include "effects/editors/MeterSuiteEditor.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/WindowServices.h"
#include "effects/framework/EffectEdit.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/MeterScale.h"
#include "meters/MeterSuiteMenus.h"
#include "meters/MeterSuitePaint.h"

#include <algorithm>
#include <cmath>

namespace
{
// Non-zero, since zero means no group in JUCE. The VU and LED buttons share it, so one turning on
// turns the other off.
constexpr int meterButtonGroup = 24190;
const juce::Colour onBody{0xff1a1a1e};
const juce::Colour onText{0xffe0c040};

void colourOn(juce::TextButton& b)
{
    b.setColour(juce::TextButton::buttonOnColourId, onBody);
    b.setColour(juce::TextButton::textColourOnId, onText);
}

juce::String oneDecimalOrInf(float v)
{
    return v <= -99.0f ? juce::String("-inf") : juce::String(v, 1);
}

// Sizes below zero become zero, so a panel squeezed by a small window yields an empty rectangle
// and not a reversed one. The position is kept.
juce::Rectangle<float> cut(float x, float y, float w, float h)
{
    return {x, y, std::max(w, 0.0f), std::max(h, 0.0f)};
}
} // namespace

// ---------------------------------------------------------------------------------------------------
void MeterSuiteEditor::Area::mouseUp(const juce::MouseEvent& e)
{
    // Acts on release, so dragging off the area cancels the click. The right button is left to the
    // menus opened in mouseDown.
    if (onClick && !e.mods.isRightButtonDown() && getLocalBounds().contains(e.getPosition()))
        onClick();
}

std::unique_ptr<juce::AccessibilityHandler> MeterSuiteEditor::Area::createAccessibilityHandler()
{
    // An area with an action is announced as a button that can be pressed, the others as images.
    // The role is settled when the handler is made, so onClick has to be set before that.
    if (onClick)
        return std::make_unique<juce::AccessibilityHandler>(
            *this, juce::AccessibilityRole::button,
            juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                                   [this]
                                                   {
                                                       if (onClick)
                                                           onClick();
                                                   }));
    return std::make_unique<juce::AccessibilityHandler>(*this, juce::AccessibilityRole::image);
}

// ---------------------------------------------------------------------------------------------------
MeterSuiteEditor::MeterSuiteEditor(MeterSuiteEffect& s) : suite(s)
{
    setSize(440, 620);
    // Paired with releaseAnalysis in the destructor; the timer uses this view on every tick, so it
    // is prepared before the timer starts.
    MeterSuiteView::prepareAnalysis(view);

    for (auto* b : {&vuButton, &ledButton})
    {
        b->setRadioGroupId(meterButtonGroup, juce::dontSendNotification);
        b->setClickingTogglesState(true);
        colourOn(*b);
        addAndMakeVisible(b);
    }
    vuButton.setTitle(Lang::tr("Meter: VU"));
    ledButton.setTitle(Lang::tr("Meter: LED"));
    vuButton.setTooltip(Lang::tr("Show the level as two VU meters (RMS, about 300 ms)."));
    ledButton.setTooltip(
        Lang::tr("Show the level as LED meters like the mixer (sample peak, white line = peak hold)."));
    // Switching one button of the group also sends a click to the one being turned off. The test
    // lets only the button that is now on write the parameter and speak.
    vuButton.onClick = [this]
    {
        if (!vuButton.getToggleState())
            return;
        setParam(MeterSuite::meter, 0.0f);
        A11y::announce(*this, Lang::tr("VU meters"), false);
    };
    ledButton.onClick = [this]
    {
        if (!ledButton.getToggleState())
            return;
        setParam(MeterSuite::meter, 1.0f);
        A11y::announce(*this, Lang::tr("LED meters"), false);
    };

    // A combo box reserves id 0 for no selection, so the ids are the level plus 100: -18 becomes
    // 82. onChange and syncControls undo or repeat the same shift.
    for (int db : {-24, -20, -18, -14, -12, -6})
        referenceBox.addItem(juce::String(db) + " dBFS", db + 100);
    referenceBox.setTitle(Lang::tr("VU reference"));
    referenceBox.setTooltip(Lang::tr(
        "VU reference: the level in dBFS (RMS) that reads 0 VU. -18 dBFS is the usual studio choice."));
    referenceBox.onChange = [this]
    { setParam(MeterSuite::vuReference, (float) (referenceBox.getSelectedId() - 100)); };
    addAndMakeVisible(referenceBox);

    setupToggle(slowToggle, Lang::tr("Slow"), MeterSuite::analyzerSpeed,
                Lang::tr("Analyzer speed: Slow averages the spectrum longer, Fast follows the music."));
    setupToggle(
        pinToggle, Lang::tr("Pin to sidebar"), MeterSuite::pinToSidebar,
        Lang::tr("Pin to sidebar: shows a small Meter Suite under the Channels list (the Channels window "
                 "opens)."));

    loudnessArea.setTitle(Lang::tr("Loudness"));
    levelArea.setTitle(Lang::tr("Level meters"));
    spectrumArea.setTitle(Lang::tr("Spectrum analyzer"));
    stereoArea.setTitle(Lang::tr("Stereo field"));
    loudnessArea.setTooltip(
        Lang::tr("LUFS short term (3 s), LUFS integrated, True Peak (highest), correlation. "
                 "Click to start integrated loudness and true peak again."));
    levelArea.setTooltip(Lang::tr("VU: RMS, 0 VU = the VU reference. LED: sample peak, the same scale and "
                                  "colours as the mixer meters."));
    spectrumArea.setTooltip(Lang::tr("Spectrum of the signal (L + R), 30 Hz to 20 kHz."));
    stereoArea.setTooltip(
        Lang::tr("Stereo field: mono goes straight up, wide sound spreads to L and R. The bar is "
                 "the correlation: +1 mono, 0 wide, below 0 out of phase."));
    // These panels only display, so clicks fall through to the editor, whose mouseDown handles
    // folding and the menus.
    for (auto* a : {&levelArea, &spectrumArea, &stereoArea})
        a->setInterceptsMouseClicks(false, false);
    // Added hidden; resized decides which ones are visible from the mask of folded parts.
    for (auto* a : {&loudnessArea, &levelArea, &spectrumArea, &stereoArea})
        addChildComponent(a);
    // This panel takes clicks itself for its reset action. Listening to it lets the editor's
    // mouseDown also see presses on its fold triangle and right clicks.
    loudnessArea.addMouseListener(this, false);
    loudnessArea.onClick = [this] { restart(); };

    // Brings controls and layout in line with the parameters once; the watch does so for later
    // changes.
    followParameters();
    watch = std::make_unique<EffectWatch>(suite, [this] { followParameters(); });
    startTimer(33);
}

MeterSuiteEditor::~MeterSuiteEditor()
{
    // Timer and watch go first, because both call back into this object and a tick works on the
    // analysis released at the end.
    stopTimer();
    watch.reset();
    loudnessArea.removeMouseListener(this);
    MeterSuiteView::releaseAnalysis(view);
}

void MeterSuiteEditor::setupToggle(juce::TextButton& button, const juce::String& text, int index,
                                   const juce::String& tooltip)
{
    button.setButtonText(text);
    button.setTitle(text);
    button.setClickingTogglesState(true);
    colourOn(button);
    button.setTooltip(tooltip);
    // The button is captured by reference and has to live as long as its own callback, which holds
    // for members of this editor. The text is copied, as the caller passes a temporary.
    button.onClick = [this, &button, text, index]
    {
        const bool on = button.getToggleState();
        setParam(index, on ? 1.0f : 0.0f);
        A11y::announce(*this, text + (on ? Lang::tr(" on") : Lang::tr(" off")), false);
        // Tells the surrounding window only when the pin is switched on, and only if a listener is
        // found; the parameter has been written by then.
        if (index == MeterSuite::pinToSidebar && on)
            if (auto* listener = WindowServices::find<MeterSuiteEffect::PinListener>(*this))
                listener->meterSuitePinned();
    };
    addAndMakeVisible(button);
}

int MeterSuiteEditor::hiddenParts() const
{
    // The mask is stored as a float parameter and rounded, since plain truncation would turn
    // 4.9999 into 4. A set bit hides a part: 5 hides loudness (bit 0) and spectrum (bit 2).
    return (int) std::lround(suite.getParam(MeterSuite::hiddenParts));
}

float MeterSuiteEditor::vuReference() const
{
    return suite.getParam(MeterSuite::vuReference);
}

bool MeterSuiteEditor::isPartShown(int part) const
{
    return (hiddenParts() & (1 << part)) == 0;
}

// Copies parameters to controls without notifications; otherwise setting a control here would
// write the parameter back and trigger the watch again.
void MeterSuiteEditor::syncControls()
{
    referenceBox.setSelectedId((int) std::lround(vuReference()) + 100, juce::dontSendNotification);
    slowToggle.setToggleState(suite.getParam(MeterSuite::analyzerSpeed) > 0.5f, juce::dontSendNotification);
    pinToggle.setToggleState(suite.getParam(MeterSuite::pinToSidebar) > 0.5f, juce::dontSendNotification);
    const bool led = suite.getParam(MeterSuite::meter) > 0.5f;
    (led ? ledButton : vuButton).setToggleState(true, juce::dontSendNotification);
    (led ? vuButton : ledButton).setToggleState(false, juce::dontSendNotification);
    // The reference plays no part in the LED display, so its box is disabled there.
    referenceBox.setEnabled(!led);
}

void MeterSuiteEditor::setParam(int index, float value)
{
    EffectEdit::write(suite, index, value);
    repaint();
}

// A folded part keeps an 18 px header bar. The spectrum takes 104 px more while the stereo field
// is folded, so folding part 3 changes the height of part 2 as well.
int MeterSuiteEditor::partHeight(int part) const
{
    if (!isPartShown(part))
        return 18;
    switch (part)
    {
        case 0:
            return 118;
        case 1:
            return 130;
        case 2:
            return isPartShown(3) ? 190 : 294;
        default:
            return 234;
    }
}

int MeterSuiteEditor::preferredHeight() const
{
    // The 40 px are the top margin, the control row and the gap below it (8 + 24 + 8). With all
    // four parts shown the total is 744.
    int h = 40;
    for (int i = 0; i < 4; ++i)
        h += partHeight(i) + 8;
    return h;
}

void MeterSuiteEditor::updateHeight()
{
    const int h = preferredHeight();
    // setBounds calls resized only when the size really changes, so with an equal height the
    // layout has to be run by hand to show or hide parts.
    if (getHeight() == h)
        resized();
    else
        setBounds(getX(), getY(), getWidth(), h);
}

juce::String MeterSuiteEditor::balanceText() const
{
    const float l = suite.rmsDb[0].load(std::memory_order_relaxed);
    const float r = suite.rmsDb[1].load(std::memory_order_relaxed);
    // Near silence on both sides a difference means nothing, so a dash is shown. One audible side
    // is enough for a balance.
    if (l < -90.0f && r < -90.0f)
        return "-";
    // Within half a dB counts as centre. Left at -20 and right at -17.5 gives "R 2.5 dB".
    const float d = r - l;
    if (std::abs(d) < 0.5f)
        return "C";
    return (d > 0.0f ? "R " : "L ") + juce::String(std::abs(d), 1) + " dB";
}

void MeterSuiteEditor::resized()
{
    const int w = std::max(0, getWidth() - 16);
    int r = std::max(0, getHeight() - 16);
    const int rowH = std::min(r, 24);
    int left = w;
    // Hands out width from left to right and never more than is left, so in a narrow window the
    // later controls shrink to nothing instead of overlapping the edge.
    auto take = [&left](int want)
    {
        const int got = std::max(0, std::min(want, left));
        left -= got;
        return got;
    };
    int x = 8;
    const int vuW = take(40);
    vuButton.setBounds(x, 8, vuW, rowH);
    x += vuW;
    const int ledW = take(40);
    ledButton.setBounds(x, 8, ledW, rowH);
    // Gaps are taken from the same budget as the controls; leaving one out would let the last
    // control run past the margin.
    x += ledW + take(8);
    const int refW = take(104);
    referenceBox.setBounds(x, 8, refW, rowH);
    x += refW + take(6);
    const int slowW = take(52);
    slowToggle.setBounds(x, 8, slowW, rowH);
    const int pinW = take(110);
    // Aligned to the right margin. At 440 px the row uses 360 of 424, and the rest opens up
    // between Slow and this button.
    pinToggle.setBounds(8 + w - pinW, 8, pinW, rowH);

    int y = 8;
    // y already contains the 8 px margin, so 32 more put the first part at 40. At the preferred
    // height of 744 that leaves 696: 672 for the parts and three gaps of 8.
    const int top = std::min(r, 8 + 24 + 8) - 8;
    y += top;
    r -= top;
    Area* areas[4] = {&loudnessArea, &levelArea, &spectrumArea, &stereoArea};
    for (int i = 0; i < 4; ++i)
    {
        const bool shown = isPartShown(i);
        areas[i]->setVisible(shown);
        // When the window is too short, the lower parts get what remains, down to zero height.
        const int u = std::min(r, partHeight(i));
        if (shown)
        {
            // A part has either a fold triangle or a folded bar, and the other rectangle is
            // emptied. An empty rectangle contains no point, so mouseDown can test both without
            // asking which state applies.
            areas[i]->setBounds(8, y, w, u);
            chips[(size_t) i] = {8, y, 22, 18};
            foldedBars[(size_t) i] = {};
        }
        else
        {
            foldedBars[(size_t) i] = {8, y, w, u};
            chips[(size_t) i] = {};
        }
        r -= u;
        y += u;
        const int gap = std::min(r, 8);
        r -= gap;
        y += gap;
    }
}

void MeterSuiteEditor::restart()
{
    const auto at = getMouseXYRelative();
    if (chips[0].contains(at))
    {
        setParam(MeterSuite::hiddenParts, (float) (hiddenParts() | 1));
        hiddenCache = -1;
        updateHeight();
        return;
    }
    // The effect restarts its own measurements on this request, while the peak maxima shown by the
    // LED view are kept here and need clearing too.
    suite.resetRequest.exchange(1);
    levels.max[0] = levels.max[1] = -100.0f;
    A11y::announce(*this, Lang::tr("Loudness and true peak reset"), false);
}

void MeterSuiteEditor::flipPart(int part)
{
    // Exclusive or flips one bit: part 2 turns mask 0 into 4 and 4 back into 0. The other parts
    // keep their state.
    setParam(MeterSuite::hiddenParts, (float) (hiddenParts() ^ (1 << part)));
    // Read after the write, so the announcement names the new state.
    A11y::announce(*this,
                   MeterSuitePaint::partTitle(part) +
                       (isPartShown(part) ? Lang::tr(" shown") : Lang::tr(" hidden")),
                   false);
    // No valid mask equals -1, so the next followParameters lays out again whatever the mask is.
    hiddenCache = -1;
    updateHeight();
    repaint();
}

MeterSuiteEditor::Menu MeterSuiteEditor::menuAt(juce::Point<int> p) const
{
    // Visibility is tested because a folded area keeps its old bounds. Folded parts, the control
    // row, loudness and the stereo field all lead to the parts menu.
    if (spectrumArea.isVisible() && spectrumArea.getBounds().contains(p))
        return Menu::spectrum;
    if (levelArea.isVisible() && levelArea.getBounds().contains(p))
        return Menu::level;
    return Menu::parts;
}

void MeterSuiteEditor::mouseDown(const juce::MouseEvent& event)
{
    // Presses may come from the loudness area through the listener, with coordinates relative to
    // it; the rectangles tested below belong to the editor.
    const auto e = event.getEventRelativeTo(this);
    const auto p = e.getPosition();
    if (e.mods.isRightButtonDown())
    {
        // The menu's callback may run after the editor has been deleted; the weak pointer is then
        // null and nothing is done.
        juce::Component::SafePointer<MeterSuiteEditor> weak(this);
        auto done = [weak]
        {
            if (auto* editor = weak.getComponent())
            {
                editor->syncControls();
                editor->updateHeight();
                editor->repaint();
            }
        };
        switch (menuAt(p))
        {
            case Menu::spectrum:
                MeterSuiteMenus::spectrum(suite, *this, done);
                break;
            case Menu::level:
                MeterSuiteMenus::level(suite, *this, done);
                break;
            case Menu::parts:
                MeterSuiteMenus::parts(suite, *this, done);
                break;
        }
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (foldedBars[(size_t) i].contains(p) || chips[(size_t) i].contains(p))
        {
            flipPart(i);
            // Stop at once: flipPart has just moved the rectangles this loop is testing.
            return;
        }
}

void MeterSuiteEditor::followParameters()
{
    // Layout runs only when the mask differs from the one last laid out; the controls are cheap
    // and follow every time.
    if (hiddenParts() != hiddenCache)
    {
        hiddenCache = hiddenParts();
        updateHeight();
        repaint();
    }
    syncControls();
}

void MeterSuiteEditor::timerCallback()
{
    MeterSuiteEffect::takePeaksDb(levels, suite, 1.0f / 30.0f, 0);
    // Updated before the spectrogram below, which turns these bands into its next column; paint
    // uses the same set for the curve.
    bands = MeterSuiteView::updateSpectrum(view, suite, suite.getParam(MeterSuite::analyzerSpeed) > 0.5f);

    // The spectrogram gains a column on every second tick, about 66 ms. It waits until paint has
    // created the image, and stands still while the spectrum is folded.
    const bool oddBefore = (tick % 2) != 0;
    ++tick;
    if (oddBefore && spectrogram.isValid() && bands.size() >= 2 && isPartShown(2))
    {
        // The picture is scrolled into a fresh image, since drawing an image onto itself with an
        // offset would read pixels already overwritten. Shifting by -1 frees the last column.
        juce::Image next(juce::Image::ARGB, spectrogram.getWidth(), spectrogram.getHeight(), true);
        {
            // The inner block ends the drawing context before setPixelAt touches the same image.
            juce::Graphics g(next);
            g.drawImageAt(spectrogram, -1, 0);
        }
        const int H = next.getHeight(), c = (int) bands.size(), x = next.getWidth() - 1;
        for (int j = 0; j < H; ++j)
        {
            // The top row gets the last band, the bottom row band 0. A single row is handled apart
            // to avoid dividing by zero.
            const float rowShare = H > 1 ? 1.0f - (float) j / (float) (H - 1) : 1.0f;
            const int band = std::clamp((int) (rowShare * (float) (c - 1)), 0, c - 1);
            // Maps -90 to -20 dB onto 0 to 1, so -55 gives 0.5. The hue then runs from blue to red
            // while the brightness rises; below about -88.6 dB the pixel is nearly black.
            const float v = std::clamp((bands[(size_t) band] + 90.0f) / 70.0f, 0.0f, 1.0f);
            next.setPixelAt(x, j,
                            v < 0.02f
                                ? juce::Colour(0xff050c0b)
                                : juce::Colour::fromHSV(0.58f - 0.58f * v, 0.85f, 0.25f + 0.75f * v, 1.0f));
        }
        spectrogram = next;
    }
    // Either all 1024 samples or none: a count of 0 keeps stale buffer content from being drawn.
    // Both buffers must hold at least that many.
    scopeCount = MeterSuiteEffect::readScope(suite, scopeLeft.data(), scopeRight.data(), 1024) ? 1024 : 0;
    // About twice a second, which is often enough for descriptions read aloud.
    if (++descriptionTick % 15 == 0)
        refreshDescriptions();
    repaint();
}

void MeterSuiteEditor::refreshDescriptions()
{
    loudnessArea.setDescription(oneDecimalOrInf(suite.shortTermLufs.load()) + Lang::tr(" LUFS short term, ") +
                                oneDecimalOrInf(suite.integratedLufs.load()) +
                                Lang::tr(" LUFS integrated, true peak ") +
                                oneDecimalOrInf(suite.truePeakMaxDb.load()) + " dBTP");
    // The spoken values follow the chosen display: peaks in dB for LED, or RMS relative to the
    // reference for VU. An RMS of -20 with a reference of -18 reads -2.0 VU.
    if (suite.getParam(MeterSuite::meter) > 0.5f)
        levelArea.setDescription("L " + oneDecimalOrInf(levels.level[0]) + " dB, R " +
                                 oneDecimalOrInf(levels.level[1]) + " dB");
    else
        levelArea.setDescription("L " + juce::String(suite.rmsDb[0].load() - vuReference(), 1) + " VU, R " +
                                 juce::String(suite.rmsDb[1].load() - vuReference(), 1) + " VU");
    stereoArea.setDescription(Lang::tr("Correlation ") + juce::String(suite.correlation.load(), 2) + ", " +
                              Lang::tr("Balance ") + balanceText());
}

void MeterSuiteEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::sectionBg);
    // What the last layout shows: the parameter may have changed since, until the next tick lays out.
    const Area* areas[4] = {&loudnessArea, &levelArea, &spectrumArea, &stereoArea};
    auto shown = [&areas](int part) { return areas[part]->isVisible(); };
    // Read once, so that the loudness and stereo panels show the same value within one frame.
    const float corr = suite.correlation.load(std::memory_order_relaxed);
    if (shown(0))
    {
        const auto b = loudnessArea.getBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        MeterSuitePaint::panelFrame(g, b, {}, {});
        MeterSuitePaint::loudnessNumbers(g, cut(x + 4, y + 4, w - 8, 46), suite.shortTermLufs.load(),
                                         suite.integratedLufs.load(), suite.truePeakMaxDb.load(), corr, false,
                                         suite.loudnessRange.load(), suite.psr.load());
        const auto screen = cut(x + 8, y + 58, w - 16, (h - 54) - 8);
        MeterSuitePaint::panel(g, screen, &pictures);
        const auto in = screen.reduced(3.0f);
        const float X = in.getX(), Y = in.getY(), Wi = std::max(in.getWidth(), 0.0f),
                    Hi = std::max(in.getHeight(), 0.0f);
        // Scale from -50 at the bottom to -5 at the top: -23 lies at 27/45 = 0.6 and -14 at 36/45
        // = 0.8 of the height.
        auto yOf = [&](float lufs) { return Y + Hi - Hi * std::clamp((lufs + 50.0f) / 45.0f, 0.0f, 1.0f); };
        const juce::Colour guide(0x406dffa6);
        g.setColour(guide);
        for (float ref : {-23.0f, -14.0f})
            g.fillRect(X, (float) (int) yOf(ref), Wi, 1.0f);
        g.setFont(juce::Font(8.5f));
        // 0.4 and 0.2 are those positions measured from the top, less 10 px so that the text
        // stands on its line. Changing the scale in yOf means changing these too.
        g.drawText("-23", cut(X, Y + 0.4f * Hi - 10, Wi, 10), juce::Justification::topLeft, false);
        g.drawText("-14", cut(X, Y + 0.2f * Hi - 10, Wi, 10), juce::Justification::topLeft, false);
        // Counts all values ever stored, so before the ring is full only the first ones are valid,
        // hence the minimum below.
        const unsigned count = suite.historyCount.load(std::memory_order_relaxed);
        const int n = (int) std::min<unsigned>(count, MeterSuiteEffect::shortTermHistoryLength);
        if (n >= 2)
        {
            juce::Path p;
            for (int i = 0; i < n; ++i)
            {
                // Goes from the oldest kept value to the newest, count - 1, wrapped into the ring.
                const unsigned at =
                    (count - (unsigned) n + (unsigned) i) % MeterSuiteEffect::shortTermHistoryLength;
                const float v = suite.shortTermHistory[at].load(std::memory_order_relaxed);
                // The step is fixed at 1/599 of the width and the newest value is at the right
                // edge; 300 values cover about the right half.
                const juce::Point<float> pt{X + Wi - (float) (n - 1 - i) * Wi / 599.0f, yOf(v)};
                if (i == 0)
                    p.startNewSubPath(pt);
                else
                    p.lineTo(pt);
            }
            g.setColour(juce::Colour(0xff6dffa6));
            g.strokePath(p, juce::PathStrokeType(1.4f));
        }
    }
    if (shown(1))
    {
        const auto b = levelArea.getBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const auto crest = juce::String(suite.crestDb.load(), 1);
        if (suite.getParam(MeterSuite::meter) > 0.5f)
        {
            MeterSuitePaint::panelFrame(g, b, "LED", "PEAK   CREST " + crest + " dB");
            const float block = 50.0f;
            // Centres a block of 50 px, two rows and the scale, between the heading and the bottom
            // margin: 49 px down in a panel of 130.
            const float top = y + 28.0f + (h - 38.0f - block) / 2.0f;
            for (int c = 0; c < 2; ++c)
            {
                const float row = top + (float) c * 20.0f;
                g.setColour(Theme::textDim);
                g.setFont(juce::Font(10.0f));
                g.drawText(c == 0 ? "L" : "R", cut(x + 10, row, 14, 14), juce::Justification::centredLeft,
                           false);
                // The maximum since the last reset turns red once a peak has reached full scale
                // and stays red until then.
                g.setColour(levels.max[c] >= 0.0f ? Theme::meterRed : juce::Colours::white);
                g.drawText(oneDecimalOrInf(levels.max[c]), cut(x + w - 50, row, 40, 14),
                           juce::Justification::centredRight, false);
                MeterSuitePaint::ledBar(g, cut(x + 24, row + 2.5f, w - 80, 9), levels.level[c],
                                        levels.hold[c], &pictures);
            }
            g.setColour(Theme::textDim);
            g.setFont(juce::Font(8.5f));
            for (int db : {-40, -30, -20, -12, -6, 0})
                g.drawText(juce::String(db),
                           juce::Rectangle<float>(x + 24 + (w - 80) * MeterScale::position((float) db) - 13,
                                                  top + 20.0f + 18.0f, 26, 10),
                           juce::Justification::centred, false);
        }
        else
        {
            MeterSuitePaint::panelFrame(
                g, b, "VU", "0 VU = " + juce::String((int) vuReference()) + " dBFS   CREST " + crest + " dB");
            // The meters get RMS relative to the reference: -18 dBFS with a reference of -18 reads
            // 0 VU.
            MeterSuitePaint::levelMeters(g, cut(x + 11, y + 24, w - 22, h - 32),
                                         suite.rmsDb[0].load() - vuReference(),
                                         suite.rmsDb[1].load() - vuReference(), false, 6.0f, &pictures);
        }
    }
    if (shown(2))
    {
        const auto b = spectrumArea.getBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        const bool slow = suite.getParam(MeterSuite::analyzerSpeed) > 0.5f;
        MeterSuitePaint::panelFrame(g, b, Lang::tr("Spectrum"), slow ? Lang::tr("Slow") : Lang::tr("Fast"));
        // The curve leaves 88 px for the heading and the spectrogram: it is 102 px high in a panel
        // of 190 and 206 px when the stereo field is folded.
        MeterSuitePaint::spectrum(g, cut(x + 8, y + 22, w - 16, h - 88), bands, false,
                                  (int) std::lround(suite.getParam(MeterSuite::spectrumDisplay)), &pictures);
        const float e = std::min(h - 30.0f, 52.0f);
        const auto screen = cut(x + 8, y + h - 8 - e, w - 16, e);
        MeterSuitePaint::panel(g, screen, &pictures);
        const int iw = (int) std::max(8.0f, w - 22.0f), ih = (int) std::max(8.0f, e - 6.0f);
        // Made on first use and again on a change of size, which drops the picture gathered so
        // far. At 402 px wide it holds about 27 seconds.
        if (!spectrogram.isValid() || spectrogram.getWidth() != iw || spectrogram.getHeight() != ih)
            spectrogram = juce::Image(juce::Image::ARGB, iw, ih, true);
        g.drawImageAt(spectrogram, (int) screen.getX() + 3, (int) screen.getY() + 3);
        // Drawn after the spectrogram so that the shine lies over the picture.
        MeterSuitePaint::gloss(g, screen);
    }
    if (shown(3))
    {
        const auto b = stereoArea.getBounds().toFloat();
        const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        MeterSuitePaint::panelFrame(g, b, Lang::tr("Stereo Field"),
                                    Lang::tr("Correlation ") + (corr >= 0.0f ? "+" : "") +
                                        juce::String(corr, 2));
        // scopeCount may be 0 when the last tick got no samples; the correlation is passed along
        // all the same.
        MeterSuitePaint::stereoField(g, cut(x + 8, y + 24, w - 16, h - 46), scopeLeft.data(),
                                     scopeRight.data(), scopeCount, corr, false, &pictures);
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(10.0f));
        g.drawText(Lang::tr("Balance ") + balanceText(), cut(x + 8, y + h - 22, w - 16, 14),
                   juce::Justification::centred, false);
    }
    for (int i = 0; i < 4; ++i)
    {
        // Drawn after the panels so the triangle stays on top. The rectangles are those of the
        // last layout, so they match what a click would hit.
        if (shown(i) && !chips[(size_t) i].isEmpty())
            MeterSuitePaint::foldTriangle(g, chips[(size_t) i].toFloat(), true);
        else if (!shown(i))
            MeterSuitePaint::sectionHeader(g, foldedBars[(size_t) i].toFloat(), MeterSuitePaint::partTitle(i),
                                           false);
    }
}

juce::Component* createMeterSuiteEditor(InsertEffect& effect)
{
    // Null for any other effect, which then gets the generic editor, so the result is always a
    // newly allocated component.
    if (auto* suite = dynamic_cast<MeterSuiteEffect*>(&effect))
        return new MeterSuiteEditor(*suite);
    return new GenericEffectEditor(effect);
}
