#include <gtest/gtest.h>

#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/ui/BypassFrame.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EffectKnob.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/framework/ui/ParamLearn.h"
#include "support/Artefacts.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "support/TableEffect.h"
#include "support/TempFolder.h"
#include "support/ThemeGuard.h"
#include "support/WindowManager.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <cmath>
#include <memory>
#include <tuple>

namespace
{
using WindowSettling::withItsFrame;

// Gives a window an editor of known natural size, so expected scales and proportions can be worked
// out by hand.
class FixedEditor : public juce::Component
{
public:
    FixedEditor(int w, int h) { setSize(w, h); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
};

// The part of the primary display left free by panels and docks. It needs a display, which the
// fixture's SetUp makes sure of by skipping the test otherwise.
juce::Rectangle<int> primaryUserArea()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
}

// Repeats the opening rule on its own, so the window is checked against a second calculation. The
// 66 px the frame adds above the scaled editor and a further 40 px come off the height, the
// smaller ratio wins, and 1.28 caps it. The 0.6 floor is applied last and wins even if the editor
// doesn't fit: in a 1920 x 1080 area, a 3000 x 2400 editor gets min(0.64, 0.41), raised to 0.6.
float expectedOpeningScale(juce::Rectangle<int> area, float nw, float nh)
{
    return juce::jmax(0.6f, std::min({area.getWidth() / nw, (area.getHeight() - 66 - 40) / nh, 1.28f}));
}

/** The main window an effect window is opened from: a strip inside it is the anchor. It records the
    keys it is handed, the on-top choices it is told and the keys it is asked to claim, and holds the
    settings clipboard. */
struct MainWindowStandIn : juce::Component, EffectWindow::Host, A11y::ContextMenuKey::Claim
{
    MainWindowStandIn() { addChildComponent(strip); }
    // Returning true marks the key as used, and the effect window passes that answer on from its
    // own keyPressed.
    bool keyFromEffectWindow(const juce::KeyPress& key) override
    {
        keys.push_back(key);
        return true;
    }
    void effectWindowsOnTopChosen(bool on) override { onTop.push_back(on); }
    EffectClipboard& effectClipboard() override { return clipboard; }
    bool claimsKey(const juce::KeyPress& key) override
    {
        claimed.push_back(key);
        return claims;
    }

    juce::Component strip;
    EffectClipboard clipboard;
    std::vector<juce::KeyPress> keys, claimed;
    std::vector<bool> onTop;
    // The answer given to claimsKey. A test sets it on one of two main windows to see whose answer
    // comes back.
    bool claims = false;
};

// Holds the windows a test opens and the state their callbacks write to. Bypass and the close
// count are shared by all windows of one test, so a count says how often something was closed, not
// which window it was.
class EffectWindowTest : public ::testing::Test
{
protected:
    // Runs once for the suite, so all tests share one window manager. Without DISPLAY nothing is
    // started and the pointer stays null. X errors are dealt with first, because Xlib's default
    // handler ends the whole process on a protocol error.
    static void SetUpTestSuite()
    {
        if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
        {
            X11Support::tolerateXErrors();
            wm = std::make_unique<ScopedWindowManager>();
        }
    }
    static void TearDownTestSuite() { wm.reset(); }

    // A skip raised here keeps the test body from running, so the tests can rely on a display and
    // a window manager.
    void SetUp() override
    {
        if (wm == nullptr || !wm->available())
            GTEST_SKIP() << "no display with a window manager";
    }

    // Runs after the test body's locals are destroyed, so windows still in the list outlive the
    // effects and main windows declared there. The short pump lets messages left over from closing
    // run before the next test starts.
    void TearDown() override
    {
        windows.clear();
        pumpMessages(30);
    }

    /** Opens an effect window with a frame, as a channel strip does: from the strip inside the main
        window, handed that window as its host; from no strip and without a host when there is none. */
    EffectWindow& open(InsertEffect* effect, juce::Component* editor, const juce::String& title = "Audio 1",
                       MainWindowStandIn* main = nullptr)
    {
        return openWith(effect, editor, title, main != nullptr ? &main->strip : nullptr, main);
    }
    // Takes the anchor and the host separately, so a test can hand over a host that doesn't
    // contain the strip. The returned reference stays valid when more windows are opened, since
    // the list moves only its pointers, but it ends with windows.clear().
    EffectWindow& openWith(InsertEffect* effect, juce::Component* editor, const juce::String& title,
                           juce::Component* anchor, EffectWindow::Host* host)
    {
        auto window = std::make_unique<EffectWindow>(
            title + " - " + (effect != nullptr ? effect->name() : juce::String()), editor,
            [this] { ++closes; }, [this] { return bypassed; }, [this](bool b) { bypassed = b; }, anchor,
            effect, host);
        windows.push_back(std::move(window));
        auto& w = *windows.back();
        // Placed before the window manager has told its frame, a window would land off by that frame.
        EXPECT_TRUE(WindowSettling::waitUntilFramed(w)) << "the window manager never framed " << title;
        return w;
    }

