/*
 * Checks TessaroLookAndFeel by calling its drawing and layout methods directly, with no window on
 * screen, and reading back pixels, glyphs, fonts, bounds and colour ids. The theme is shared
 * state: Theme's colours are static, and the fixture applies the empty set before each test. A
 * test picks a theme, through useTheme when the look-and-feel's own colour table has to follow,
 * sets up a component with the state and properties in question, draws it into an image and
 * compares. Many expected colours are computed from Theme's current values, so the theme must be
 * in place before both the drawing and the comparison.
 */
#include "app/TessaroLookAndFeel.h"

#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "support/ColourMatch.h"
#include "support/RecordingGraphics.h"
#include "support/ThemeGuard.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
Theme::Values preset(const juce::String& name)
{
    for (auto& entry : Theme::builtInPresets())
        if (entry.name == name)
            return entry.values;
    // The failure does not stop the test, which goes on with an empty set. Later checks may then
    // fail too, and this message with the name is the one to look at first.
    ADD_FAILURE() << name;
    return {};
}

// Members are built in order and destroyed in reverse, so the guard exists before the theme is
// touched and goes last. The look-and-feel is built before the constructor body applies the empty
// set, so its colour table can still hold the theme that was current at that moment; useTheme
// brings the two into line.
struct LookAndFeelFixture : testing::Test
{
    ThemeGuard guard;
    TessaroLookAndFeel lf;

    LookAndFeelFixture() { Theme::apply({}); }

    void useTheme(const Theme::Values& values)
    {
        Theme::apply(values);
        // Theme::apply changes Theme's colours but not the table inside the look-and-feel; this
        // call copies them over. In the other order the table would stay one theme behind.
        lf.applyThemeColours();
    }
};

// The lower layer comes first, so nested calls read in painting order: mix(mix(a, b), c) is a,
// then b, then c on top.
juce::Colour mix(juce::Colour under, juce::Colour over)
{
    return under.overlaidWith(over);
}

// Counts how often the column at x goes from not matching to matching, for y0 <= y < y1. Pixels
// that read no, yes, yes, no, yes give 2. A run already under way at y0 counts as one, and an
// empty range gives 0.
int countRuns(const juce::Image& image, int x, int y0, int y1, std::function<bool(juce::Colour)> matches)
{
    int runs = 0;
    bool inside = false;
    for (int y = y0; y < y1; ++y)
    {
        const bool m = matches(image.getPixelAt(x, y));
        runs += (m && !inside) ? 1 : 0;
        inside = m;
    }
    return runs;
}

// The limits are wide so that blended pixels at a line's edge still count. A grey can never pass,
// since its three channels are equal and cannot be both above 120 and below 80.
bool reddish(juce::Colour c)
{
    return c.getRed() > 120 && c.getGreen() < 80 && c.getBlue() < 80;
}

// Also asks for alpha above 60, so that the faintest edge pixels, which can keep a full green hue,
// do not count as part of the shape.
bool greenish(juce::Colour c)
{
    return c.getGreen() > 120 && c.getRed() < 80 && c.getBlue() < 80 && c.getAlpha() > 60;
}
} // namespace

using TessaroLookAndFeelColours = LookAndFeelFixture;

TEST_F(TessaroLookAndFeelColours, ThemeReachesFrameworkIdsOnlyWhenApplied)
{
    useTheme(preset("Light"));
    // Filled after Light has been applied, so each row ties a framework id to the theme colour it
    // must show, or to full transparency where nothing should be drawn. The text selection is the
    // accent colour at alpha 0x59, which is 89 of 255 or about 35%.
    const std::pair<int, juce::Colour> table[] = {
        {juce::ResizableWindow::backgroundColourId, Theme::bodyBg},
        {juce::DocumentWindow::textColourId, Theme::textNormal},
        {juce::Label::backgroundColourId, juce::Colour(0x00000000u)},
        {juce::TextButton::buttonOnColourId, Theme::buttonDown},
        {juce::TextButton::textColourOnId, Theme::textBright},
        {juce::ComboBox::outlineColourId, Theme::buttonBorder},
        {juce::TooltipWindow::backgroundColourId, Theme::topbarBg},
        {juce::PopupMenu::highlightedBackgroundColourId, Theme::buttonHover},
        {juce::PopupMenu::highlightedTextColourId, Theme::textBright},
        {juce::AlertWindow::backgroundColourId, Theme::bodyBg},
        {juce::ListBox::outlineColourId, Theme::sectionBorder},
        {juce::TableHeaderComponent::outlineColourId, Theme::separator},
        {juce::TextEditor::backgroundColourId, Theme::topbarBg},
        {juce::TextEditor::textColourId, Theme::textBright},
        {juce::TextEditor::focusedOutlineColourId, Theme::accentBlue},
        {juce::TextEditor::highlightColourId, Theme::accentBlue.withAlpha((juce::uint8) 0x59)},
        {juce::BooleanPropertyComponent::backgroundColourId, Theme::topbarBg},
        {juce::ProgressBar::foregroundColourId, Theme::accentBlue},
        {juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000u)},
    };
    for (auto [id, colour] : table)
        EXPECT_EQ(lf.findColour(id), colour) << std::hex << id;

    // Applied on its own, without applyThemeColours, the new theme must not show in the
    // look-and-feel's table yet.
    Theme::apply(preset("Midnight Blue"));
    EXPECT_EQ(lf.findColour(juce::ResizableWindow::backgroundColourId), juce::Colour(0xffd9dadeu))
        << "still Light";
    // The menu style is each look-and-feel's own: setting it re-colours that one and leaves another,
    // even the default one, in its style and colours.
    TessaroLookAndFeel other;
    // A new look-and-feel takes the colours of the theme that is current when it is built, with no
    // call to applyThemeColours.
    EXPECT_EQ(other.findColour(juce::ResizableWindow::backgroundColourId), juce::Colour(0xff0e1426u));
    Theme::apply(preset("Light"));
    // The second look-and-feel is the default while the first one changes style, and the theme is
    // Light by then. If setGlassMode worked on the default instead of its own object, the second
    // would report mode 2 or lose its Midnight Blue background.
    juce::LookAndFeel::setDefaultLookAndFeel(&other);
    lf.setGlassMode(2);
    // Cleared before the local object goes out of scope, so the framework is not left with a
    // default that is about to be destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    EXPECT_EQ(lf.glassMode(), 2);
    EXPECT_EQ(other.glassMode(), 0);
    EXPECT_EQ(other.findColour(juce::ResizableWindow::backgroundColourId), juce::Colour(0xff0e1426u));
    Theme::apply(preset("Midnight Blue"));
    // Setting the style also copies the current theme: the background turns to Midnight Blue here
    // although applyThemeColours is not called.
    lf.setGlassMode(0);
    EXPECT_EQ(lf.glassMode(), 0);
    EXPECT_EQ(lf.findColour(juce::ResizableWindow::backgroundColourId), juce::Colour(0xff0e1426u));
    EXPECT_EQ(other.findColour(juce::ResizableWindow::backgroundColourId), juce::Colour(0xff0e1426u));
}

