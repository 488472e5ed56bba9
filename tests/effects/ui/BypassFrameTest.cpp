/*
 * Checks the frame around an effect editor: which buttons show at which width, copy, paste and
 * reset, undo and redo, the bypass switch, editor scaling and legibility in the built-in themes.
 * Most tests put an effect into a FrameRig, call the frame's methods directly and then read the
 * effect's parameters or the component bounds. What the frame does on a timer, such as noticing
 * another window's copy or a bypass switched elsewhere, needs messages pumped before it can be
 * seen. The theme test paints the frame into images and compares pixel colours through the helpers
 * above it.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "app/TessaroLookAndFeel.h"
#include "effects/dynamics-eq/Compressor.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/KeySearch.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/EffectClipboard.h"
#include "support/EditSession.h"
#include "support/ClipboardShelf.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/Artefacts.h"
#include "support/DelayedWitness.h"
#include "support/EngineRig.h"
#include "support/MessagePump.h"
#include "support/Signals.h"
#include "support/TableEffect.h"
#include "support/TextFit.h"
#include "support/ThemeGuard.h"

#include <cmath>
#include <memory>

namespace
{
/** A frame around the generic editor of an effect, with a bypass flag of its own. */
struct FrameRig
{
    /** On the shelf when one is given, as inside an effect window: it holds the clipboard. */
    explicit FrameRig(InsertEffect* fx, ClipboardShelf* shelf = nullptr)
        : effect(fx), frame(
                          fx != nullptr ? createEditor(session.place(*fx)) : nullptr, fx,
                          [this] { return bypassed; }, [this](bool b) { bypassed = b; })
    {
        // The frame gets the shelf as its parent, which is how rigs on one shelf share a
        // clipboard. addChildComponent leaves the visibility flag untouched.
        if (shelf != nullptr)
            shelf->addChildComponent(frame);
    }

    static juce::Component* createEditor(InsertEffect& fx) { return new GenericEffectEditor(fx); }

    // Fetched anew on each call because pasting replaces the editor. Null when the frame holds no
    // editor or one of another class.
    GenericEffectEditor* editor() const { return dynamic_cast<GenericEffectEditor*>(frame.getEditor()); }

    // Declared ahead of the frame, whose initialiser places the effect in this session. The frame
    // is last and so is destroyed first, while the flag its callbacks use still exists.
    EditSession session;
    InsertEffect* effect;
    bool bypassed = false;
    BypassFrame frame;
};

// A blank editor of known size, so that expected scales and heights can be worked out by hand.
class FixedEditor : public juce::Component
{
public:
    FixedEditor(int w, int h) { setSize(w, h); }
};

// A button counts as shown when it was added to the frame, its own visible flag is set and the
// layout gave it some width; one squeezed to zero counts as hidden.
bool shown(BypassFrame& frame, juce::Component& c)
{
    return c.getParentComponent() == &frame && c.isVisible() && c.getWidth() > 0;
}
} // namespace

TEST(BypassFrame, WithoutAnEffectOnlyTheWindowControlsShow)
{
    bool bypassed = false;
    BypassFrame frame(
        new FixedEditor(400, 300), nullptr, [&] { return bypassed; }, [&](bool b) { bypassed = b; });
    // 366 is the 300 of the editor plus 66 for the bars.
    frame.setSize(800, 366);
    for (auto* c : {&frame.bypassButton, &frame.undoButton, &frame.redoButton, &frame.onTopButton,
                    &frame.resetWindowButton})
        EXPECT_TRUE(shown(frame, *c)) << c->getButtonText();
    // No parent means these buttons were never added, which is stronger than being hidden: no
    // later layout can bring them up.
    for (auto* c : {&frame.copyButton, &frame.pasteButton, &frame.resetButton})
        EXPECT_EQ(c->getParentComponent(), nullptr);
    EXPECT_TRUE(frame.insertButton.getTitle().endsWith(": Empty"));
    EXPECT_EQ(frame.accentColour(), juce::Colour(0xff40c040));
    EXPECT_FALSE(frame.historyStep(false)) << "nothing to undo without a history";
    EXPECT_EQ(frame.getHeight(), 300 + BypassFrame::barsHeight());
}