    inline static std::unique_ptr<ScopedWindowManager> wm;
    std::vector<std::unique_ptr<EffectWindow>> windows;
    bool bypassed = false;
    int closes = 0;
};
} // namespace

// The scale applies to the editor alone: the 66 px the frame adds in height stay the same at any
// zoom.
TEST_F(EffectWindowTest, OpensAtUpToOnePointTwoEightTimesTheEditorInsideTheWorkArea)
{
    auto gate = createEffect(2);
    auto* editor = createEffectEditor(*gate);
    // The natural size is read before the editor is handed to the window, which then scales it.
    const float nw = (float) editor->getWidth(), nh = (float) editor->getHeight();
    auto& w = open(gate.get(), editor);
    ASSERT_NE(w.frame(), nullptr);

    const auto area = primaryUserArea();
    const float s = expectedOpeningScale(area, nw, nh);
    // Checks the test's display and not the window: on a small screen the expected scale would
    // fall below the cap, and the cap would go untested.
    EXPECT_FLOAT_EQ(s, 1.28f) << "a Gate editor is small beside a 1920 x 1080 display";
    EXPECT_NEAR(w.frame()->getWidth(), std::lround(nw * s), 1);
    EXPECT_NEAR(w.frame()->getHeight(), std::lround(nh * s) + 66, 1);
    EXPECT_TRUE(area.contains(withItsFrame(w))) << w.getScreenBounds().toString();
    EXPECT_NEAR(w.getScreenBounds().getCentreX(), area.getCentreX(), 2);
    EXPECT_TRUE(w.isAlwaysOnTop());
    EXPECT_EQ(w.defaultWidth, w.getWidth());
    // The zoom is a transform on the editor, and mat00 is its horizontal scale factor.
    EXPECT_NEAR(w.frame()->getEditor()->getTransform().mat00, s, 0.01f);
    EXPECT_FALSE(w.frame()->isEditorScrolling());
}

TEST_F(EffectWindowTest, AHugeEditorOpensAtSixtyPercentLimitedToTheWorkAreaAndScrolls)
{
    TableEffect effect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
    auto& w = open(&effect, new FixedEditor(3000, 2400));
    const auto area = primaryUserArea();
    // Measures afresh at each call, so the wait below sees the window move and shrink as the
    // window manager's frame becomes known.
    auto withFrame = [&] { return withItsFrame(w); };
    EXPECT_TRUE(pumpMessagesUntil([&] { return area.contains(withFrame()); }, WindowSettling::limitMs))
        << withFrame().toString() << " in " << area.toString();
    // The window's own border cancels out on both sides, so this asks for a frame exactly 1800 px
    // wide, which is 3000 x 0.6. The height limit on the next line is 1440 + 66 = 1506 px, and the
    // window must stay below it.
    EXPECT_EQ(w.getWidth(), 1800 + (w.getWidth() - w.frame()->getWidth())) << "60 % of the natural width";
    EXPECT_LT(w.getHeight(), 2400 * 6 / 10 + 66);
    EXPECT_TRUE(w.frame()->isEditorScrolling()) << "60 % of 2400 px does not fit, so the editor scrolls";
}

TEST_F(EffectWindowTest, AnEffectWithoutAnEditorStillOpensAWindow)
{
    TableEffect vu(43, "VU Meter", {{"Level", 0.0f, 1.0f, 0.0f}});
    auto* editor = createEffectEditor(vu);
    ASSERT_EQ(editor, nullptr);
    auto& framed = open(&vu, editor);
    EXPECT_TRUE(framed.isShowing());
    ASSERT_NE(framed.frame(), nullptr);
    EXPECT_GE(framed.frame()->getWidth(), BypassFrame::emptyWidth)
        << "a frame without an editor had no width";
    // Rebuilding and resizing have to cope with the missing editor and must not bring one into
    // being.
    framed.frame()->rebuildEditor();
    framed.frame()->setSize(500, 300);
    EXPECT_EQ(framed.frame()->getEditor(), nullptr);

    // Apart from its title, this window differs from the one above only in having no callbacks,
    // and it gets no frame. So a missing editor alone doesn't remove the frame.
    auto bare =
        std::make_unique<EffectWindow>("Bare", nullptr, nullptr, nullptr, nullptr, nullptr, &vu, nullptr);
    EXPECT_EQ(bare->frame(), nullptr);
    EXPECT_TRUE(bare->keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)))
        << "Ctrl+Z does nothing without a frame, but is still the window's";
}