TEST_F(TessaroLookAndFeelColours, ClearScrollColoursAreDerivedFromThePanels)
{
    struct Case
    {
        juce::uint32 section, thumb, track;
        juce::uint32 wantThumb, wantTrack, wantBackground;
    };
    // With alpha 0 in the theme, the thumb gets a colour chosen from the panel's brightness, dark
    // on light panels and light on dark ones, and the track is that colour at alpha 0x2e. Only the
    // alpha decides: 0x00123456 is still automatic, while 0x01000000 is kept as it is. The
    // background is the final thumb's RGB at alpha 0x1a, so the thumb 0x80102030 gives 0x1a102030.
    const Case cases[] = {
        {0xffeef2f6u, 0x00000000u, 0x00000000u, 0xff20242eu, 0x2e20242eu, 0x1a20242eu}, // light panels
        {0xff333338u, 0x00000000u, 0x00000000u, 0xff8b8f9bu, 0x2e8b8f9bu, 0x1a8b8f9bu}, // dark panels
        {0xff333338u, 0x00123456u, 0x00ffffffu, 0xff8b8f9bu, 0x2e8b8f9bu, 0x1a8b8f9bu}, // alpha 0: automatic
        {0xff333338u, 0x80102030u, 0x01000000u, 0x80102030u, 0x01000000u, 0x1a102030u}, // own colours
    };
    for (auto& c : cases)
    {
        // The set holds ints, so the unsigned colours are cast; the bits stay the same.
        useTheme(
            {{"sectionBg", (int) c.section}, {"scrollThumb", (int) c.thumb}, {"scrollTrack", (int) c.track}});
        EXPECT_EQ(lf.findColour(juce::ScrollBar::thumbColourId).getARGB(), c.wantThumb);
        EXPECT_EQ(lf.findColour(juce::ScrollBar::trackColourId).getARGB(), c.wantTrack);
        EXPECT_EQ(lf.findColour(juce::ScrollBar::backgroundColourId).getARGB(), c.wantBackground);
    }
    EXPECT_EQ(lf.getDefaultScrollbarWidth(), 10);
}

//==============================================================================
using TessaroLookAndFeelButtons = LookAndFeelFixture;

TEST_F(TessaroLookAndFeelButtons, FaceFollowsStateThemeAndAlertProperties)
{
    // The face is the colour before shading. The drawing adds a vertical gradient around it, which
    // the loop allows for when it compares.
    struct Case
    {
        const char* what;
        std::vector<const char*> props;
        bool on, highlighted, down;
        std::function<juce::Colour()> face;
    };
    const juce::Colour ownOn(0xff00aa00u);
    // Several flags can be set at once, and these rows fix which one wins. Toggled on or held down
    // gives the lit face, unless keepColours is set; then on uses the button's own colour and down
    // uses the theme's. alertRed beats alertDefault, and pressed beats hovered: the last row sets
    // both and expects the darker red, not a brighter one.
    const Case cases[] = {
        {"plain", {}, false, false, false, [] { return Theme::buttonBg; }},
        {"hover", {}, false, true, false, [] { return Theme::buttonHover; }},
        {"toggled on: the lit face", {}, true, false, false, [] { return juce::Colour(0xff8a8a8eu); }},
        {"held down is lit too", {}, false, false, true, [] { return juce::Colour(0xff8a8a8eu); }},
        {"lit and hovered", {}, true, true, false, [] { return juce::Colour(0xff8a8a8eu).brighter(0.08f); }},
        {"kept colours, on", {"keepColours"}, true, false, false, [=] { return ownOn; }},
        {"kept colours, down", {"keepColours"}, false, false, true, [] { return Theme::buttonDown; }},
        {"alert default", {"alertDefault"}, false, false, false, [] { return juce::Colour(0xff2f86e6u); }},
        {"alert default hovered",
         {"alertDefault"},
         false,
         true,
         false,
         [] { return juce::Colour(0xff2f86e6u).brighter(0.12f); }},
        {"red wins over default",
         {"alertDefault", "alertRed"},
         false,
         false,
         false,
         [] { return juce::Colour(0xffc8352cu); }},
        {"red pressed",
         {"alertDefault", "alertRed"},
         false,
         true,
         true,
         [] { return juce::Colour(0xffc8352cu).darker(0.2f); }},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::TextButton button("b");
        button.setLookAndFeel(&lf);
        // Set on every button, but only the row with keepColours and the toggle on may show it.
        // The other lit rows must ignore it.
        button.setColour(juce::TextButton::buttonOnColourId, ownOn);
        button.setSize(60, 101);
        button.setToggleState(c.on, juce::dontSendNotification);
        for (auto* p : c.props)
            button.getProperties().set(p, true);

        RecordedImage out(60, 101);
        // Hot pink is the background colour handed in by the caller. No row expects it, so a face
        // taken from this argument would fail everywhere.
        lf.drawButtonBackground(out.g, button, juce::Colours::hotpink, c.highlighted, c.down);
        const auto face = c.face();
        // The gradient runs from 6% brighter at the top to 8% darker at the bottom. In a button
        // 101 px high, rows 2 and 98 lie near its two ends but inside the border.
        EXPECT_TRUE(coloursNear(out.at(30, 2), face.brighter(0.06f)));
        EXPECT_TRUE(coloursNear(out.at(30, 98), face.darker(0.08f)));
        EXPECT_TRUE(coloursNear(out.at(0, 50), Theme::buttonBorder, 1));
        button.setLookAndFeel(nullptr);
    }

    juce::TextButton tiny;
    tiny.setSize(1, 20);
    RecordedImage out(4, 20);
    lf.drawButtonBackground(out.g, tiny, {}, false, false);
    // Column 0 is where the wider buttons above have their border, so an empty pixel there shows
    // that not even the border was drawn.
    EXPECT_EQ(out.at(0, 10).getAlpha(), 0) << "a button 1 px wide draws nothing";
}