TEST(BypassFrame, AnEffectWithoutParametersGetsNoCopyGroup)
{
    // With an empty parameter table there is nothing to copy, paste or reset.
    TableEffect empty(1, "Test", {});
    FrameRig rig(&empty);
    EXPECT_EQ(rig.frame.copyButton.getParentComponent(), nullptr);
    TableEffect one(4, "Compressor", {{"Ratio", 1.0f, 20.0f, 4.0f}});
    FrameRig withParams(&one);
    EXPECT_EQ(withParams.frame.copyButton.getParentComponent(), &withParams.frame);
    EXPECT_EQ(withParams.frame.accentColour(), effectCategoryColour("Compressor"));
}

// Guards against narrow editors (a window opened at its smallest, or fitted to a small screen) that lost
// their Undo button first: the settings buttons give way first, then the window's own, Bypass, Undo and
// Redo last.
TEST(BypassFrame, NarrowingHidesTheSettingsThenTheWindowButtonsAndKeepsUndoLongest)
{
    auto gate = createEffect(2);
    FrameRig rig(gate.get());
    auto& f = rig.frame;
    // In the order they give way.
    juce::TextButton* order[] = {&f.copyButton,        &f.pasteButton, &f.resetButton, &f.onTopButton,
                                 &f.resetWindowButton, &f.redoButton,  &f.undoButton};
    // 0 stands for not hidden so far; the widths tried go from 900 to 150, so it cannot be a real
    // result.
    int hiddenAt[std::size(order)] = {};
    // Shrinks pixel by pixel, so the width at which each button first disappears is exact and no
    // overlap at an in-between width slips past.
    for (int width = 900; width >= 150; --width)
    {
        f.setSize(width, 400);
        for (size_t i = 0; i < std::size(order); ++i)
            if (hiddenAt[i] == 0 && !order[i]->isVisible())
                hiddenAt[i] = width;
        EXPECT_TRUE(shown(f, f.bypassButton)) << width;
        // What is shown lies in the row without overlapping.
        std::vector<juce::Rectangle<int>> placed{f.insertButton.getBounds()};
        for (auto* c : order)
            if (c->isVisible())
                placed.push_back(c->getBounds());
        // Added without a visibility test because Bypass has to be there at each width.
        placed.push_back(f.bypassButton.getBounds());
        for (size_t a = 0; a < placed.size(); ++a)
        {
            EXPECT_GE(placed[a].getX(), 0) << width;
            EXPECT_LE(placed[a].getRight(), width - 10) << width;
            for (size_t b = a + 1; b < placed.size(); ++b)
                EXPECT_FALSE(placed[a].intersects(placed[b])) << width;
        }
    }
    // Needed beside the order check: a last button that never hid would keep its 0 and still pass
    // as the smallest.
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_GT(hiddenAt[i], 0) << order[i]->getButtonText();
    // Equal widths are allowed, since buttons may give way as a group. Redo and Undo alone must
    // differ, as checked next.
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_GE(hiddenAt[i - 1], hiddenAt[i]) << order[i]->getButtonText();
    EXPECT_GT(hiddenAt[5], hiddenAt[6]) << "Undo outlasts Redo";

    // Widening again after the narrow end must bring all of them back, at their full size and
    // place.
    f.setSize(900, 400);
    for (auto* c : order)
        EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(f.bypassButton.getWidth(), 74);
    EXPECT_EQ(f.resetWindowButton.getBounds(), juce::Rectangle<int>(900 - 10 - 92, 6, 92, 24));
    EXPECT_EQ(f.undoButton.getRight() + 3, f.redoButton.getX());
    EXPECT_EQ(f.redoButton.getRight() + 8, f.copyButton.getX());
}

