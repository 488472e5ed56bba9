/*
 * Tests how a layout text becomes a panel: which problems it reports, how keys are resolved and
 * limited, and how knobs, faders and the meter follow the effect. Most tests build the panel
 * straight from a text with a table effect. The later ones go through createLayoutEditor or
 * createEffectEditor, where the layout folder comes before the built-in text and an unusable
 * layout gives an empty panel. Those tests depend on environment variables, so each sets or clears
 * them for its own scope before it opens a panel.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/layouts/LayoutEditor.h"
#include "effects/layouts/LayoutFader.h"
#include "effects/layouts/LayoutReading.h"
#include "support/EditSession.h"
#include "support/ColourMatch.h"
#include "support/ScopedEnvironment.h"
#include "support/TableEffect.h"
#include "support/TempFolder.h"

#include <memory>

namespace
{
// Six parameters, so 5 is the last valid index and 6 the first that has to be refused. The tests
// count on Switch being at 4.
std::unique_ptr<TableEffect> testEffect()
{
    return std::make_unique<TableEffect>(
        901, "Layout Test",
        std::vector<TableEffect::Param>{{.name = "Threshold", .min = -60, .max = 0, .unit = "dB"},
                                        {.name = "Ratio", .min = 1, .max = 20},
                                        {.name = "Attack", .min = 0, .max = 100},
                                        {.name = "Release", .min = 0, .max = 100},
                                        {.name = "Switch", .max = 1, .step = 1},
                                        {.name = "Speed", .max = 2, .step = 1}});
}

/** A version-1 layout whose "parts" and "decor" are the given JSON arrays. */
juce::String layoutText(const juce::String& parts, const juce::String& decor = "[]",
                        const juce::String& window = "{}")
{
    return R"({"format": "tessaroui", "version": 1, "window": )" + window + R"(, "parts": )" + parts +
           R"(, "decor": )" + decor + "}";
}

// Fails only when the text cannot be read as a layout. Problems with single parts stay in the
// editor's errors, for the test to check itself.
std::unique_ptr<LayoutEditor> build(InsertEffect& effect, const juce::String& text)
{
    juce::String error;
    auto editor = Layouts::buildLayoutEditor(effect, text, error);
    EXPECT_TRUE(error.isEmpty()) << error;
    return editor;
}

