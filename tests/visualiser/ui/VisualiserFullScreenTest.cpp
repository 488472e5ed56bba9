// The visualiser's full screen under a window manager, with a screen reader reading the window all the
// while: the picture goes on, every question gets its answer, and Escape brings the window back.
#include "platform/AtspiBridge.h"
#include "support/AccessibilityBus.h"
#include "support/Artefacts.h"
#include "support/DisplayLock.h"
#include "support/MessagePump.h"
#include "support/ScreenImage.h"
#include "support/WaitScale.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"
#include "visualiser/ui/VisualiserCanvas.h"
#include "visualiser/VisualiserRenderSize.h"
#include "visualiser/ui/VisualiserContent.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
class VisualiserFullScreen : public WindowManagedTest
{
};

struct Areas
{
    X11Support::Area window, frame, screen;
};

Areas areasOf(juce::Component& window)
{
    Areas a;
    auto* peer = window.getPeer();
    if (peer == nullptr || !X11Support::serverAreas(peer->getNativeHandle(), a.window, a.frame, a.screen))
        return {};
    return a;
}

bool coversTheScreenWithoutFrame(const Areas& a)
{
    return a.screen.width > 0 && a.window == a.screen && a.frame == a.screen;
}
} // namespace

TEST_F(VisualiserFullScreen, CoversTheScreenWithoutFrameAnswersAScreenReaderAndLeavesOnEscape)
{
    DisplayLock displayLock;
    AccessibilityBus bus;
    ASSERT_TRUE(bus.waitUntilReady()) << "the accessibility bus launcher did not start";

    VisualiserUi::Host host;
    host.loadMode = [] { return 2; };
    VisualiserUi::Window window(std::move(host), "100 100 720 480");
    auto& canvas = window.content()->canvas();
    AtspiBridge bridge;
    ASSERT_TRUE(pumpMessagesUntil([&] { return bridge.isPublishing(); }, 20000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return canvas.framesDrawn() >= 3; }, 30000)) << "no frame drawn";

    // The window opens at its stored size, which is what Escape must give back.
    const auto opened = areasOf(window);
    ASSERT_TRUE(opened.window.width == 720 && opened.window.height == 480 && window.getWidth() == 720)
        << "the window opened at " << opened.window.width << "x" << opened.window.height
        << ", the framework's " << window.getWidth() << "x" << window.getHeight();

    window.toggleFullScreen();
    ASSERT_TRUE(pumpMessagesUntil([&] { return coversTheScreenWithoutFrame(areasOf(window)); }, 20000))
        << "not full screen: window " << areasOf(window).window.x << "," << areasOf(window).window.y << " "
        << areasOf(window).window.width << "x" << areasOf(window).window.height << ", frame "
        << areasOf(window).frame.y << " " << areasOf(window).frame.height;
    ASSERT_TRUE(pumpMessagesUntil(
        [&] { return window.content()->canvas().getHeight() == window.getHeight(); }, 20000))
        << "the picture does not take the whole window";

    // A screen reader reads the states of everything in the window for a minute while the picture,
    // now the size of the screen, is drawn.
    const int drawnBefore = canvas.framesDrawn();
    juce::ChildProcess client;
    const auto self =
        juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileNameWithoutExtension();
    ASSERT_TRUE(client.start(juce::StringArray{"/usr/bin/python3",
                                               TESSARO_SOURCE_DIR "/tests/platform/atspi_client.py", "states",
                                               self, "Visualiser", "60"},
                             juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const bool ended = pumpMessagesUntil([&] { return !client.isRunning(); }, 240000 * testWaitScale);
    if (!ended)
        client.kill();
    const auto output = client.readAllProcessOutput();
    ASSERT_TRUE(ended) << "the client hangs";
    EXPECT_EQ(client.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("read ")) << output;
    EXPECT_GT(canvas.framesDrawn(), drawnBefore) << "the picture stood still";

    // Escape as the keyboard sends it, to the window that has the keyboard.
    auto* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(X11Support::sendKey(peer->getNativeHandle(), XK_Escape, true, 1));
    ASSERT_TRUE(X11Support::sendKey(peer->getNativeHandle(), XK_Escape, false, 2));
    EXPECT_TRUE(pumpMessagesUntil([&] { return !window.isShowingFullScreen(); }, 20000))
        << "Escape was not answered";
    EXPECT_TRUE(pumpMessagesUntil(
        [&]
        {
            const auto a = areasOf(window);
            return a.window.width == 720 && a.window.height == 480 && a.frame.height > a.window.height;
        },
        20000))
        << "the window did not get its frame and size back: window " << areasOf(window).window.width << "x"
        << areasOf(window).window.height << ", frame " << areasOf(window).frame.width << "x"
        << areasOf(window).frame.height << ", the framework's " << window.getWidth() << "x"
        << window.getHeight();
    EXPECT_TRUE(window.content()->areControlsShown());
}

// Without a graphics processor the picture is drawn small and scaled up: on the screen it still reaches
// every edge, with no band left dark where a smaller picture would end.
TEST_F(VisualiserFullScreen, APictureDrawnSmallStillFillsTheWholeScreen)
{
    DisplayLock displayLock;
    VisualiserUi::Host host;
    host.loadMode = [] { return 2; };
    VisualiserUi::Window window(std::move(host), "100 100 720 480");
    auto& canvas = window.content()->canvas();
    ASSERT_TRUE(pumpMessagesUntil([&] { return canvas.framesDrawn() >= 3; }, 30000)) << "no frame drawn";
    window.toggleFullScreen();
    ASSERT_TRUE(pumpMessagesUntil([&] { return coversTheScreenWithoutFrame(areasOf(window)); }, 20000));
    const auto screen = areasOf(window).screen;
    ASSERT_TRUE(pumpMessagesUntil([&] { return canvas.getWidth() == screen.width; }, 20000));

    // The frames shown are those of the screen's size, then the screen has painted one of them.
    const auto shownAtFullScreen = [&]
    {
        const auto shownSize = canvas.shownFrameSize(), drawnSize = canvas.drawnFrameSize();
        return shownSize.getWidth() == screen.width && shownSize.getHeight() == screen.height &&
               drawnSize.getHeight() > 0 &&
               std::abs((double) drawnSize.getWidth() / drawnSize.getHeight() -
                        (double) screen.width / screen.height) < 0.02;
    };
    ASSERT_TRUE(pumpMessagesUntil(shownAtFullScreen, 30000))
        << "shown at " << canvas.shownFrameSize().getWidth() << "x" << canvas.shownFrameSize().getHeight()
        << ", drawn at " << canvas.drawnFrameSize().getWidth() << "x" << canvas.drawnFrameSize().getHeight();
    const int framesThen = canvas.framesDrawn();
    ASSERT_TRUE(pumpMessagesUntil([&] { return canvas.framesDrawn() >= framesThen + 3; }, 30000));
    ASSERT_TRUE(pumpPostedMessages());

    const auto drawn = canvas.drawnFrameSize();
    if (canvas.drawsOnTheProcessor())
        EXPECT_LE(drawn.getWidth() * drawn.getHeight(), VisualiserRenderSize::softwarePixelBudget)
            << "drawn at " << drawn.getWidth() << "x" << drawn.getHeight() << " on a software renderer";

    const auto image = screenImage({0, 0, screen.width, screen.height});
    ASSERT_TRUE(image.isValid());
    saveArtefact(image, "visualiser/full-screen-scaled-up");
    // A grid of cells over the whole screen, the outermost touching its edges: each shows the picture,
    // not the dark fill around it.
    const juce::Colour fill(0xff07080b);
    constexpr int columns = 16, rows = 9, cell = 12;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const int x0 = (screen.width - cell) * c / (columns - 1),
                      y0 = (screen.height - cell) * r / (rows - 1);
            int lit = 0;
            for (int y = y0; y < y0 + cell; ++y)
                for (int x = x0; x < x0 + cell; ++x)
                {
                    const auto p = image.getPixelAt(x, y);
                    if (std::abs(p.getRed() - fill.getRed()) + std::abs(p.getGreen() - fill.getGreen()) +
                            std::abs(p.getBlue() - fill.getBlue()) >
                        24)
                        ++lit;
                }
            EXPECT_GT(lit, cell * cell / 2) << "the cell at " << x0 << "," << y0 << " shows the dark fill";
        }
}