// The editors that lost their Undo button, at the narrowest width their window allows and at the width
// a 1366 x 768 screen gives them: the button is there, whole, and its word is painted.
TEST(BypassFrame, NarrowEditorsKeepAWholeUndoButton)
{
    // Declared before the frames, so the look and feel outlives the components drawn with it.
    ThemedLookAndFeel themes;
    struct Case
    {
        int typeId;
        const char* name;
        int width;
    };
    // Width 0 asks for the narrowest window, worked out below from the editor's natural width; 504
    // is the width on the small screen.
    const Case cases[] = {{EffectTypeId::busComp, "Bus Compressor", 0},
                          {EffectTypeId::meterSuite, "Meter Suite", 0},
                          {EffectTypeId::channelStrip, "Channel Strip", 0},
                          {EffectTypeId::channelStrip, "Channel Strip", 504},
                          {EffectTypeId::busComp, "Bus Compressor", 504}};
    for (const auto& c : cases)
    {
        auto effect = createEffect(c.typeId);
        ASSERT_NE(effect, nullptr) << c.name;
        BypassFrame frame(
            createEffectEditor(*effect), effect.get(), [] { return false; }, [](bool) {});
        const int width =
            c.width > 0 ? c.width : (int) std::ceil(EffectWindow::minScale * frame.naturalWidth());
        SCOPED_TRACE(juce::String(c.name) + " at " + juce::String(width));
        // The height follows the width in the editor's own proportions, with the unscaled bars
        // added on top.
        frame.setSize(width, (int) (frame.naturalHeight() * (float) width / frame.naturalWidth()) +
                                 BypassFrame::barsHeight());
        const auto image = frame.createComponentSnapshot(frame.getLocalBounds(), true, 1.0f);
        saveArtefact(image, "narrow-editor-" + juce::String(c.name).replaceCharacter(' ', '-') + "-" +
                                juce::String(width));
        ASSERT_TRUE(shown(frame, frame.undoButton));
        const auto undo = frame.undoButton.getBounds();
        EXPECT_EQ(undo.getWidth(), 42);
        EXPECT_TRUE(frame.getLocalBounds().withHeight(BypassFrame::topBarHeight).contains(undo));
        // The area is drawn in by 6 and 5 pixels so that the button's border cannot pass for the
        // word.
        EXPECT_GT(TextFit::pixelContrast(image, undo.reduced(6, 5)), 4.5f) << "the word Undo";
        EXPECT_TRUE(shown(frame, frame.bypassButton));
        EXPECT_EQ(frame.bypassButton.getWidth(), 74);
    }
}

TEST(BypassFrame, PasteIsEnabledOnlyForTheCopiedTypeAndFollowsOtherWindows)
{
    // The shelf comes first and is destroyed last, because the frames are its children. The
    // effects likewise precede the rigs that point at them.
    ClipboardShelf shelf;
    auto gateA = createEffect(2), gateB = createEffect(2), comp = createEffect(4);
    FrameRig a(gateA.get(), &shelf), b(gateB.get(), &shelf), c(comp.get(), &shelf);
    EXPECT_FALSE(b.frame.pasteButton.isEnabled());
    // The copying window updates its own Paste button at once; the others find out on their timer,
    // hence the pumping below.
    a.frame.copySettings();
    EXPECT_TRUE(a.frame.pasteButton.isEnabled());
    EXPECT_TRUE(pumpMessagesUntil([&] { return b.frame.pasteButton.isEnabled(); }, 10000))
        << "another window of the same type follows within its 100 ms tick";
    // Past a tick of every frame's timer, however late a loaded machine delivers them.
    ASSERT_TRUE(pumpMessagesPast(250));
    // Checked after the wait: before a tick the button would be disabled anyway and the check
    // would prove nothing.
    EXPECT_FALSE(c.frame.pasteButton.isEnabled());
    c.frame.copySettings();
    // The clipboard holds one copy, so the Compressor's settings replace the Gate's and Paste goes
    // off there.
    EXPECT_TRUE(pumpMessagesUntil([&] { return !a.frame.pasteButton.isEnabled(); }, 10000));
}