/** Collects what is logged while it lives. */
struct LogCapture : juce::Logger
{
    // The previous logger is put back at the end, so captures have to end in the reverse order of
    // their start.
    LogCapture() : previous(juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger(this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger(previous); }
    void logMessage(const juce::String& message) override { lines.add(message); }
    juce::Logger* previous;
    juce::StringArray lines;
};

/** The panel of a layout that cannot be used: no layout panel, no controls, no size. */
bool isEmptyPanel(const juce::Component& panel)
{
    // The cast catches any kind of layout panel, as these derive from FaceEditor; the remaining
    // checks rule out a different editor put in its place.
    return dynamic_cast<const FaceEditor*>(&panel) == nullptr && panel.getNumChildComponents() == 0 &&
           panel.getWidth() == 0 && panel.getHeight() == 0;
}

juce::Image render(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST(LayoutEditor, BrokenLayoutsNameEveryProblemWordForWord)
{
    auto effect = testEffect();
    struct Case
    {
        const char* parts;
        const char* decor;
        // In the order they are reported: problems of the parts first, then those of the decor, as
        // the last case shows.
        std::vector<juce::String> problems;
    };
    // The cases also fix which check comes first. A slider with a bad parameter is reported for
    // the parameter, and only one with a good parameter for its unknown type. A missing key gives
    // the same message with nothing where the name would be, hence the double space and the
    // trailing ones. The meter source tube is refused unless it names a parameter.
    const std::vector<Case> cases = {
        {R"([{"type": "knob", "param": "nothing"}])", "[]", {"unknown parameter nothing in a knob"}},
        {R"([{"type": "knob", "param": -1}])", "[]", {"unknown parameter -1 in a knob"}},
        {R"([{"type": "knob", "param": 6}])", "[]", {"unknown parameter 6 in a knob"}},
        {R"([{"type": "knob"}])", "[]", {"unknown parameter  in a knob"}},
        {R"([{"type": "fader", "param": "x"}])", "[]", {"unknown parameter x in a fader"}},
        {R"([{"type": "button", "param": "x"}])", "[]", {"unknown parameter x in a button"}},
        {R"([{"type": "slider", "param": "nothing"}])", "[]", {"unknown parameter nothing in a slider"}},
        {R"([{"type": "slider", "param": "Ratio"}])", "[]", {"unknown part type slider"}},
        {R"([{"param": 0}])", "[]", {"unknown part type "}},
        {R"([{"type": "knob", "param": 0, "kind": "Smooth"}])", "[]", {"unknown knob kind Smooth"}},
        {R"([{"type": "button", "param": 4, "kind": "push"}])", "[]", {"unknown button kind push"}},
        {R"([{"type": "meter", "source": "vu"}])", "[]", {"unknown meter source vu"}},
        {R"([{"type": "meter"}])", "[]", {"unknown meter source "}},
        {R"([{"type": "meter", "source": "tube"}])", "[]", {"unknown meter source tube"}},
        {"[]", R"([{"type": "foo"}])", {"unknown decor type foo"}},
        {"[]", R"([{"x": 1}])", {"unknown decor type "}},
        {"[]", R"([{"type": "Text"}])", {"unknown decor type Text"}},
        {"[]",
         R"([{"type": "drumHit", "attack": "Attack"}])",
         {"drumHit needs the parameters attack and sustain"}},
        {"[]",
         R"([{"type": "filterResponse", "cutoff": 0, "resonance": 1}])",
         {"filterResponse needs cutoff, resonance and slope"}},
        {"[]", R"([{"type": "tapeReels"}])", {"tapeReels needs the parameter speed"}},
        {"[]", R"([{"type": "rotor", "speed": "fast"}])", {"rotor needs the parameter speed"}},
        {"[]", R"([{"type": "resonanceSpectrum"}])", {"resonanceSpectrum needs the parameter depth"}},
        {R"([{"type": "knob", "param": "x"}, {"type": "knob", "param": 0}, {"type": "knob", "param": 0, "kind": "k"}])",
         R"([{"type": "text"}, {"type": "bar"}])",
         {"unknown parameter x in a knob", "unknown knob kind k", "unknown decor type bar"}},
    };
    for (const auto& c : cases)
    {
        const auto text = layoutText(c.parts, c.decor);
        const auto problems = Layouts::layoutProblems(*effect, text);
        // Copied to a vector so that one comparison covers the number, the wording and the order,
        // and a failure prints both lists.
        std::vector<juce::String> got(problems.begin(), problems.end());
        EXPECT_EQ(got, c.problems) << c.parts << " " << c.decor;
    }
    // The second half of the message is JUCE's own, so it is taken from JUCE's parser here and the
    // test does not depend on its wording.
    EXPECT_EQ(
        Layouts::layoutProblems(*effect, "{").joinIntoString(""),
        "invalid JSON: " +
            []
            {
                juce::var v;
                return juce::JSON::parse("{", v).getErrorMessage();
            }());
    // An empty text is no syntax error; it fails later, at the check of format and version.
    EXPECT_EQ(Layouts::layoutProblems(*effect, "").joinIntoString(""), "not a tessaroui layout (version 1)");
}

TEST(LayoutEditor, ParametersResolveByNameIgnoringCaseOrByIndex)
{
    auto effect = testEffect();
    auto editor = build(*effect, layoutText("[]"));
    struct Case
    {
        juce::var value;
        int index;
    };
    // Names have to match whole, so "Thresh" finds nothing. Numbers lose their fraction, 3.7
    // giving 3, and have to lie from 0 to 5. A boolean, an empty value or an array is never taken
    // as an index.
    const Case cases[] = {{"threshold", 0}, {"RATIO", 1},
                          {3, 3},           {3.7, 3},
                          {-1, -1},         {6, -1},
                          {true, -1},       {juce::var(), -1},
                          {"Thresh", -1},   {juce::var(juce::Array<juce::var>{1}), -1}};
    for (const auto& c : cases)
        EXPECT_EQ(editor->paramIndex(c.value), c.index) << c.value.toString();
}

TEST(LayoutEditor, AWindowWithoutKeysIsAPremiumDarkFaceOfDefaultSize)
{
    auto effect = testEffect();
    auto editor = build(*effect, layoutText("[]"));
    EXPECT_EQ(editor->getWidth(), 600);
    EXPECT_EQ(editor->getHeight(), 400);
    EXPECT_TRUE(editor->premium);
    EXPECT_TRUE(editor->dark);
    EXPECT_FALSE(editor->slots);
    EXPECT_TRUE(editor->meter.blackBezel);
    EXPECT_EQ(editor->top.getARGB(), 0xff34373du);
    EXPECT_EQ(editor->bottom.getARGB(), 0xff1b1d21u);
    EXPECT_EQ(editor->ink.getARGB(), 0xfff3eee2u);
    EXPECT_TRUE(editor->isTimerRunning());

    // Slots and the black bezel are asked for but belong to the premium face, so turning that off
    // overrules both.
    auto plain =
        build(*effect, layoutText("[]", "[]", R"({"premium": false, "slots": true, "blackBezel": true})"));
    EXPECT_FALSE(plain->premium);
    EXPECT_FALSE(plain->slots);
    EXPECT_FALSE(plain->meter.blackBezel) << "without premium the meter keeps its light bezel";

    // Regression: a window of a billion pixels made the face allocate its texture for all of them.
    auto huge = build(*effect, layoutText("[]", "[]", R"({"w": 1e9, "h": -5})"));
    // Each side is held between 1 and maxPanelSide: 1e9 stops at the top and -5 at the bottom.
    EXPECT_EQ(huge->getWidth(), Layouts::maxPanelSide);
    EXPECT_EQ(huge->getHeight(), 1);

    // Parts that are an object instead of an array are read as no parts, without a problem.
    auto objectParts = build(*effect, R"({"format": "tessaroui", "version": 1, "window": {}, "parts": {}})");
    EXPECT_TRUE(objectParts->errors.isEmpty());
    EXPECT_EQ(objectParts->knobs.size(), 0);
}

TEST(LayoutEditor, KnobPartsTakeTheirKeysMarksSkinsAndVisibility)
{
    EditSession session;
    auto effect = testEffect();
    auto editor = build(session.place(*effect), layoutText(R"([
        {"type": "knob", "param": "Ratio", "cy": 150, "marks": [[0, "0"], [10], 5, []]},
        {"type": "knob", "param": "Attack", "skin": "missing"},
        {"type": "knob", "param": "Release", "skin": "dot", "showParam": "switch", "showValue": 1},
        {"type": "knob", "param": "Release", "showParam": "nothing"}])",
                                                           "[]"));
    ASSERT_TRUE(editor->errors.isEmpty()) << editor->errors.joinIntoString("; ");
    // Without a labelY key the caption goes 60 below the knob's centre: 150 + 60 = 210, and 0 + 60
    // for the knob that gives no cy.
    EXPECT_FLOAT_EQ(editor->knobSpecs[0].labelY, 210.0f);
    EXPECT_FLOAT_EQ(editor->knobSpecs[1].labelY, 60.0f);
    // Of the four entries, the 5 is no array and the last one is empty, so both are dropped. The
    // entry [10] stays as a mark without text.
    ASSERT_EQ(editor->knobSpecs[0].marks.size(), 2u);
    EXPECT_EQ(editor->knobSpecs[0].marks[1].text, "");
    EXPECT_FLOAT_EQ(editor->knobSpecs[0].marks[1].value, 10.0f);
    EXPECT_FALSE((bool) editor->knobs[1]->painter) << "an unknown skin leaves the built-in look";
    // The name is found whatever its case, and the spec keeps the index.
    EXPECT_EQ(editor->knobSpecs[2].showParam, 4);
    EXPECT_EQ(editor->knobSpecs[2].showValue, 1);
    EXPECT_FALSE(editor->knobs[2]->isVisible()) << "Switch is 0";
    EXPECT_FALSE((bool) editor->knobs[2]->painter) << "without skins every name is unknown";
    // An unknown showParam is no problem for the layout; the knob just has no condition.
    EXPECT_EQ(editor->knobSpecs[3].showParam, -1);