// Guards against a broken layout file that showed the built-in panel in its place.
TEST_F(EffectWindowTest, ABrokenLayoutFileOpensTheWindowWithAnEmptyPanel)
{
    TempFolder folder;
    // Set before the editor is created, so the layout is looked for in this folder. The file
    // written next has a valid header and nothing else.
    ScopedEnvironment dir("TESSARO_LAYOUT_DIR", folder.folder.getFullPathName().toRawUTF8());
    folder.file("ConsoleEq.tessaroui").replaceWithText(R"({"format": "tessaroui", "version": 2})");
    auto console = createEffect(72);
    auto& w = open(console.get(), createEffectEditor(*console));
    ASSERT_TRUE(pumpMessagesUntil([&] { return w.isShowing(); }, WindowSettling::limitMs));
    auto* frame = w.frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->naturalWidth(), 0.0f) << "no panel: neither the built-in one nor another editor";
    EXPECT_GE(frame->getWidth(), BypassFrame::emptyWidth) << "the bars keep their room";
    EXPECT_TRUE(primaryUserArea().contains(withItsFrame(w))) << w.getScreenBounds().toString();

    frame->repaint();
    // Taken at scale 1, so image pixels and frame coordinates match and barsHeight() can serve as
    // the first row to look at.
    const auto image = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
    ASSERT_TRUE(saveArtefact(image, "effect-editors/Console_EQ-broken-layout").existsAsFile());
    // Nothing of a panel is drawn: every pixel below the frame's bars is its plain body.
    ASSERT_NE(frame->getEditor(), nullptr);
    const auto panel = frame->getEditor()->getBoundsInParent();
    int drawn = 0;
    for (int y = BypassFrame::barsHeight(); y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y) != Theme::bodyBg)
                ++drawn;
    EXPECT_EQ(drawn, 0) << "panel " << panel.toString();
    EXPECT_EQ(frame->getEditor()->getNumChildComponents(), 0);

    // The built-in layout opens its panel once the broken file is gone.
    folder.file("ConsoleEq.tessaroui").deleteFile();
    // Ends the window behind w and frame, so neither may be used from here on. The effect stays
    // and gets a new editor.
    windows.clear();
    auto& fine = open(console.get(), createEffectEditor(*console));
    ASSERT_NE(fine.frame(), nullptr);
    EXPECT_EQ(fine.frame()->naturalWidth(), 900.0f);
}

// The choice goes from one window's button through the shared host to the other window, and the
// host is told once, not once for each window. The way back is checked too: a choice set on the
// host reaches both windows.
TEST_F(EffectWindowTest, OnTopChoiceReachesEveryWindowAndTheMainWindow)
{
    MainWindowStandIn main;
    auto a = createEffect(2), b = createEffect(4);
    auto& wa = open(a.get(), createEffectEditor(*a), "Audio 1", &main);
    auto& wb = open(b.get(), createEffectEditor(*b), "Audio 2", &main);
    const auto& told = main.onTop;

    // Stands in for a click: the button's state changes without a notification, then its handler
    // is called by hand, so it runs exactly once.
    wa.frame()->onTopButton.setToggleState(false, juce::dontSendNotification);
    wa.frame()->onTopButton.onClick();
    EXPECT_FALSE(main.effectWindowsOnTop());
    EXPECT_FALSE(wb.frame()->onTopButton.getToggleState());
    EXPECT_FALSE(wa.isAlwaysOnTop());
    EXPECT_FALSE(wb.isAlwaysOnTop());
    EXPECT_EQ(told, std::vector<bool>{false});

    main.setEffectWindowsOnTop(true);
    EXPECT_TRUE(wa.frame()->onTopButton.getToggleState());
    EXPECT_TRUE(wb.isAlwaysOnTop());
}