TEST(BypassFrame, PasteCarriesValuesButNotTheKeySourceAndRebuildsTheEditor)
{
    ClipboardShelf shelf;
    auto source = createEffect(4), target = createEffect(4);
    const int key = target->keySourceParamIndex();
    // Source and target get different key sources, 3 and 9, so a paste that carried the key along
    // would show.
    source->setParam(0, -30.0f);
    source->setParam(key, 3.0f);
    target->setParam(key, 9.0f);
    FrameRig from(source.get(), &shelf), to(target.get(), &shelf);
    from.frame.copySettings();
    // Kept for comparing addresses and not to be dereferenced after the paste, which puts a new
    // editor in its place.
    auto* before = to.editor();
    to.frame.pasteSettings();
    EXPECT_EQ(target->getParam(0), -30.0f);
    EXPECT_EQ(target->getParam(key), 9.0f);
    ASSERT_NE(to.editor(), nullptr);
    EXPECT_NE(to.editor(), before);
    // The new knob must start from the pasted value, not from the one the old editor showed.
    EXPECT_EQ(to.editor()->control(0).knob.getValue(), -30.0);

    auto gate = createEffect(2);
    FrameRig other(gate.get(), &shelf);
    const float gateThreshold = gate->getParam(0);
    other.frame.pasteSettings();
    EXPECT_EQ(gate->getParam(0), gateThreshold) << "a Compressor's settings are not pasted into a Gate";
}

TEST(BypassFrame, ResetRestoresDefaultsKeySourceIncludedAndClearsExtraSources)
{
    auto comp = createEffect(4);
    const int key = comp->keySourceParamIndex();
    comp->setParam(0, -30.0f);
    comp->setParam(key, 5.0f);
    // Extra key sources lie outside the numbered parameters, so the loop below does not cover
    // them. -1 marks an empty entry.
    comp->extraKeySources[0].store(12);
    comp->presetName = "Vocal";
    FrameRig rig(comp.get());
    // Goes further than loading the Default preset, which keeps the key source: here parameter
    // number key returns to its default too.
    rig.frame.resetSettings();
    for (int i = 0; i < comp->numParams(); ++i)
        EXPECT_EQ(comp->getParam(i), comp->paramInfo(i).defaultValue) << comp->paramInfo(i).name;
    EXPECT_EQ(comp->extraKeySources[0].load(), -1);
    EXPECT_TRUE(comp->presetName.isEmpty());
}

TEST(BypassFrame, UndoAndRedoStepThroughRealSnapshotsAndTheEditorFollows)
{
    auto gate = createEffect(2);
    FrameRig rig(gate.get());
    auto* history = rig.frame.getHistory();
    ASSERT_NE(history, nullptr);
    // A reference into the current editor. It holds because undo and redo update this editor's
    // controls instead of building a new one, as pasting does.
    auto& threshold = rig.editor()->control(0).knob;
    const double start = threshold.getValue();

    for (double v : {-20.0, -10.0})
    {
        // The synchronous notification writes the parameter before the call returns. Committing
        // after each value closes that step; otherwise the two changes could merge into one and
        // undoCount would not be 2.
        threshold.setValue(v, juce::sendNotificationSync);
        history->commitPending();
    }
    EXPECT_EQ(history->undoCount(), 2u);

    ASSERT_TRUE(rig.frame.historyStep(false));
    EXPECT_EQ(gate->getParam(0), -20.0f);
    // Called by hand because no messages are pumped here, so no timer would bring the knob up to
    // the parameter.
    rig.editor()->syncControls();
    EXPECT_EQ(threshold.getValue(), -20.0);
    ASSERT_TRUE(rig.frame.historyStep(false));
    EXPECT_EQ(gate->getParam(0), (float) start);
    // Both steps are used up, so the start is reached and a further undo reports false without
    // moving.
    EXPECT_FALSE(rig.frame.historyStep(false));
    ASSERT_TRUE(rig.frame.historyStep(true));
    ASSERT_TRUE(rig.frame.historyStep(true));
    EXPECT_EQ(gate->getParam(0), -10.0f);
    EXPECT_FALSE(rig.frame.historyStep(true));
}