    auto skinned = build(*effect, R"({"format": "tessaroui", "version": 1, "window": {},
        "skins": {"dot": {"layers": [{"shape": "ellipse", "fill1": "ffff0000"}]}},
        "parts": [{"type": "knob", "param": 3, "cx": 50, "cy": 50, "size": 60, "skin": "dot",
                   "showParam": "switch", "showValue": 1}]})");
    ASSERT_TRUE((bool) skinned->knobs[0]->painter);
    EXPECT_EQ(skinned->knobSpecs[0].showParam, 4);
    EXPECT_FALSE(skinned->knobs[0]->isVisible());
    // The effect was placed in the session above, so this write alone makes the knob of the second
    // panel visible.
    EffectEdit::write(*effect, 4, 1.0f, EffectEdit::Source::preset);
    // Checked before the pixel is read, since a hidden knob would leave the face's own colour
    // there.
    ASSERT_TRUE(skinned->knobs[0]->isVisible());
    EXPECT_TRUE(coloursNear(render(*skinned).getPixelAt(50, 50), juce::Colours::red))
        << "painted by its skin";
}

TEST(LayoutEditor, PositionsAndSizesFarOffThePanelStopAtTheEndOfTheRange)
{
    auto effect = testEffect();
    constexpr int end = (int) LayoutReading::maxNumber;
    // Coordinates and sizes are each held to the range before the bounds are worked out. In the
    // first case the centre stops at end, the default size is 68 and cy is 0, so the knob starts
    // at (end - 34, -34). In the third the size itself stops at end, and half of it is taken off
    // the centre.
    const struct
    {
        const char* part;
        juce::Rectangle<int> knob;
    } cases[] = {
        {R"({"type": "knob", "param": "Ratio", "cx": 8222222222})", {end - 34, -34, 68, 68}},
        {R"({"type": "knob", "param": "Ratio", "cx": -1e300, "cy": 1e300, "size": 4})",
         {-end - 2, end - 2, 4, 4}},
        {R"({"type": "knob", "param": "Ratio", "cx": 100, "cy": 50, "size": 1e19})",
         {100 - end / 2, 50 - end / 2, end, end}},
    };
    for (const auto& c : cases)
    {
        // Each panel is painted as well as measured, as bounds this far out also have to get
        // through the drawing.
        auto editor = build(*effect, layoutText(juce::String("[") + c.part + "]"));
        ASSERT_EQ(editor->knobs.size(), 1) << c.part;
        EXPECT_EQ(editor->knobs[0]->getBounds(), c.knob) << c.part;
        (void) render(*editor);
    }
    // A shadow blurred far beyond any panel's is drawn with the widest blur a panel takes.
    auto blurred = build(*effect, R"({"format": "tessaroui", "version": 1, "window": {},
        "skins": {"dot": {"layers": [{"shape": "ellipse", "fill1": "ffff0000", "shadowBlur": 1e300,
                                      "innerBlur": 5e6}]}},
        "parts": [{"type": "knob", "param": 3, "cx": 50, "cy": 50, "size": 60, "skin": "dot"}]})");
    // The fill of the ellipse has to stay visible in the middle in spite of both blurs.
    EXPECT_TRUE(coloursNear(render(*blurred).getPixelAt(50, 50), juce::Colours::red));

    auto faders = build(*effect, layoutText(R"([{"type": "fader", "param": "Ratio", "x": 1e12, "y": -1e12,
                                                  "w": 30, "h": 90}])"));
    LayoutFader* fader = nullptr;
    // Keeps the first fader found. The loop goes on, but the pointer no longer changes.
    for (auto* child : faders->getChildren())
        fader = fader != nullptr ? fader : dynamic_cast<LayoutFader*>(child);
    ASSERT_NE(fader, nullptr);
    // Position and size are limited apart, so the fader keeps its 30 by 90 at the far corner.
    EXPECT_EQ(fader->getBounds(), juce::Rectangle<int>(end, -end, 30, 90));
}