TEST_F(TessaroLookAndFeelButtons, TextFontAndColourFollowPropertiesAndState)
{
    // The colour is a function because the theme changes from row to row: it has to be read after
    // useTheme has run for that row, not when the table is built.
    struct Case
    {
        const char* what;
        std::vector<const char*> props;
        bool light, on, enabled;
        const char* style;
        float height;
        std::function<juce::Colour()> colour;
    };
    // The font properties rank pillFont over tinyText over menuFont, and with none of them the
    // height is 11. For the colour, disabled comes first: that row is also toggled on and still
    // expects the dim text. keepColours then keeps the button's own colour for the on state.
    const Case cases[] = {
        {"plain", {}, false, false, true, "Semibold", 11.0f, [] { return Theme::textNormal; }},
        {"menu font", {"menuFont"}, false, false, true, "Semibold", 14.0f, [] { return Theme::textNormal; }},
        {"tiny wins",
         {"menuFont", "tinyText"},
         false,
         false,
         true,
         "Semibold",
         8.0f,
         [] { return Theme::textNormal; }},
        {"pill",
         {"pillFont", "tinyText"},
         false,
         false,
         true,
         "Bold",
         10.0f,
         [] { return Theme::textNormal; }},
        // White reads at 2.9:1 on the built-in theme's lit face: the caption is white moved the least way
        // that reads there, near black.
        {"lit, built-in theme",
         {},
         false,
         true,
         true,
         "Semibold",
         11.0f,
         []
         {
             // The two colours are the ends of the lit face's gradient, so the caption has to be
             // readable at the top as well as at the bottom of the button.
             const juce::Colour face(0xff8a8a8eu);
             return ThemeUtil::readableOn(juce::Colours::white, {face.brighter(0.06f), face.darker(0.08f)});
         }},
        {"lit, Light theme",
         {},
         true,
         true,
         true,
         "Semibold",
         11.0f,
         [] { return juce::Colour(0xff15161au); }},
        {"kept colours keep their own",
         {"keepColours"},
         false,
         true,
         true,
         "Semibold",
         11.0f,
         [] { return juce::Colour(0xff00ccffu); }},
        {"disabled", {}, false, true, false, "Semibold", 11.0f, [] { return Theme::textDim; }},
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        useTheme(c.light ? preset("Light") : Theme::Values{});
        juce::Component parent;
        juce::TextButton button("Wide enough text");
        parent.addAndMakeVisible(button);
        button.setLookAndFeel(&lf);
        button.setColour(juce::TextButton::textColourOnId, juce::Colour(0xff00ccffu));
        button.setSize(120, 24);
        button.setToggleState(c.on, juce::dontSendNotification);
        parent.setEnabled(c.enabled); // enabled means the button and every parent
        for (auto* p : c.props)
            button.getProperties().set(p, true);

        RecordedImage out(120, 24);
        lf.drawButtonText(out.g, button, false, false);
        // Without this the loop over the glyphs would check nothing and pass if no text had been
        // drawn.
        ASSERT_FALSE(out.glyphs().empty());
        for (auto& glyph : out.glyphs())
        {
            // Each glyph is checked, not just the first, so a caption that changed font or colour
            // halfway would be caught.
            EXPECT_EQ(glyph.font.getTypefaceStyle(), c.style);
            EXPECT_FLOAT_EQ(glyph.font.getHeight(), c.height);
            EXPECT_EQ(glyph.colour, c.colour());
        }
        button.setLookAndFeel(nullptr);
    }
}

// The label is too long on purpose. A short centred one would stay clear of the arrow even if no
// room were set aside for it, whereas this one fills the text area up to its right edge.
TEST_F(TessaroLookAndFeelButtons, DropArrowTakesTwelvePixelsFromTheTextArea)
{
    juce::TextButton button("A long label that must be squeezed into the button");
    button.setSize(100, 24);
    button.getProperties().set("dropArrow", true);

    RecordedImage out(100, 24);
    lf.drawButtonText(out.g, button, false, false);
    ASSERT_FALSE(out.glyphs().empty());
    // Each glyph must start left of x = 84, which is 16 px from the button's right edge.
    for (auto& glyph : out.glyphs())
        EXPECT_LT(glyph.at.x, 100.0f - 16.0f);
    // The arrow is small and its edges are blended, hence the wide tolerance of 60. The empty
    // pixel at row 4 in the same column shows that it sits near the middle and does not fill the
    // height.
    EXPECT_TRUE(coloursNear(out.at(91, 11), Theme::textNormal, 60)) << "the arrow, in the text colour";
    EXPECT_EQ(out.at(91, 4).getAlpha(), 0);
}

//==============================================================================
using TessaroLookAndFeelLabels = LookAndFeelFixture;