// Regression: an extra key source picked in the effect window was stored beside the write path and was
// not in the window's history, so Undo there did not take the pick back.
TEST(BypassFrame, UndoAndRedoTakeBackAndRedoAnExtraKeyPickAndTheKeyFollows)
{
    EngineRig engine;
    const int loud = IoRouting::recordingChannelId(ChannelType::audio, 1);
    // Audio 1 has no output, so it can affect the rendered sound solely as a key for the
    // compressor on audio 2.
    engine.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
    auto& quiet = engine.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    auto comp = createEffect(4);
    comp->prepare(engine.sampleRate, engine.engine.getMaxBlock());
    comp->setParam(Compressor::knee, 0.0f);
    quiet.setInsert(0, comp.get());
    engine.order();
    // The channel at -10 dBFS keys itself; audio 1 at -3 dBFS, once it is a key too, turns it down more.
    const float quietAmp = 0.316f;
    // The level is measured over 3072 samples from 8192 on, within the 12288 rendered, which gives
    // the compressor time to settle.
    const int n = 4096 * 3;
    const auto loudTone = Signals::sine(2000.0, engine.sampleRate, n, 0.708f);
    const auto quietTone = Signals::sine(750.0, engine.sampleRate, n, quietAmp);
    auto gainDb = [&]
    {
        const auto out = engine.render({loudTone, quietTone}, n);
        // Reads the level at 750 Hz alone, so the 2000 Hz tone would not count even if it reached
        // the output.
        return Signals::db(Signals::amplitudeAt(out[0], 750.0, engine.sampleRate, 8192, 3072) / quietAmp);
    };
    // The reference with the channel keying itself; undo has to bring the gain back to this.
    const double ownKey = gainDb();

    FrameRig rig(comp.get());
    auto* history = rig.frame.getHistory();
    ASSERT_NE(history, nullptr);
    // List entries are numbered 10 above the channel ids. The pick must take off that offset, as
    // the stored id is checked against loud.
    KeySearch::applyExtraPick(*comp, loud + 10); // the user ticks audio 1 in the window's list
    ASSERT_EQ(comp->extraKeySources[0].load(), loud);
    const double keyed = gainDb();
    EXPECT_LT(keyed, ownKey - 4.0) << "the picked source keys the compressor";

    ASSERT_TRUE(rig.frame.historyStep(false)) << "Undo takes the pick back";
    EXPECT_EQ(comp->extraKeySources[0].load(), -1);
    // Rendering again shows that the audio follows the undo, not just the stored id.
    EXPECT_NEAR(gainDb(), ownKey, 0.1);
    ASSERT_TRUE(rig.frame.historyStep(true)) << "Redo picks it again";
    EXPECT_EQ(comp->extraKeySources[0].load(), loud);
    EXPECT_NEAR(gainDb(), keyed, 0.1);
    // The channel holds a plain pointer to the compressor, which is destroyed before the engine,
    // so it is taken out first.
    quiet.setInsert(0, nullptr);
}

TEST(BypassFrame, BypassSwitchWritesAndFollowsTheSlot)
{
    auto gate = createEffect(2);
    FrameRig rig(gate.get());
    EXPECT_FALSE(rig.frame.bypassButton.getToggleState());
    // Sets the state silently and then calls the handler, which reproduces a click: by the time
    // onClick runs, the toggle has already changed.
    rig.frame.bypassButton.setToggleState(true, juce::dontSendNotification);
    rig.frame.bypassButton.onClick();
    EXPECT_TRUE(rig.bypassed);
    // Changes the slot behind the frame's back. The button can learn of it only by polling, so
    // messages are pumped until it does.
    rig.bypassed = false; // switched in the strip
    EXPECT_TRUE(pumpMessagesUntil([&] { return !rig.frame.bypassButton.getToggleState(); }, 10000));
}