TEST(LayoutEditor, FadersPlaceTheirValueLabelAndWriteClampedValues)
{
    EditSession session;
    auto effect = testEffect();
    auto editor = build(session.place(*effect), layoutText(R"([
        {"type": "fader", "param": 0, "x": 10, "y": 20, "w": 61, "h": 180},
        {"type": "fader", "param": 0, "x": 10, "y": 20, "w": 61, "h": 180, "valueY": 300},
        {"type": "fader", "param": 1, "orientation": "Horizontal"},
        {"type": "fader", "param": 1, "orientation": "horizontal", "w": 200, "h": 40}])"));
    ASSERT_TRUE(editor->errors.isEmpty());
    // Each fader adds itself and then its value label, so the even indices are faders and each
    // label follows its own.
    ASSERT_EQ(editor->ownedParts.size(), 8);
    // The label is 92 wide and centred on the fader: 10 + 30.5 - 46 = -5.5, which becomes -6. It
    // starts 2 below the fader's bottom edge, 20 + 180 + 2 = 202.
    EXPECT_EQ(editor->ownedParts[1]->getBounds(), juce::Rectangle<int>(-6, 202, 92, 14));
    // With valueY given, the label is centred on it: 300 less half of 14 is 293.
    EXPECT_EQ(editor->ownedParts[3]->getBounds(), juce::Rectangle<int>(-6, 293, 92, 14));
    auto* vertical = dynamic_cast<LayoutFader*>(editor->ownedParts[4]);
    ASSERT_NE(vertical, nullptr);
    // Unlike parameter names, this value is compared with its case, and whatever is not
    // "horizontal" is vertical.
    EXPECT_TRUE(vertical->vertical) << "Horizontal with a capital H is vertical";
    auto* horizontal = dynamic_cast<LayoutFader*>(editor->ownedParts[6]);
    EXPECT_FALSE(horizontal->vertical);
    // Half of the height of 40. The cap is the vertical one turned round, 22 wide and 34 high.
    EXPECT_FLOAT_EQ(horizontal->trackCentre(), 20.0f);
    EXPECT_FLOAT_EQ(horizontal->capBounds().getWidth(), 22.0f);
    EXPECT_FLOAT_EQ(horizontal->capBounds().getHeight(), 34.0f);

    auto* fader = dynamic_cast<LayoutFader*>(editor->ownedParts[0]);
    // Moving the fader writes to the effect at once, as the notification is synchronous.
    fader->setValue(-30.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(effect->getParam(0), -30.0f);
    // The other direction: no refreshValues follows, so the fader and its label have to hear of
    // the write through the edit session.
    EffectEdit::write(*effect, 0, -6.0f, EffectEdit::Source::learn);
    EXPECT_DOUBLE_EQ(fader->getValue(), -6.0) << "the fader follows the parameter as it is written";
    EXPECT_TRUE(dynamic_cast<juce::Label*>(editor->ownedParts[1])->getText().contains("-6"));
}

TEST(LayoutFader, TrackAndCapFollowTheMarksAndTheLayoutSizes)
{
    const ParamInfo info{.name = "Level", .min = 0, .max = 10};
    LayoutFader plain(info, true, juce::Colours::black, juce::Colours::grey, juce::Colours::white,
                      juce::Colours::orange, {});
    plain.setBounds(0, 0, 60, 180);
    EXPECT_FLOAT_EQ(plain.trackCentre(), 30.0f);
    EXPECT_EQ(plain.capBounds().getWidth(), 34.0f);
    EXPECT_EQ(plain.capBounds().getHeight(), 22.0f);
    LayoutFader marked(info, true, juce::Colours::black, juce::Colours::grey, juce::Colours::white,
                       juce::Colours::orange, {{0.0f, "0"}, {10.0f, "10"}});
    marked.setBounds(0, 0, 60, 180);
    // Marks need room beside the track, so it moves from the middle, 30, to 0.32 of the width:
    // 0.32 x 60 = 19.2.
    EXPECT_FLOAT_EQ(marked.trackCentre(), 19.2f);
    EXPECT_EQ(marked.capBounds().getWidth(), 34.0f);
    // A size set by the layout replaces the built-in one for that side only; the height stays at
    // 22.
    marked.capW = 10.0f;
    EXPECT_EQ(marked.capBounds().getWidth(), 10.0f);
    EXPECT_EQ(marked.capBounds().getHeight(), 22.0f);
    // The maximum is at the top of a vertical fader, so the cap's centre stops 13 pixels from the
    // upper edge.
    marked.setValue(10.0, juce::dontSendNotification);
    EXPECT_FLOAT_EQ(marked.capBounds().getCentreY(), 13.0f) << "the track keeps 13 pixels at its ends";
}

TEST(LayoutEditor, TheMeterSourcesReadTheirLiveValues)
{
    auto effect = testEffect();
    // Both parts set up the one meter. The second gives no bounds, so the meter ends up at the
    // default 100 by 100 instead of keeping the first part's rectangle.
    auto editor =
        build(*effect, layoutText(R"([{"type": "meter", "x": 5, "y": 6, "w": 200, "h": 120, "source": "tape"},
                                                {"type": "meter", "source": "tube", "param": "Switch"}])"));
    ASSERT_TRUE(editor->errors.isEmpty());
    EXPECT_EQ(editor->meter.getBounds(), juce::Rectangle<int>(0, 0, 100, 100))
        << "the last meter part decides";
    effect->gainReductionDb.store(-6.0f);
    // While Switch is 0, the tube source shows gain reduction and passes its value on unchanged.
    EXPECT_EQ(editor->meterFace(), Face::NeedleMeter::gainReduction);
    EXPECT_FLOAT_EQ(editor->meterLevel(), -6.0f);
    effect->setParam(4, 1.0f);
    // With the switch on, the level comes from this live meter and is raised by 18: -10 + 18 = 8.
    effect->liveMeters[1].store(-10.0f);
    EXPECT_EQ(editor->meterFace(), Face::NeedleMeter::vu);
    EXPECT_FLOAT_EQ(editor->meterLevel(), 8.0f);
    // meterFace only works out which face is due; refreshing the values is what hands it to the
    // meter.
    editor->refreshValues();
    EXPECT_EQ(editor->meter.face, Face::NeedleMeter::vu) << "the face follows the switch";

    auto tape = build(*effect, layoutText(R"([{"type": "meter", "source": "tape"}])"));
    effect->gainReductionDb.store(0.0f);
    // The tape source starts at -20 before the first tick, and with no input it has sunk to -62
    // after sixty.
    EXPECT_FLOAT_EQ(tape->meterLevel(), -20.0f);
    for (int i = 0; i < 60; ++i)
        tape->onTick();
    EXPECT_NEAR(tape->meterLevel(), -62.0f, 0.01f);
}

TEST(LayoutEditor, TheNeedleStartsSettledOnlyWhenAskedTo)
{
    auto effect = createEffect(74);
    // Set before the panels open, so that a needle starting settled has a value to settle on.
    effect->gainReductionDb.store(-6.0f);
    {
        // Read while the panel is being made, so it has to be set before that, and the block takes
        // it back before the second half.
        ScopedEnvironment snap("VELLVU_SNAP", "1");
        std::unique_ptr<juce::Component> panel(createLayoutEditor(*effect, "BassContour"));
        auto* editor = dynamic_cast<LayoutEditor*>(panel.get());
        ASSERT_NE(editor, nullptr);
        // A reduction of 6 dB puts the needle at 0.7, here without a single tick.
        EXPECT_NEAR(editor->meter.position, 0.7f, 0.002f);
    }
    ScopedEnvironment noSnap("VELLVU_SNAP", nullptr);
    std::unique_ptr<juce::Component> panel(createLayoutEditor(*effect, "BassContour"));
    auto* editor = dynamic_cast<LayoutEditor*>(panel.get());
    // Without the variable the needle starts at its resting place, 1, and needs the timer to get
    // to 0.7.
    EXPECT_FLOAT_EQ(editor->meter.position, 1.0f);
    for (int i = 0; i < 15; ++i)
        editor->timerCallback();
    EXPECT_NEAR(editor->meter.position, 0.7f, 0.02f);
}

TEST(LayoutEditor, TheLayoutFolderReplacesOneLayoutAndABrokenFileThereGivesAnEmptyPanel)
{
    TempFolder folder;
    ScopedEnvironment dir("TESSARO_LAYOUT_DIR", folder.folder.getFullPathName().toRawUTF8());
    auto console = createEffect(72), plate = createEffect(73);
    // A file in the folder is matched by the layout's name, so this one replaces the Console EQ
    // alone.
    folder.file("ConsoleEq.tessaroui")
        .replaceWithText(
            layoutText(R"([{"type": "knob", "param": "Drive"}])", "[]", R"({"w": 320, "h": 200})"));
    {
        std::unique_ptr<juce::Component> c(createEffectEditor(*console)), p(createEffectEditor(*plate));
        EXPECT_EQ(c->getWidth(), 320) << "the folder's Console EQ";
        EXPECT_EQ(p->getWidth(), 1000) << "the built-in Plate Reverb";
    }
    const struct
    {
        const char* name;
        juce::String content;
    } broken[] = {
        {"syntax", "{\"format\": "},
        {"version 2", R"({"format": "tessaroui", "version": 2, "window": {}})"},
        {"empty", ""},
        {"unknown decor", layoutText("[]", R"([{"type": "foo"}])")},
    };
    for (const auto& b : broken)
    {
        // The same file is rewritten for each case and a new panel opened, so the folder has to be
        // read again at every opening.
        folder.file("ConsoleEq.tessaroui").replaceWithText(b.content);
        LogCapture log;
        std::unique_ptr<juce::Component> c(createEffectEditor(*console));
        ASSERT_NE(c, nullptr) << b.name;
        // A file that is there decides even when it is broken; falling back to the built-in layout
        // would hide the mistake behind a working panel.
        EXPECT_TRUE(isEmptyPanel(*c)) << b.name << ": neither the built-in layout nor another editor";
        EXPECT_TRUE(log.lines.isEmpty()) << b.name << ": " << log.lines.joinIntoString("\n");
    }

    folder.file("ConsoleEq.tessaroui").deleteFile();
    // The name now belongs to a directory, which counts as no file at all, so the built-in layout
    // 900 wide comes back.
    folder.file("ConsoleEq.tessaroui").createDirectory();
    std::unique_ptr<juce::Component> c(createEffectEditor(*console));
    EXPECT_EQ(c->getWidth(), 900) << "a folder of that name is no layout file";

    // Regression: a file of any size was read whole into memory before it was checked.
    folder.file("ConsoleEq.tessaroui").deleteRecursively();
    {
        juce::FileOutputStream out(folder.file("ConsoleEq.tessaroui"));
        // Moving past the limit and writing one byte makes a file of maxLayoutFileBytes + 2 bytes
        // without filling it. The block closes the stream, so the whole size is there before the
        // file is opened.
        out.setPosition(Layouts::maxLayoutFileBytes + 1);
        out.writeByte(' ');
    }
    // Tells an unusable file from a missing one: the text is empty in this case, but found is
    // true, which keeps the built-in layout from stepping in.
    bool found = false;
    EXPECT_TRUE(Layouts::folderLayoutText("ConsoleEq", found).isEmpty());
    EXPECT_TRUE(found);
    std::unique_ptr<juce::Component> big(createEffectEditor(*console));
    EXPECT_TRUE(isEmptyPanel(*big)) << "a file too big to read is a broken file";
}

// Guards against a layout with a problem that was logged and replaced by the generic editor.
TEST(LayoutEditor, ALayoutThatCannotBeUsedGivesAnEmptyPanelAndLogsNothing)
{
    // Without this, a layout folder set on the machine could supply the layouts named below.
    ScopedEnvironment noFolder("TESSARO_LAYOUT_DIR", nullptr);
    auto effect = testEffect();
    LogCapture log;
    // The built-in Plate Reverb names a parameter this effect does not have.
    std::unique_ptr<juce::Component> made(createLayoutEditor(*effect, "PlateReverb"));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(isEmptyPanel(*made));
    // A name with no layout behind it is treated like a broken layout: a component with nothing in
    // it, not null.
    std::unique_ptr<juce::Component> none(createLayoutEditor(*effect, "NoSuchLayout"));
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(isEmptyPanel(*none));
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("\n");
}

TEST(LayoutEditor, OpeningTheSameEffectTwiceBuildsTwoPanels)
{
    auto effect = createEffect(106);
    std::unique_ptr<juce::Component> a(createEffectEditor(*effect)), b(createEffectEditor(*effect));
    auto *first = dynamic_cast<LayoutEditor*>(a.get()), *second = dynamic_cast<LayoutEditor*>(b.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->knobs[0], second->knobs[0]);
    // Goes through the first panel's knob into the effect they share. The effect is in no edit
    // session, so the second panel is refreshed by hand.
    first->knobs[0]->setValue(10.0, juce::sendNotificationSync);
    second->refreshValues();
    EXPECT_DOUBLE_EQ(second->knobs[0]->getValue(), 10.0);
}
