// The built program's main window maximised by the user through the window manager, from one start to
// the next, under a real window manager on a desktop screen and on a laptop's.
#include "support/AppStart.h"
#include "support/Artefacts.h"
#include "support/ChildProgram.h"
#include "support/DisplayLock.h"
#include "support/ScreenImage.h"
#include "support/ScreenSize.h"
#include "support/TempHome.h"
#include "support/WindowManager.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <optional>

namespace
{
/** The display's window tree, to tell what showed instead. */
juce::String windowTree()
{
    juce::ChildProcess tree;
    return tree.start(juce::StringArray{"xwininfo", "-root", "-tree"}) ? tree.readAllProcessOutput()
                                                                       : juce::String();
}

/** The program's main window, titled "Tessaro Nomi - " and its project's name, once it shows. */
void* shownMainWindow()
{
    const auto id = X11Support::windowTitled("Tessaro Nomi - ");
    auto* window = reinterpret_cast<void*>(id);
    return id != 0 && X11Support::isViewable(window) ? window : nullptr;
}

/** True when the window with its frame covers the whole work area the window manager announces. */
bool fillsWorkArea(void* window)
{
    X11Support::Area inner, frame, screen, work;
    return X11Support::serverAreas(window, inner, frame, screen) && X11Support::workArea(work) &&
           frame == work;
}

juce::String describe(void* window)
{
    X11Support::Area inner, frame, screen, work;
    X11Support::serverAreas(window, inner, frame, screen);
    X11Support::workArea(work);
    auto text = [](const X11Support::Area& a)
    {
        return juce::String(a.x) + ", " + juce::String(a.y) + " " + juce::String(a.width) + "x" +
               juce::String(a.height);
    };
    return "window " + text(inner) + ", frame " + text(frame) + ", work area " + text(work) +
           (X11Support::isMaximised(window) ? ", maximised" : ", not maximised");
}

/** True when the two pictures are the same size and every pixel agrees. */
bool sameImage(const juce::Image& a, const juce::Image& b)
{
    if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

class MainWindowMaximised : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test binary gives each process a display of its own and the window manager is installed
        // with the program's dependencies: without either the test cannot say anything, and fails.
        ASSERT_TRUE(X11Support::hasDisplay()) << "no display";
        displayLock.emplace();
        wm.emplace();
        ASSERT_TRUE(wm->available()) << "the window manager did not start";
    }

    /** Asks the program to quit as the desktop does and expects a clean end. */
    static void expectCleanQuit(ChildProgram& app)
    {
        ::kill(app.processId(), SIGINT);
        EXPECT_EQ(app.waitForExit(20000), 0) << "the application did not quit cleanly";
    }

    std::optional<DisplayLock> displayLock;
    std::optional<ScopedWindowManager> wm;
};
} // namespace

// Guards against the main window that the user maximised with the window manager's own button coming
// back at its first size, not maximised, at the next start.
TEST_F(MainWindowMaximised, AWindowTheUserMaximisedComesBackMaximisedAtTheNextStart)
{
    for (const auto size : {juce::Point<int>(1920, 1080), juce::Point<int>(1366, 768)})
    {
        SCOPED_TRACE(size.toString());
        ScopedScreenSize screen(size.x, size.y);
        ASSERT_TRUE(screen.applied());
        TempHome home;
        chooseLanguage(home, englishChosen);
        quietStart(home);
        {
            ChildProgram app;
            ASSERT_TRUE(app.start({TESSARO_APP_PATH}, home.file("first.log")));
            void* window = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (window = shownMainWindow()) != nullptr; }, 60000))
                << "no main window: " << home.file("first.log").loadFileAsString() << windowTree();
            ASSERT_FALSE(X11Support::isMaximised(window)) << "a first start opens at the first size";
            ASSERT_TRUE(X11Support::askMaximised(window, true));
            ASSERT_TRUE(waitUntil([&] { return X11Support::isMaximised(window) && fillsWorkArea(window); }))
                << describe(window);
            expectCleanQuit(app);
        }
        ChildProgram again;
        ASSERT_TRUE(again.start({TESSARO_APP_PATH}, home.file("second.log")));
        void* window = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (window = shownMainWindow()) != nullptr; }, 60000))
            << "no main window at the second start: " << home.file("second.log").loadFileAsString();
        EXPECT_TRUE(waitUntil([&] { return X11Support::isMaximised(window) && fillsWorkArea(window); }))
            << describe(window);
        // The window fills the work area before the program has laid itself out and painted at that size:
        // the picture is kept once two looks a quarter of a second apart agree.
        const juce::Rectangle<int> whole{0, 0, size.x, size.y};
        auto shown = screenImage(whole);
        EXPECT_TRUE(waitUntil(
            [&]
            {
                juce::Thread::sleep(250);
                auto now = screenImage(whole);
                const bool same = sameImage(now, shown);
                shown = now;
                return same;
            },
            10000))
            << "the screen never settled";
        saveArtefact(shown,
                     "main-window/maximised-again-" + juce::String(size.x) + "x" + juce::String(size.y));
        expectCleanQuit(again);
    }
}