// The label's font gives only the height; the style is replaced with Semibold. The text colour
// comes from the label itself, and its alpha is halved when the label is disabled.
TEST_F(TessaroLookAndFeelLabels, SemiboldAtOwnHeightAndHalfAlphaWhenDisabled)
{
    juce::Label label("l", "Gain");
    label.setLookAndFeel(&lf);
    label.setFont(juce::Font(17.0f));
    label.setSize(80, 24);
    label.setColour(juce::Label::textColourId, juce::Colour(0xff336699u));

    for (bool enabled : {true, false})
    {
        label.setEnabled(enabled);
        RecordedImage out(80, 24);
        lf.drawLabel(out.g, label);
        ASSERT_FALSE(out.glyphs().empty());
        EXPECT_EQ(out.glyphs()[0].font.getTypefaceStyle(), "Semibold");
        EXPECT_FLOAT_EQ(out.glyphs()[0].font.getHeight(), 17.0f);
        EXPECT_EQ(out.glyphs()[0].colour,
                  juce::Colour(0xff336699u).withMultipliedAlpha(enabled ? 1.0f : 0.5f));
    }

    label.setEnabled(true);
    label.setColour(juce::Label::backgroundColourId, juce::Colour(0xff102030u));
    label.setEditable(true);
    // While the editor is open it shows the text itself, so drawLabel must paint the background
    // and leave the text out, or it would appear twice. The opaque background set just before
    // makes it visible that the method did run.
    label.showEditor();
    RecordedImage editing(80, 24);
    lf.drawLabel(editing.g, label);
    EXPECT_TRUE(editing.glyphs().empty());
    EXPECT_EQ(editing.at(2, 2), juce::Colour(0xff102030u));
    // Closes the editor and throws away its contents, so the label is not destroyed in the middle
    // of an edit.
    label.hideEditor(true);
    label.setLookAndFeel(nullptr);
}

//==============================================================================
using TessaroLookAndFeelComboBoxes = LookAndFeelFixture;

TEST_F(TessaroLookAndFeelComboBoxes, TextPlacementAndFonts)
{
    juce::ComboBox box;
    box.setSize(200, 30);
    juce::Label label;
    label.setJustificationType(juce::Justification::centredLeft);

    // In a box of 200 by 30 the text starts at x = 4 and ends at 190, which leaves 10 px on the
    // right and 1 px above and below. The label keeps the justification it already had.
    lf.positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(4, 1, 186, 28));
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 11.0f);

    // The same box and label are used again, so the property is read at each call. The margin is
    // now 16 px on both sides, which gives 200 - 32 = 168, and the label's justification is
    // replaced.
    box.getProperties().set("centredBig", true);
    lf.positionComboBoxText(box, label);
    EXPECT_EQ(label.getBounds(), juce::Rectangle<int>(16, 1, 168, 28));
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 14.0f);
    EXPECT_EQ(label.getFont().getTypefaceStyle(), "Semibold");
}

TEST_F(TessaroLookAndFeelComboBoxes, ItsMenuIsTouchSized)
{
    juce::ComboBox box;
    box.setSize(150, 22);
    juce::Label label;
    label.setSize(100, 20);
    EXPECT_FALSE(lf.isBigMenu());
    // Asking for the options has a side effect: it switches the look-and-feel to big menus, as the
    // checks on isBigMenu before and after show. The minimum width is that of the box, 150, and
    // not that of the label, 100.
    const auto options = lf.getOptionsForComboBoxPopupMenu(box, label);
    EXPECT_EQ(options.getStandardItemHeight(), 30);
    EXPECT_EQ(options.getMinimumWidth(), 150);
    EXPECT_TRUE(lf.isBigMenu());
}