TEST(BypassFrame, EditorIsScaledWhenItFitsAndScrollsWhenItWouldShrink)
{
    BypassFrame frame(
        new FixedEditor(400, 300), nullptr, [] { return false; }, [](bool) {});
    auto* editor = frame.getEditor();
    struct Case
    {
        int w, h;
        bool scrolls;
        float scale;
    };
    // The scale is the smaller of the two ratios once the 66 pixels of bars are off: 600 x 416
    // leaves 600 x 350, so min(1.5, 1.167) = 1.167. A result below 1 switches to scrolling at full
    // size, as at 398 wide. The last case repeats an earlier one to go back to scrolling from a
    // scaled state.
    const Case cases[] = {{800, 600 + 66, false, 2.0f}, {300, 200 + 66, true, 1.0f},
                          {400, 300 + 66, false, 1.0f}, {398, 300 + 66, true, 1.0f},
                          {1200, 366, false, 1.0f},     {600, 350 + 66, false, 350.0f / 300.0f},
                          {300, 200 + 66, true, 1.0f}};
    for (const auto& c : cases)
    {
        frame.setSize(c.w, c.h);
        EXPECT_EQ(frame.isEditorScrolling(), c.scrolls) << c.w << "x" << c.h;
        // The editor's own bounds stay at their natural size in both modes; scaling is done by the
        // transform alone, so its inner layout never changes.
        EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 400, 300)) << c.w << "x" << c.h;
        if (c.scrolls)
            EXPECT_EQ(editor->getParentComponent(),
                      frame.getViewport().getViewedComponent()->getParentComponent());
        else
        {
            // On leaving scroll mode the editor must move out of the viewport and become a direct
            // child of the frame again.
            EXPECT_EQ(editor->getParentComponent(), &frame);
            EXPECT_NEAR(editor->getTransform().mat00, c.scale, 1e-4f) << c.w << "x" << c.h;
            // Centred in the area below the bars.
            const auto shown = editor->getBoundsInParent();
            // For 600 x 416 the centre is x 300 and y 66 + 175 = 241. One pixel of tolerance
            // covers rounding.
            EXPECT_NEAR(shown.getCentreX(), c.w / 2, 1) << c.w;
            EXPECT_NEAR(shown.getCentreY(), 66 + (c.h - 66) / 2, 1) << c.h;
        }
    }
}

namespace
{
// Undoes the sRGB curve for each channel and weights the results, giving 0 for black and 1 for
// white.
double luminance(juce::Colour c)
{
    auto channel = [](juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.getRed()) + 0.7152 * channel(c.getGreen()) + 0.0722 * channel(c.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sum of the channel differences, from 0 to 765. Unlike contrast it also tells apart colours of
// equal brightness.
int distance(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) + std::abs(a.getGreen() - b.getGreen()) +
           std::abs(a.getBlue() - b.getBlue());
}

/** The face of a control drawn in the area, and its text: the pixel that stands out most from it. */
struct Look
{
    juce::Colour face, text;
};

// The face point may lie outside the area searched. As best starts at -1, an area of plain face
// colour still sets the text, to the face itself, and the contrast comes out as 1 and fails. Of
// equally distant pixels the first one found wins.
Look lookOf(const juce::Image& image, juce::Rectangle<int> area, juce::Point<int> facePoint)
{
    Look look{image.getPixelAt(facePoint.x, facePoint.y), {}};
    int best = -1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto p = image.getPixelAt(x, y); distance(p, look.face) > best)
            {
                best = distance(p, look.face);
                look.text = p;
            }
    return look;
}

Look buttonLook(const juce::Image& image, juce::Component& button, juce::Component& frame)
{
    // The pills sit inside the editor, so their bounds are converted to the frame's coordinates,
    // which are those of the image. The inset keeps the border out of the search, and the face is
    // sampled 3 pixels from the left edge, beside the text.
    const auto r = frame.getLocalArea(button.getParentComponent(), button.getBounds());
    return lookOf(image, r.reduced(5, 4), {r.getX() + 3, r.getCentreY()});
}
} // namespace