// Regression: the "On top" choice was one for the whole program, so one main window's choice moved the
// effect windows of every other main window too.
TEST_F(EffectWindowTest, EachMainWindowsOnTopChoiceStaysWithItsOwnEffectWindows)
{
    MainWindowStandIn first, second;
    // Set before any window opens, so the second window has to take its first state from its host.
    second.setEffectWindowsOnTop(false);
    auto a = createEffect(2), b = createEffect(4), c = createEffect(2), d = createEffect(4);
    auto& fromFirst = open(a.get(), createEffectEditor(*a), "Audio 1", &first);
    auto& fromSecond = open(b.get(), createEffectEditor(*b), "Audio 2", &second);
    auto& alone = open(c.get(), createEffectEditor(*c), "Audio 3");
    EXPECT_TRUE(fromFirst.isAlwaysOnTop());
    EXPECT_TRUE(fromFirst.frame()->onTopButton.getToggleState());
    EXPECT_FALSE(fromSecond.isAlwaysOnTop()) << "a window opens as its own main window chose";
    EXPECT_FALSE(fromSecond.frame()->onTopButton.getToggleState());
    EXPECT_TRUE(alone.isAlwaysOnTop()) << "a window without a main window starts on top";

    fromFirst.frame()->onTopButton.setToggleState(false, juce::dontSendNotification);
    fromFirst.frame()->onTopButton.onClick();
    fromSecond.frame()->onTopButton.setToggleState(true, juce::dontSendNotification);
    fromSecond.frame()->onTopButton.onClick();
    EXPECT_FALSE(fromFirst.isAlwaysOnTop());
    EXPECT_TRUE(fromSecond.isAlwaysOnTop());
    EXPECT_TRUE(alone.isAlwaysOnTop());
    EXPECT_EQ(first.onTop, std::vector<bool>{false});
    // Holds one entry although the choice was also set to false at the start: only a choice made
    // with a window's button is reported, not one set in code.
    EXPECT_EQ(second.onTop, std::vector<bool>{true});

    alone.frame()->onTopButton.setToggleState(false, juce::dontSendNotification);
    alone.frame()->onTopButton.onClick();
    EXPECT_FALSE(alone.isAlwaysOnTop());
    EXPECT_TRUE(fromSecond.isAlwaysOnTop()) << "a window without a main window chooses for itself alone";
    EXPECT_EQ(second.onTop, std::vector<bool>{true});

    // Opened after the first main window was switched to false, so it must start from the present
    // choice and not from the default.
    auto& later = open(d.get(), createEffectEditor(*d), "Audio 4", &first);
    EXPECT_FALSE(later.isAlwaysOnTop()) << "a window opened later follows its main window's choice";
    EXPECT_FALSE(later.frame()->onTopButton.getToggleState());
}