TEST_F(TessaroLookAndFeelComboBoxes, FaceVariantsFromProperties)
{
    // Fixed colours, well apart from each other, so that the overlays below give results that
    // cannot be confused with the plain face.
    useTheme({{"buttonBg", (int) 0xff4a4a50u},
              {"selection", (int) 0xff2060c0u},
              {"textNormal", (int) 0xffe0e0e0u},
              {"textDim", (int) 0xff707070u}});
    const juce::Colour selection(0xff2060c0u);

    // Draws a box after changing only the strip area's colour. The whole current theme is captured
    // and applied again with that one value replaced, so the colours set above stay in force. The
    // height of 41 gives a middle row, 20.
    auto draw = [&](juce::ComboBox& box, juce::uint32 area)
    {
        Theme::apply(
            [&]
            {
                auto v = Theme::capture();
                v["stripAreaBg"] = (int) area;
                return v;
            }());
        auto out = std::make_unique<RecordedImage>(120, 41);
        lf.drawComboBox(out->g, 120, 41, false, 0, 0, 0, 0, box);
        return out;
    };
    constexpr juce::uint32 dark = 0xff050505u, light = 0xff808080u;

    juce::ComboBox plain;
    auto face = draw(plain, dark);
    EXPECT_TRUE(coloursNear(face->at(30, 2), Theme::buttonBg.brighter(0.06f)));
    EXPECT_TRUE(coloursNear(face->at(30, 38), Theme::buttonBg.darker(0.08f)));
    // The arrow's centre is 9 px from the right edge. The tolerance of 40 allows for its blended
    // edges.
    EXPECT_TRUE(coloursNear(face->at(120 - 9, 20), Theme::textNormal, 40)) << "arrow";

    juce::ComboBox recessed;
    recessed.getProperties().set("recessed", true);
    // A recessed box is flat with a black outline, but only over a dark strip area. Over the light
    // one the same box must get the ordinary gradient face back.
    auto r = draw(recessed, dark);
    EXPECT_EQ(r->at(30, 20), juce::Colour(0xff101114u));
    EXPECT_EQ(r->at(30, 0), juce::Colour(0xff000000u)) << "black outline";
    auto rLight = draw(recessed, light);
    EXPECT_TRUE(coloursNear(rLight->at(30, 2), Theme::buttonBg.brighter(0.06f)))
        << "only while the mixer is dark";

    juce::ComboBox open;
    open.getProperties().set("fxOpen", true);
    // An open box has the selection colour laid over its normal face at alpha 0x8c, which is 140
    // of 255 or about 55%.
    auto o = draw(open, light);
    EXPECT_TRUE(coloursNear(
        o->at(30, 2), mix(Theme::buttonBg.brighter(0.06f), selection.withAlpha((juce::uint8) 0x8c)), 3));
    EXPECT_TRUE(coloursNear(o->at(30, 0), selection.brighter(0.2f), 30)) << "brighter, thicker outline";

    juce::ComboBox slot;
    slot.getProperties().set("slotSel", true);
    slot.getProperties().set("slotOff", 2);
    auto s = draw(slot, light);
    // Starts from the middle row of the plain box, so the gradient is already in the value. The
    // selection goes on at alpha 0x73, about 45%, then black at 0x66, which is 40%. The order
    // matters: with the veil underneath, the selection would come out brighter.
    const auto under = mix(mix(face->at(30, 20), selection.withAlpha((juce::uint8) 0x73)),
                           juce::Colours::black.withAlpha((juce::uint8) 0x66));
    EXPECT_TRUE(coloursNear(s->at(30, 20), under, 3)) << "selection overlay under a 40% veil";

    juce::ComboBox picker;
    picker.getProperties().set("extraCount", 3);
    picker.setEnabled(false);
    auto p = draw(picker, light);
    // A count of 3 has to give exactly two glyphs, and the plain boxes' arrow is not one of them,
    // since it is not text.
    ASSERT_EQ(p->glyphs().size(), 2u);
    for (auto& glyph : p->glyphs())
    {
        EXPECT_EQ(glyph.font.getTypefaceStyle(), "Bold");
        EXPECT_FLOAT_EQ(glyph.font.getHeight(), 10.0f);
        // The box is disabled, yet the count keeps its bright selection colour; only the arrow is
        // dimmed. The glyphs start between x = 86 and 108, just left of the arrow at 111.
        EXPECT_EQ(glyph.colour, selection.brighter(0.5f));
        EXPECT_GE(glyph.at.x, 120.0f - 34.0f);
        EXPECT_LT(glyph.at.x, 120.0f - 12.0f);
    }
    EXPECT_TRUE(coloursNear(p->at(120 - 9, 20), Theme::textDim, 40)) << "disabled arrow";
}

//==============================================================================
using TessaroLookAndFeelSliders = LookAndFeelFixture;

TEST_F(TessaroLookAndFeelSliders, ThumbRadiusByStyle)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        int w, h;
        double handleH;
        int expected;
    };
    // A vertical fader's radius is half its handle height, rounded down: 37 gives 18, and 23 is
    // used when the property is not set. A horizontal fader has 11. The other styles take half of
    // the shorter side, up to 12: a bar 17 px high gives 8, one 30 px high stops at 12, and a
    // rotary of 20 by 60 gives 10.
    const Case cases[] = {
        {juce::Slider::LinearVertical, 40, 200, -1, 23},
        {juce::Slider::LinearVertical, 40, 200, 36, 18},
        {juce::Slider::LinearVertical, 40, 200, 37, 18},
        {juce::Slider::LinearHorizontal, 200, 40, -1, 11},
        {juce::Slider::LinearBar, 200, 30, -1, 12},
        {juce::Slider::LinearBar, 200, 17, -1, 8},
        {juce::Slider::TwoValueHorizontal, 200, 10, -1, 5},
        {juce::Slider::RotaryVerticalDrag, 20, 60, -1, 10},
        {juce::Slider::RotaryVerticalDrag, 40, 60, -1, 12},
    };
    for (auto& c : cases)
    {
        juce::Slider slider(c.style, juce::Slider::NoTextBox);
        slider.setSize(c.w, c.h);
        // The rows with -1 leave the property out altogether, which tests the default instead of a
        // negative height.
        if (c.handleH > 0)
            slider.getProperties().set("faderHandleH", c.handleH);
        EXPECT_EQ(lf.getSliderThumbRadius(slider), c.expected) << c.style << " " << c.handleH;
    }
}