TEST(BypassFrame, SwitchesAndTheOutputReadoutStayLegibleAndPlainlyOnOrOffInEveryTheme)
{
    ThemedLookAndFeel themes;
    const auto folder = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("effect-window-themes");
    // Must exist before the shots are saved, because their names include this subfolder.
    ASSERT_TRUE(folder.createDirectory());

    for (const auto& theme : Theme::builtInPresets())
    {
        SCOPED_TRACE(theme.name.toStdString());
        // Applied before the rig is built, so the components are created with this theme's colours
        // already set.
        themes.apply(theme.values);
        auto gate = createEffect(2);
        FrameRig rig(gate.get());
        rig.frame.setSize(rig.frame.getWidth(), rig.frame.getHeight());
        auto* editor = rig.editor();
        ASSERT_NE(editor, nullptr);
        // Takes the first control with exactly two pills. The same index then serves as the
        // parameter number in the shot.
        int live = -1;
        for (int i = 0; i < editor->numControls() && live < 0; ++i)
            if (editor->control(i).pills.size() == 2)
                live = i;
        ASSERT_GE(live, 0) << "the Gate's Live Mode pills";
        auto& pills = editor->control(live).pills;

        auto shot = [&](bool on, const juce::String& state)
        {
            // Sets the look without running the callbacks: the picture needs the switch drawn on,
            // not the effect bypassed.
            rig.frame.bypassButton.setToggleState(on, juce::dontSendNotification);
            rig.frame.onTopButton.setToggleState(on, juce::dontSendNotification);
            EffectEdit::write(*gate, live, on ? 1.0f : 0.0f);
            // Half scale, about -6 dB, gives the peak readout a value to print. It has to be
            // stored before the tick, which refreshes the editor for the picture.
            gate->outPeakHoldLeft.store(0.5f);
            editor->tick();
            auto image = rig.frame.createComponentSnapshot(rig.frame.getLocalBounds(), true, 1.0f);
            saveArtefact(image,
                         "effect-window-themes/Gate-" + theme.name.replaceCharacter(' ', '_') + "-" + state);
            return image;
        };
        // Both pictures are taken from the same rig, off first, so the differences between them
        // come from the switches.
        const auto off = shot(false, "off"), on = shot(true, "on");

        const auto redo = buttonLook(off, rig.frame.redoButton, rig.frame);
        // Redo serves as the theme's ordinary button. If it reaches a contrast of 2.5, a
        // switched-off control needs 0.95 * 2.5 = 2.375; a stronger theme is capped at 3.
        const double plain = std::min(3.0, contrast(redo.text, redo.face));
        // The casts give the list one common type, since two kinds of button pointer would not
        // deduce. pills[1] is the one lit when the parameter is 1.
        for (auto* button : {(juce::Component*) &rig.frame.bypassButton,
                             (juce::Component*) &rig.frame.onTopButton, (juce::Component*) pills[1]})
        {
            SCOPED_TRACE(button->getTitle().toStdString());
            const auto lookOff = buttonLook(off, *button, rig.frame),
                       lookOn = buttonLook(on, *button, rig.frame);
            EXPECT_GE(contrast(lookOn.text, lookOn.face), 3.0)
                << "on: " << lookOn.text.toDisplayString(false) << " on "
                << lookOn.face.toDisplayString(false);
            // Switched off, a switch reads like the theme's ordinary buttons.
            EXPECT_GE(contrast(lookOff.text, lookOff.face), 0.95 * plain)
                << "off: " << lookOff.text.toDisplayString(false) << " on "
                << lookOff.face.toDisplayString(false);
            // Plainly switched: the face itself changes, not only a shade of it.
            EXPECT_GE(distance(lookOn.face, lookOff.face), 60)
                << lookOn.face.toDisplayString(false) << " against " << lookOff.face.toDisplayString(false);
        }

        // The peak readout over the output meter's box.
        const auto outArea = rig.frame.getLocalArea(editor, editor->getOutArea());
        // The text is searched in a 26 x 12 box near the top right of the meter. Its face colour
        // is sampled just outside that box, one pixel to the left and four above.
        const auto readout = juce::Rectangle<int>(outArea.getRight() - 30, outArea.getY() + 20, 26, 12);
        const auto look = lookOf(on, readout, {readout.getX() - 1, readout.getY() - 4});
        EXPECT_GE(contrast(look.text, look.face), 3.0)
            << look.text.toDisplayString(false) << " on " << look.face.toDisplayString(false);
    }
}