// Regression: an effect editor's learn went to the registry made last, not to the window it was opened from.
TEST_F(EffectWindowTest, AKnobLearnsThroughTheMainWindowItWasOpenedFrom)
{
    struct LearningMain : MainWindowStandIn, FaderMidi::ParamLearn
    {
        void openParamLearnMenu(juce::Component& control, InsertEffect* effect,
                                const juce::String& parameterName) override
        {
            asked.push_back({&control, effect, parameterName});
        }
        std::vector<std::tuple<juce::Component*, InsertEffect*, juce::String>> asked;
    };
    LearningMain opener, other; // the other one made last
    TableEffect effect(2, "Gate", {{.name = "Threshold", .min = -80.0f, .max = 0.0f}});
    auto* knob = new EffectKnob(effect.paramInfo(0));
    // The knob is the window's whole editor here. Its size puts the right-click at 22, 22 in its
    // middle.
    knob->setSize(44, 44);
    open(&effect, knob, "Audio 1", &opener);

    knob->mouseDown(mouseEventOn(*knob, {22.0f, 22.0f}, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ(opener.asked.size(), 1u);
    EXPECT_EQ(opener.asked[0],
              std::make_tuple(static_cast<juce::Component*>(knob), static_cast<InsertEffect*>(&effect),
                              juce::String("Threshold")));
    EXPECT_TRUE(other.asked.empty());
    windows.clear(); // before the effect goes
}

// Undo, redo and close are handled by the window itself, and other keys go to the host. Ctrl+Z is
// sent as a capital letter and the redo as a small one, so the letter's case must not matter.
TEST_F(EffectWindowTest, ShortcutsUndoRedoCloseAndForwardTheRest)
{
    auto gate = createEffect(2);
    MainWindowStandIn main;
    auto& w = open(gate.get(), createEffectEditor(*gate), "Audio 1", &main);
    const auto& forwarded = main.keys;
    gate->setParam(0, -12.0f);
    // Closes the change into a history step. Ctrl+Z below takes back that step and returns the
    // parameter to its default.
    w.frame()->getHistory()->commit();

    using M = juce::ModifierKeys;
    EXPECT_TRUE(w.keyPressed(juce::KeyPress('Z', M::ctrlModifier, 0)));
    EXPECT_EQ(gate->getParam(0), gate->paramInfo(0).defaultValue);
    EXPECT_TRUE(w.keyPressed(juce::KeyPress('z', M::ctrlModifier | M::shiftModifier, 0)));
    EXPECT_EQ(gate->getParam(0), -12.0f);

    EXPECT_TRUE(w.keyPressed(juce::KeyPress('z', M::ctrlModifier | M::altModifier, 0)));
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(gate->getParam(0), -12.0f) << "Ctrl+Alt+Z belongs to the main window";

    EXPECT_TRUE(w.keyPressed(juce::KeyPress('w', M::ctrlModifier, 0)));
    EXPECT_EQ(closes, 1);
    w.closeButtonPressed();
    // Ctrl+W and the title bar's button end in the same callback, which only counts here, so the
    // window is still open for the second one.
    EXPECT_EQ(closes, 2);
}

// Two main windows side by side: each effect window hands its unused keys, the user's on-top choice,
// the context-menu key's question and the copied settings to the window it was opened from, and to no
// other.
TEST_F(EffectWindowTest, EachWindowAnswersToTheMainWindowItWasOpenedFrom)
{
    MainWindowStandIn first, second;
    // Makes the two main windows answer differently, so the results of claimsKey show which one
    // was asked.
    second.claims = true;
    auto a = createEffect(2), b = createEffect(2);
    auto& fromFirst = open(a.get(), createEffectEditor(*a), "Audio 1", &first);
    auto& fromSecond = open(b.get(), createEffectEditor(*b), "Audio 2", &second);
    ASSERT_EQ(fromFirst.host(), &first);
    ASSERT_EQ(fromSecond.host(), &second);

    const juce::KeyPress space(juce::KeyPress::spaceKey);
    EXPECT_TRUE(fromFirst.keyPressed(space));
    EXPECT_EQ(first.keys.size(), 1u);
    EXPECT_TRUE(second.keys.empty());

    fromSecond.frame()->onTopButton.setToggleState(false, juce::dontSendNotification);
    fromSecond.frame()->onTopButton.onClick();
    EXPECT_EQ(second.onTop, std::vector<bool>{false});
    EXPECT_TRUE(first.onTop.empty());

    const juce::KeyPress shiftF10(juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
    EXPECT_FALSE(fromFirst.claimsKey(shiftF10));
    EXPECT_TRUE(fromSecond.claimsKey(shiftF10));
    EXPECT_EQ(first.claimed.size(), 1u);
    EXPECT_EQ(second.claimed.size(), 1u);

    // Both effects are of the same type, so a copy that reached the wrong clipboard could be
    // pasted, and the -33 would show up in the second effect.
    a->setParam(0, -33.0f);
    fromFirst.frame()->copySettings();
    EXPECT_EQ(first.clipboard.typeId, a->typeId());
    EXPECT_EQ(second.clipboard.typeId, 0) << "a copy in one main window's effect window reached another's";
    fromSecond.frame()->updatePasteEnabled();
    EXPECT_FALSE(fromSecond.frame()->pasteButton.isEnabled());
    const float before = b->getParam(0);
    fromSecond.frame()->pasteSettings();
    EXPECT_EQ(b->getParam(0), before);

    // A window whose main window went hands its keys to nobody.
    auto c = createEffect(2);
    {
        // Destroyed at the end of this block while its effect window lives on in the list. The
        // window's host must then read as null, and its keys come back unused.
        MainWindowStandIn gone;
        auto& orphan = open(c.get(), createEffectEditor(*c), "Audio 3", &gone);
        ASSERT_EQ(orphan.host(), &gone);
    }
    EXPECT_EQ(windows.back()->host(), nullptr);
    EXPECT_FALSE(windows.back()->keyPressed(space));
}

// The host is the one the opener hands over: a window opened from a strip inside one main window but
// handed another's answers to the one handed, and a window handed none answers to none, whatever holds
// its strip.
TEST_F(EffectWindowTest, AWindowAnswersToTheHostItWasHandedNotToItsStripsParents)
{
    MainWindowStandIn holder, handed;
    auto a = createEffect(2), b = createEffect(2);
    // The strip lies inside one main window and the host handed over is another, so a window that
    // searched its strip's parents would find the wrong one.
    auto& crossed = openWith(a.get(), createEffectEditor(*a), "Audio 1", &holder.strip, &handed);
    auto& unhosted = openWith(b.get(), createEffectEditor(*b), "Audio 2", &holder.strip, nullptr);
    EXPECT_EQ(crossed.host(), &handed);
    EXPECT_EQ(unhosted.host(), nullptr);

    const juce::KeyPress space(juce::KeyPress::spaceKey);
    EXPECT_TRUE(crossed.keyPressed(space));
    EXPECT_FALSE(unhosted.keyPressed(space));
    EXPECT_EQ(handed.keys.size(), 1u);
    EXPECT_TRUE(holder.keys.empty());

    a->setParam(0, -33.0f);
    crossed.frame()->copySettings();
    EXPECT_EQ(handed.clipboard.typeId, a->typeId());
    EXPECT_EQ(holder.clipboard.typeId, 0);
    // Without a host the choice stays with this window: the main window that holds its strip isn't
    // told, and its own choice stays on.
    unhosted.chooseWindowsOnTop(false);
    EXPECT_TRUE(holder.onTop.empty());
    EXPECT_TRUE(holder.effectWindowsOnTop());
    windows.clear(); // before the hosts go
}

TEST_F(EffectWindowTest, ResetWindowReturnsToTheDefaultSizeAndTellsTheOwner)
{
    auto comp = createEffect(4);
    auto& w = open(comp.get(), createEffectEditor(*comp));
    const auto opened = w.getBounds();
    std::vector<juce::Point<int>> reported;
    // Attached after opening, so only later changes of size are recorded.
    w.onResized = [&](int width, int height) { reported.push_back({width, height}); };

    w.resizeAroundCentre(opened.getWidth() + 200, opened.getHeight() + 100);
    EXPECT_EQ(w.getWidth(), opened.getWidth() + 200);
    EXPECT_NEAR(w.getBounds().getCentreX(), opened.getCentreX(), 1);

    w.frame()->resetWindowButton.onClick();
    EXPECT_EQ(w.getWidth(), opened.getWidth());
    EXPECT_EQ(w.getHeight(), opened.getHeight());
    ASSERT_FALSE(reported.empty());
    // A size of 0 x 0 stands for no size chosen by the user.
    EXPECT_EQ(reported.back(), juce::Point<int>(0, 0)) << "the owner forgets the user's size";

    const auto before = reported.size();
    // With no default width there is nothing to go back to, so the call must leave the window
    // alone and report nothing.
    w.defaultWidth = 0;
    w.restoreDefaultSize();
    EXPECT_EQ(reported.size(), before);
}

TEST_F(EffectWindowTest, ResizeAroundCentreIgnoresClearlySmallerSizes)
{
    TableEffect effect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
    auto& w = open(&effect, new FixedEditor(600, 300));
    const int chromeW = w.getWidth() - w.frame()->getWidth();
    const int chromeH = w.getHeight() - w.frame()->getHeight();
    // The size of the window at a scale of 1: the editor, the frame's 66 px and the window's
    // border. The limit for shrinking is measured against it.
    const int refW = 600 + chromeW, refH = 300 + 66 + chromeH;
    const auto before = w.getBounds();

    w.resizeAroundCentre(refW * 80 / 100, refH);
    EXPECT_EQ(w.getBounds(), before);
    // One pixel above 85 % is accepted, where 80 % was ignored. With no border, that is 511 px
    // against 480 px out of 600.
    const int width = refW * 85 / 100 + 1;
    w.resizeAroundCentre(width, refH);
    EXPECT_EQ(w.getWidth(), width);
    // The window's constrainer keeps the editor's proportions.
    EXPECT_EQ(w.getHeight(), chromeH + 66 + (int) std::lround((width - chromeW) / 600.0 * 300.0));
    EXPECT_NEAR(w.getBounds().getCentreX(), before.getCentreX(), 1);
    // A width of zero is ignored like other sizes that are too small, and the window keeps the
    // width it had.
    w.resizeAroundCentre(0, 500);
    EXPECT_EQ(w.getWidth(), width);
}

// The border and the frame's 66 px have no part in the proportions, so each expected size adds
// them back to a scaled 400 x 300 editor.
TEST_F(EffectWindowTest, ScaledWindowsKeepTheEditorsProportionsWithinTheirLimits)
{
    TableEffect effect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
    auto& w = open(&effect, new FixedEditor(400, 300));
    ASSERT_NE(w.constrainer, nullptr);
    const int chromeW = w.getWidth() - w.frame()->getWidth();
    const int chromeH = w.getHeight() - w.frame()->getHeight();

    // Sizes proposed as a resizer does, through the constrainer.
    auto propose = [&](juce::Rectangle<int> wanted, bool top, bool left, bool bottom, bool right)
    {
        // Checks the wanted bounds and then applies them, so the window's own bounds afterwards
        // are the result. The flags say which edges are being dragged, and these decide whether
        // width or height leads.
        w.constrainer->setBoundsForComponent(&w, wanted, top, left, bottom, right);
        return w.getBounds();
    };

    // Bottom edge: height-driven, the width follows.
    auto b = propose({100, 100, 500, chromeH + 66 + 450}, false, false, true, false);
    EXPECT_EQ(b.getWidth(), chromeW + 600);
    EXPECT_EQ(b.getHeight(), chromeH + 66 + 450);
    // Corner: width-driven.
    b = propose({100, 100, chromeW + 800, 900}, false, false, true, true);
    EXPECT_EQ(b.getWidth(), chromeW + 800);
    EXPECT_EQ(b.getHeight(), chromeH + 66 + 600);
    // Beyond 2.4 and below 0.6 times the natural size.
    b = propose({100, 100, chromeW + 2000, 400}, false, false, false, true);
    EXPECT_EQ(b.getWidth(), chromeW + 960);
    EXPECT_EQ(b.getHeight(), chromeH + 66 + 720);
    b = propose({100, 100, chromeW + 100, 400}, false, false, false, true);
    EXPECT_EQ(b.getWidth(), chromeW + 240);
    // Dragging the left edge keeps the right edge.
    b = propose({300, 100, chromeW + 500, 400}, false, true, false, false);
    EXPECT_EQ(b.getRight(), 300 + chromeW + 500);
    EXPECT_EQ(b.getHeight(), chromeH + 66 + (int) std::lround((b.getWidth() - chromeW) * 0.75));

    // While this flag is set the constrainer lets bounds through, even a 3 x 4 px window far below
    // the lower limit. It is cleared straight after the call, so later resizing is checked again.
    w.resizeInProgress = true;
    auto passed = juce::Rectangle<int>(1, 2, 3, 4);
    w.constrainer->checkBounds(passed, w.getBounds(), {}, false, false, false, true);
    w.resizeInProgress = false;
    EXPECT_EQ(passed, juce::Rectangle<int>(1, 2, 3, 4)) << "sizes set in code pass unchanged";

    // Regression: one window resized in code let every other window's resizer through unchecked.
    TableEffect otherEffect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
    auto& other = open(&otherEffect, new FixedEditor(400, 300), "Audio 2");
    other.resizeInProgress = true;
    passed = juce::Rectangle<int>(1, 2, 3, 4);
    w.constrainer->checkBounds(passed, w.getBounds(), {}, false, false, false, true);
    other.resizeInProgress = false;
    EXPECT_NE(passed, juce::Rectangle<int>(1, 2, 3, 4)) << "another window's resize in code is its own";
}

// Each window is placed with regard to those already open, so the loop lets one arrive before
// opening the next. The three share an effect, as only their positions matter.
TEST_F(EffectWindowTest, NewWindowsGoBesideTheirAnchorAndCascade)
{
    const auto area = primaryUserArea();
    TableEffect effect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
    const juce::Rectangle<int> anchor(area.getX() + 300, area.getY() + 100, 80, 200);
    std::vector<juce::Point<int>> corners;
    for (int i = 0; i < 3; ++i)
    {
        auto& w = open(&effect, new FixedEditor(300, 200), "Audio " + juce::String(i + 1));
        placeEffectWindow(w, anchor, anchor.getCentreX());
        const auto asked = w.getScreenPosition();
        // The next window looks at where this one is, so it must really be there first.
        if (!WindowSettling::waitUntilAt(w, asked))
        {
            // Reached only when the window didn't arrive. The display server's own position is
            // added to the failure, to tell a move the server never made from one the window
            // wasn't told about.
            int x = 0, y = 0;
            X11Support::serverPosition(w.getPeer()->getNativeHandle(), x, y);
            ADD_FAILURE() << "asked for " << asked.toString() << ", the window is at "
                          << w.getScreenPosition().toString() << ", the display server has it at " << x
                          << ", " << y;
        }
        corners.push_back(w.getScreenPosition());
    }
    EXPECT_EQ(corners[0].y, anchor.getBottom() + 8);
    EXPECT_EQ(corners[0].x, anchor.getCentreX() - windows[0]->getWidth() / 2);
    // Two steps of 28 px each, to the right and down.
    EXPECT_EQ(corners[2] - corners[0], juce::Point<int>(56, 56));

    // An anchor at the bottom of the display: the window goes above it.
    auto& low = *windows[0];
    // Leaves 10 px between the anchor and the bottom of the work area, so a window can't fit below
    // it.
    const juce::Rectangle<int> bottomAnchor(area.getX() + 900, area.getBottom() - 60, 80, 50);
    placeEffectWindow(low, bottomAnchor, bottomAnchor.getCentreX());
    EXPECT_EQ(low.getScreenY(), bottomAnchor.getY() - 8 - low.getHeight());
    EXPECT_TRUE(WindowSettling::waitUntilAt(low, low.getScreenPosition()));
    // Looks again after the wait, since a window manager can shift a window after it was placed.
    EXPECT_EQ(low.getScreenY(), bottomAnchor.getY() - 8 - low.getHeight()) << "the window manager moved it";
}

// Only the editor is resized here, and frame, window and default size have to follow. At a zoom of
// 1.28, for example, a natural width growing from 400 to 500 takes the frame from 512 to 640 px.
TEST_F(EffectWindowTest, AnEditorThatGrowsKeepsTheZoomAndStaysOnTheDisplay)
{
    TableEffect effect(1, "Test", {{"Gain", -24.0f, 24.0f, 0.0f}});
    auto* editor = new FixedEditor(400, 300);
    auto& w = open(&effect, editor);
    auto* frame = w.frame();
    const float zoom = frame->getWidth() / frame->naturalWidth();
    editor->setSize(500, 300);
    EXPECT_EQ(frame->naturalWidth(), 500.0f);
    EXPECT_NEAR(frame->getWidth(), 500 * zoom, 2);
    EXPECT_EQ(w.defaultWidth, w.getWidth());
    EXPECT_TRUE(primaryUserArea().contains(w.getBounds()));

    // Far wider than the display at the kept zoom, so here the work area's limit has to win.
    editor->setSize(4000, 300);
    EXPECT_LE(w.getWidth(), primaryUserArea().getWidth());
    EXPECT_TRUE(primaryUserArea().contains(w.getBounds()));
}

// Draws three effects in two themes. The pictures are saved for people to look at, and the checks
// only make sure that each one has the right width, was written and shows more than an empty
// frame.
TEST_F(EffectWindowTest, ScreenshotsOfTheGenericEditorsInTwoThemes)
{
    ThemeGuard guard;
    TessaroLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);

    const auto themes = classicAndLightThemes();
    ASSERT_EQ(themes.size(), 2u) << "a light preset to show beside the classic theme";

    for (const auto& theme : themes)
    {
        Theme::apply(theme.values);
        // Comes after the theme is applied, since the look-and-feel takes its colours over from
        // the theme.
        lookAndFeel.applyThemeColours();
        // Gate, Compressor and Limiter, each with its display fed by a tone (the EQ has its own editor).
        for (int type : {2, 4, 9})
        {
            auto effect = createEffect(type);
            effect->prepare(48000.0, 128);
            EffectBlocks::runMono(*effect, Signals::sine(440.0, 48000.0, 48000, 0.7f));
            auto& w = open(effect.get(), createEffectEditor(*effect));
            auto* frame = w.frame();
            // The cast fails for an effect with an editor class of its own, so only types shown by
            // the generic editor can join the list above.
            auto* editor = dynamic_cast<GenericEffectEditor*>(frame->getEditor());
            ASSERT_NE(editor, nullptr);
            // Stored after the tone has run, so the meters show these fixed readings and not what
            // the processing left. The tick then brings them into the display before the picture
            // is taken.
            effect->gainReductionDb.store(-6.0f);
            effect->outPeakHoldLeft.store(0.5f);
            effect->outPeakHoldRight.store(0.25f);
            editor->tick();
            frame->repaint();

            const auto image = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
            EXPECT_EQ(image.getWidth(), frame->getWidth());
            const auto file =
                saveArtefact(image, "effect-editors/" + effect->name().replaceCharacter(' ', '_') + "-" +
                                        theme.name.replaceCharacter(' ', '_'));
            ASSERT_TRUE(file.existsAsFile()) << effect->name();

            // The editor area shows the theme: its centre is not the frame's plain body colour.
            const auto centre = image.getPixelAt(image.getWidth() / 2, 66 + (image.getHeight() - 66) / 2);
            EXPECT_NE(centre, Theme::bodyBg) << file.getFileName();
            // The window must go before the effect it shows, which ends with this pass of the
            // loop.
            windows.clear();
        }
    }
    // The look-and-feel is a local, so JUCE must stop using it as the default before it is
    // destroyed.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}