TEST_F(TessaroLookAndFeelSliders, VerticalFaderTrackHandleAndGrooves)
{
    // Each part has its own strong colour, so one pixel tells which part was drawn there. The
    // handle's edge has the cap's colour and the separator the track's, so neither brings in
    // another colour.
    useTheme({{"faderTrack", (int) 0xff0000ffu},
              {"faderCap", (int) 0xff101010u},
              {"faderGroove", (int) 0xffff0000u},
              {"faderLine", (int) 0xff00ff00u},
              {"faderEdge", (int) 0xff101010u},
              {"separator", (int) 0xff0000ffu}});

    for (double handleH : {46.0, 36.0})
    {
        SCOPED_TRACE(handleH);
        juce::Slider fader(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.getProperties().set("faderHandleH", handleH);
        RecordedImage out(60, 220);
        const float pos = 150.0f;
        lf.drawLinearSlider(out.g, 0, 10, 60, 200, pos, 16.0f, 204.0f, juce::Slider::LinearVertical, fader);

        const int cx = 30;
        // The drawing area starts at y = 10 and the track is inset by 6 px at each end, so it
        // covers rows 16 to 203. The pixels just outside, 15 and 205, must be empty.
        EXPECT_EQ(out.at(cx, 10 + 7), juce::Colour(0xff0000ffu)) << "track starts at y + 6";
        EXPECT_EQ(out.at(cx, 10 + 192), juce::Colour(0xff0000ffu)) << "and ends at y + 194";
        EXPECT_EQ(out.at(cx, 10 + 5).getAlpha(), 0);
        EXPECT_EQ(out.at(cx, 10 + 195).getAlpha(), 0);

        // 29 px wide, centred on the track; H - 1 tall, centred on the position.
        const int half = (int) (handleH / 2.0);
        EXPECT_GT(out.at(cx - 14, (int) pos).getAlpha(), 200);
        EXPECT_GT(out.at(cx + 13, (int) pos).getAlpha(), 200);
        EXPECT_EQ(out.at(cx - 16, (int) pos).getAlpha(), 0);
        EXPECT_EQ(out.at(cx + 16, (int) pos).getAlpha(), 0);
        // Column cx - 8 is beside the track, so whatever shows there belongs to the handle. For a
        // height of 46 the half is 23: row 128 is inside the handle, and row 125 is above it.
        EXPECT_GT(out.at(cx - 8, (int) pos - half + 1).getAlpha(), 200);
        EXPECT_NE(out.at(cx - 8, (int) pos - half - 2), juce::Colour(0xff101010u));

        // Grooves lie in pairs around the centre line, so the red runs down a column beside the
        // track are halved. A handle of 46 has 6 runs and 3 pairs; one of 36 has room for 4 runs
        // and 2 pairs.
        const int pairs = countRuns(out.image, cx - 6, (int) pos - half, (int) pos + half, reddish) / 2;
        EXPECT_EQ(pairs, handleH < 40.0 ? 2 : 3);
        EXPECT_TRUE(greenish(out.at(cx - 6, (int) pos))) << "centre line";
    }

    juce::Slider fader(juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    RecordedImage none(60, 20);
    // With a height of 12 the two insets of 6 px leave no track at all. The second call has a long
    // enough track but a position that is not a number. Both draw into the same image, which must
    // stay empty in the column where the track would run.
    lf.drawLinearSlider(none.g, 0, 0, 60, 12, 6.0f, 6.0f, 6.0f, juce::Slider::LinearVertical, fader);
    lf.drawLinearSlider(none.g, 0, 0, 60, 200, std::nanf(""), 6.0f, 6.0f, juce::Slider::LinearVertical,
                        fader);
    for (int y = 0; y < 20; ++y)
        ASSERT_EQ(none.at(30, y).getAlpha(), 0) << "too short a track, or no position: nothing drawn";
}

TEST_F(TessaroLookAndFeelSliders, HorizontalFaderHandleIsCentredOnThePosition)
{
    useTheme({{"faderCap", (int) 0xff202020u}, {"faderTrack", (int) 0xff0000ffu}});
    juce::Slider fader(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    RecordedImage out(200, 40);
    lf.drawLinearSlider(out.g, 0, 0, 200, 40, 100.0f, 0.0f, 200.0f, juce::Slider::LinearHorizontal, fader);
    // Row 12 is above the track, so only the handle can show there. It covers 91 to 109 and is
    // gone at 88 and 112, which fits the radius of 11 around the position 100.
    EXPECT_GT(out.at(91, 12).getAlpha(), 200);
    EXPECT_GT(out.at(109, 12).getAlpha(), 200);
    EXPECT_EQ(out.at(88, 12).getAlpha(), 0);
    EXPECT_EQ(out.at(112, 12).getAlpha(), 0);
    EXPECT_EQ(out.at(40, 20), juce::Colour(0xff0000ffu)) << "track";
}

//==============================================================================
namespace
{
// A knob drawn into an 80 by 80 image that starts out transparent, with ways to read it by angle,
// by colour and by area.
struct KnobRender
{
    juce::Image image{juce::Image::ARGB, 80, 80, true, juce::SoftwareImageType()};
    float cx = 40.0f, cy = 40.0f;

    // Angles are clockwise from 12 o'clock, as for rotary sliders, hence sine for x and minus
    // cosine for y. Radius 34.5 at 0.6 rad gives x = 40 + 19.5 and y = 40 - 28.5, that is pixel
    // (59, 11).
    juce::Colour at(float radius, float angle) const
    {
        return image.getPixelAt((int) std::floor(cx + std::sin(angle) * radius),
                                (int) std::floor(cy - std::cos(angle) * radius));
    }

    // Without a second function the whole image is searched.
    int count(std::function<bool(juce::Colour)> f, std::function<bool(int, int)> where = nullptr) const
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((!where || where(x, y)) && f(image.getPixelAt(x, y)))
                    ++n;
        return n;
    }

    // Adds up coverage in whole pixels: a half-covered edge pixel adds 0.5. For an opaque line
    // this gives its area, so dividing by the length gives its width.
    float alphaSum(std::function<bool(int, int)> where) const
    {
        float sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (where(x, y))
                    sum += (float) image.getPixelAt(x, y).getAlpha() / 255.0f;
        return sum;
    }
};

// The framework takes angles from 0 up: one turn on, -2.5 and 2.5 rad.
constexpr float knobStart = juce::MathConstants<float>::twoPi - 2.5f,
                knobEnd = juce::MathConstants<float>::twoPi + 2.5f;
} // namespace

TEST_F(TessaroLookAndFeelSliders, BipolarKnobArcStartsAtZero)
{
    useTheme({{"knobArc", (int) 0xff00ff00u}, {"knobTrack", (int) 0xff0000ffu}});
    juce::Slider knob(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange(-12.0, 12.0);
    knob.setRotaryParameters(knobStart, knobEnd, true);

    // In a range of -12 to 12, the value 0 is proportion 0.5 and points to 12 o'clock, and 6 is
    // proportion 0.75, or 1.25 rad further clockwise. The arc goes from zero to the value, so it
    // is empty in the first case.
    for (double value : {0.0, 6.0})
    {
        SCOPED_TRACE(value);
        knob.setValue(value);
        KnobRender k;
        juce::Graphics g(k.image);
        lf.drawRotarySlider(g, 0, 0, 80, 80, (float) knob.valueToProportionOfLength(value), knobStart,
                            knobEnd, knob);
        const int green = k.count(greenish);
        if (value == 0.0)
            EXPECT_EQ(green, 0) << "no value arc at zero";
        else
        {
            EXPECT_GT(green, 20);
            // The limit is 3 px left of the centre, which leaves room for the blunt or blended
            // start of the arc at 12 o'clock.
            EXPECT_EQ(k.count(greenish, [](int x, int) { return x < 37; }), 0)
                << "runs clockwise from 12 o'clock";
            EXPECT_TRUE(greenish(k.at(34.5f, 0.6f)));
        }
    }
}

TEST_F(TessaroLookAndFeelSliders, ArcFromEndAndLiveDot)
{
    useTheme({{"knobArc", (int) 0xff00ff00u}, {"knobTrack", (int) 0xff0000ffu}});
    juce::Slider knob(juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setRange(0.0, 1.0);
    // With this property the arc covers the stretch from the value to the end. Proportion 0.75 is
    // at 1.25 rad, so the arc runs from there to 2.5 rad: 2.3 lies on it, -2.3 does not.
    knob.getProperties().set("arcFromEnd", true);
    knob.getProperties().set("liveProp", 0.0);

    KnobRender k;
    {
        juce::Graphics g(k.image);
        lf.drawRotarySlider(g, 0, 0, 80, 80, 0.75f, knobStart, knobEnd, knob);
    }
    // Radius of the middle of the ring: the knob's radius is 39, the ring is 12% of it thick,
    // about 4.7 px, and half of that plus 0.5 comes off, which gives about 36.2.
    const float ra = 39.0f - 39.0f * 0.12f / 2.0f - 0.5f;
    EXPECT_TRUE(greenish(k.at(ra, 2.3f))) << "arc near the end";
    EXPECT_FALSE(greenish(k.at(ra, -2.3f))) << "none near the start";
    auto orange = [](juce::Colour c)
    { return c.getRed() > 200 && c.getGreen() > 120 && c.getGreen() < 190 && c.getBlue() < 80; };
    EXPECT_TRUE(orange(k.at(ra, knobStart))) << "live dot at proportion 0";

    // A value of 0 still counts as set and shows the dot at the start; the dot goes away only when
    // the property is removed.
    knob.getProperties().remove("liveProp");
    KnobRender without;
    {
        juce::Graphics g(without.image);
        lf.drawRotarySlider(g, 0, 0, 80, 80, 0.75f, knobStart, knobEnd, knob);
    }
    EXPECT_EQ(without.count(orange), 0);
}

TEST_F(TessaroLookAndFeelSliders, EndDotsAndPointerWidthChangeAtRadiusFourteen)
{
    // Only the pointer and the end dots are visible.
    useTheme({{"knobArc", 0},
              {"knobTrack", 0},
              {"knobFlat", 0},
              {"buttonBorder", 0},
              {"knobIndicator", (int) 0xffffffffu}});
    // 14 is the first radius with end dots and the wider pointer, 13 is still without them, so a
    // limit that moved by one would fail.
    for (float r : {13.0f, 14.0f})
    {
        SCOPED_TRACE(r);
        KnobRender k;
        {
            juce::Graphics g(k.image);
            TessaroLookAndFeel::paintKnob(g, k.cx, k.cy, r, knobStart, knobEnd, 0.5f, -1.0f,
                                          juce::Colour(0x00000000u), true, false, false);
        }
        // Works out the knob's inner sizes for the radius. The ring is never thinner than 2 px,
        // which applies to both sizes here: 12% of 14 is only 1.68. That makes the ring's middle
        // 12.5 and the body's radius 10.75.
        const float u = std::max(0.12f * r, 2.0f), ra = r - u / 2.0f - 0.5f, rb = 0.86f * ra;
        auto inBody = [&](int x, int y) { return std::hypot(x + 0.5f - k.cx, y + 0.5f - k.cy) < 0.9f * rb; };
        auto outside = [&](int x, int y) { return !inBody(x, y); };
        // The pointer is the only thing visible in the body, so its area divided by its length,
        // 0.48 of the body's radius, is its width.
        const float pointer = k.alphaSum(inBody) / (0.48f * rb);
        EXPECT_NEAR(pointer, r >= 14.0f ? 2.0f : 1.6f, 0.25f) << "pointer line width";
        // The end dots lie outside the body. More than one pixel's worth of coverage there means
        // that they were drawn.
        EXPECT_EQ(k.alphaSum(outside) > 1.0f, r >= 14.0f) << "end dots";
    }
}

TEST_F(TessaroLookAndFeelSliders, DisabledMutedKnobFadesToTwentyTwoPercent)
{
    // Track alone, then the end dots alone: read their strongest alpha.
    auto strongest = [&](const Theme::Values& values, float r)
    {
        useTheme(values);
        KnobRender k;
        {
            juce::Graphics g(k.image);
            TessaroLookAndFeel::paintKnob(g, k.cx, k.cy, r, knobStart, knobEnd, 0.0f, -1.0f,
                                          juce::Colour(0x00000000u), false, false, true);
        }
        int best = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                best = std::max(best, (int) k.image.getPixelAt(x, y).getAlpha());
        return best;
    };
    // These colours are fully transparent in both runs. The end dots are still drawn with them,
    // which is why the track is measured on a knob too small to have dots.
    const Theme::Values hidden{{"knobFlat", 0}, {"buttonBorder", 0}, {"knobIndicator", 0}};
    auto trackOnly = hidden;
    trackOnly["knobTrack"] = (int) 0xff0000ffu;
    auto dotsOnly = hidden;
    dotsOnly["knobTrack"] = 0;
    // An opaque track at 0.22 gives 0.22 * 255 = 56.1; the dots at 0.198 give 50.5. The tolerance
    // of 2 covers rounding.
    EXPECT_NEAR(strongest(trackOnly, 13.0f), 56, 2); // 0.22, below the radius that has end dots
    EXPECT_NEAR(strongest(dotsOnly, 36.0f), 50, 2);  // 0.198
}

TEST_F(TessaroLookAndFeelSliders, TextBoxIsSemiboldTenCentred)
{
    juce::Slider slider(juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    // The method returns a new label that belongs to the caller, so it is put in a unique_ptr at
    // once.
    std::unique_ptr<juce::Label> box(lf.createSliderTextBox(slider));
    EXPECT_EQ(box->getFont().getTypefaceStyle(), "Semibold");
    EXPECT_FLOAT_EQ(box->getFont().getHeight(), 10.0f);
    EXPECT_EQ(box->getJustificationType(), juce::Justification::centred);
}

//==============================================================================
using TessaroLookAndFeelOthers = LookAndFeelFixture;

TEST_F(TessaroLookAndFeelOthers, TooltipSitsCentredAboveTheMouseInsideTheParent)
{
    const juce::Rectangle<int> screen(0, 0, 1000, 800);
    const auto middle = lf.getTooltipBounds("Gain", {500, 400}, screen);
    EXPECT_EQ(middle.getX(), 500 - middle.getWidth() / 2);
    EXPECT_EQ(middle.getBottom(), 400 - 14);

    // Centred above a mouse at (3, 5), the tooltip would stick out to the left and at the top. It
    // is moved to the corner and keeps its full size.
    const auto corner = lf.getTooltipBounds("Gain", {3, 5}, screen);
    EXPECT_EQ(corner.getPosition(), juce::Point<int>(0, 0));
    EXPECT_EQ(corner.withZeroOrigin(), middle.withZeroOrigin());

    // The text is wider than the parent area, which spans x = 20 to 80. Moving cannot help here,
    // so the tooltip is cut to the area's width.
    const auto narrow = lf.getTooltipBounds("A tooltip that is a good deal wider than its parent area",
                                            {50, 300}, {20, 0, 60, 800});
    EXPECT_EQ(narrow.getX(), 20);
    EXPECT_EQ(narrow.getWidth(), 60);
}

TEST_F(TessaroLookAndFeelOthers, TableHeaderHasDividersAfterEachVisibleColumn)
{
    useTheme({{"topbarBg", (int) 0xff202020u}, {"separator", (int) 0xffff0000u}});
    juce::TableHeaderComponent header;
    header.addColumn("A", 1, 50);
    header.addColumn("B", 2, 70);
    header.addColumn("Hidden", 3, 30);
    header.setColumnVisible(3, false);
    header.setSize(300, 24);

    RecordedImage out(300, 24);
    lf.drawTableHeaderBackground(out.g, header);
    EXPECT_EQ(out.at(10, 10), juce::Colour(0xff202020u));
    EXPECT_EQ(out.at(10, 23), juce::Colour(0xffff0000u));
    // Each divider is on the last pixel of its column: A covers 0 to 49 and B covers 50 to 119. It
    // runs from row 3 to row 20, so it touches neither the top nor the rule along the bottom row.
    // The hidden column would have ended at 149.
    for (int x : {49, 119})
    {
        EXPECT_EQ(out.at(x, 3), juce::Colour(0xffff0000u)) << x;
        EXPECT_EQ(out.at(x, 20), juce::Colour(0xffff0000u)) << x;
        EXPECT_EQ(out.at(x, 2), juce::Colour(0xff202020u)) << x;
        EXPECT_EQ(out.at(x, 21), juce::Colour(0xff202020u)) << x;
    }
    EXPECT_EQ(out.at(149, 10), juce::Colour(0xff202020u)) << "no divider for the hidden column";
}

TEST_F(TessaroLookAndFeelOthers, ProgressBarShowsASquareAtZeroAndSweepsWhenBusy)
{
    useTheme({{"sectionBg", (int) 0xff000000u}, {"accentBlue", (int) 0xff0080ffu}});
    // The bar keeps a reference to this variable, so it is declared first and outlives the bar.
    // The progress that gets drawn is the one handed to the method.
    double value = 0.0;
    juce::ProgressBar bar(value);
    // The fill is the accent colour at alpha 0xd9, about 85%, over the black section background.
    auto fill = juce::Colour(0xff000000u).overlaidWith(juce::Colour(0xd90080ffu));

    auto render = [&](double progress, int h)
    {
        auto out = std::make_unique<RecordedImage>(200, h);
        lf.drawProgressBar(out->g, bar, 200, h, progress, {});
        return out;
    };
    // Counts filled pixels wherever they are in the row, so the result for the busy bar does not
    // depend on where its lit part happens to be.
    auto filled = [&](const RecordedImage& out, int row)
    {
        int n = 0;
        for (int x = 0; x < 200; ++x)
            n += coloursNear(out.at(x, row), fill, 6) ? 1 : 0;
        return n;
    };

    auto zero = render(0.0, 20);
    // At zero the fill does not vanish: it is a square whose side is the bar's height less 5 px,
    // here 15. The usable width is 200 - 5 = 195 in the same way, so one half is about 97 px.
    EXPECT_NEAR(filled(*zero, 10), 20 - 5, 1);
    auto half = render(0.5, 20);
    EXPECT_NEAR(filled(*half, 10), 97, 2);
    // A negative progress means that the amount is unknown. The bar then lights a quarter of its
    // usable width, 195 / 4 = 48 px.
    auto busy = render(-1.0, 20);
    EXPECT_NEAR(filled(*busy, 10), 195 / 4, 2);

    // The text shrinks with the bar, from 13 px in a bar 20 px high to 7 px in one of 10, so that
    // it still fits.
    for (auto [h, fontHeight] : {std::pair{20, 13.0f}, std::pair{10, 7.0f}})
    {
        auto out = std::make_unique<RecordedImage>(200, h);
        lf.drawProgressBar(out->g, bar, 200, h, 0.3, "42%");
        ASSERT_FALSE(out->glyphs().empty());
        EXPECT_FLOAT_EQ(out->glyphs()[0].font.getHeight(), fontHeight);
        EXPECT_EQ(out->glyphs()[0].colour, Theme::textBright);
    }
}
