#include "app/VellSplash.h"

#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/RecordingGraphics.h"
#include "support/ScreenSize.h"
#include "support/TempHome.h"
#include "support/TextFit.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

namespace
{
struct Calls
{
    int ready = 0, closed = 0;
};

std::unique_ptr<VellSplash> makeSplash(Calls& calls, bool about, bool donation, bool soundToggle = false)
{
    return std::make_unique<VellSplash>([&calls] { ++calls.closed; }, about, [&calls] { ++calls.ready; },
                                        nullptr, soundToggle, donation);
}

// The share of pixels in the area whose colour is close to the given one.
float share(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    int hits = 0, all = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            ++all;
            if (std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen()) +
                    std::abs(p.getBlue() - colour.getBlue()) <
                tolerance)
                ++hits;
        }
    return all == 0 ? 0.0f : (float) hits / (float) all;
}
} // namespace

TEST(VellSplash, StartUpSplashShowsLogoSlogansAndNotices)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls calls;
    auto splash = makeSplash(calls, false, false);
    EXPECT_EQ(splash->getWidth(), 640);
    EXPECT_EQ(splash->getHeight(), 634);
    const auto image = splash->createComponentSnapshot(splash->getLocalBounds(), true, 1.0f);
    saveArtefact(image, "splash-start-up");

    // The logo's ring (orange at its left, blue at its right) fills its place above the text.
    EXPECT_GT(share(image, {228, 120, 10, 18}, juce::Colour(0xfff0aa3c), 60), 0.5f);
    EXPECT_GT(share(image, {402, 120, 10, 18}, juce::Colour(0xff4682e6), 60), 0.5f);
    // The slogan line holds light text on the dark ground, the version line dimmer text.
    EXPECT_GT(share(image, {120, 405, 400, 26}, juce::Colour(0xffcfd3db), 60), 0.08f);
    EXPECT_GT(share(image, {200, 512, 240, 16}, juce::Colour(0xff9aa0ad), 80), 0.04f);
    // The ground is the dark gradient, lighter at the top than at the bottom.
    const auto top = image.getPixelAt(20, 12), bottom = image.getPixelAt(20, 620);
    EXPECT_GT(top.getBrightness(), bottom.getBrightness());
    EXPECT_LT(top.getBrightness(), 0.3f);
    EXPECT_FALSE(splash->donateButton().isVisible());
}

TEST(VellSplash, DonationPromptIsTallerWithADonateButton)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls calls;
    auto splash = makeSplash(calls, false, true, true);
    EXPECT_EQ(splash->getHeight(), 686);
    EXPECT_TRUE(splash->donateButton().isVisible());
    EXPECT_EQ(splash->donateButton().getBounds(), juce::Rectangle<int>(200, 582, 240, 34));
    EXPECT_EQ(splash->soundToggle().getBounds(), juce::Rectangle<int>(235, 622, 170, 22));
    saveArtefact(splash->createComponentSnapshot(splash->getLocalBounds(), true, 1.0f),
                 "splash-donation-prompt");
}

// Guards against a prompt that only a mouse could answer: no focus until it was clicked.
TEST(VellSplash, TheDonationPromptStartsWithTheKeyboardFocusOnDonate)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls calls;
    auto splash = makeSplash(calls, false, true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return splash->donateButton().hasKeyboardFocus(false); }, 5000));
    auto& donate = static_cast<juce::Component&>(splash->donateButton());
    EXPECT_TRUE(donate.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(pumpMessagesUntil([&] { return splash->donationWindow() != nullptr; }, 5000))
        << "Return on Donate opens the donation window";
}

TEST(VellSplash, StartUpSequenceReportsReadyAtTheFadeAndClosesAfterIt)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls calls;
    auto splash = makeSplash(calls, false, false);
    const auto t0 = splash->startedAt();

    splash->tick(t0 + 3000);
    EXPECT_EQ(calls.ready, 0);
    EXPECT_EQ(splash->getAlpha(), 1.0f);
    splash->tick(t0 + 3175);
    EXPECT_EQ(calls.ready, 1);
    EXPECT_NEAR(splash->getAlpha(), 0.5f, 0.01f);
    EXPECT_EQ(calls.closed, 0);
    splash->tick(t0 + 3350);
    EXPECT_EQ(calls.closed, 0);
    splash->tick(t0 + 3351);
    EXPECT_EQ(calls.ready, 1) << "ready fires once";
    EXPECT_EQ(calls.closed, 1);
}

TEST(VellSplash, AClickClosesTheStartUpSplashButNotTheDonationPrompt)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls startUp;
    auto splash = makeSplash(startUp, false, false);
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), {10.0f, 10.0f}, {}, 1.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, splash.get(), splash.get(),
                                 juce::Time::getCurrentTime(), {10.0f, 10.0f}, juce::Time::getCurrentTime(),
                                 1, false);
    splash->mouseDown(click);
    EXPECT_EQ(startUp.closed, 1);
    EXPECT_EQ(startUp.ready, 0) << "a click skips the ready report";

    Calls waiting;
    auto prompt = makeSplash(waiting, false, true);
    prompt->stopClock();
    prompt->mouseDown(click.withNewPosition(juce::Point<float>(10.0f, 10.0f)));
    prompt->tick(prompt->startedAt() + 100000);
    EXPECT_EQ(waiting.closed, 0);
    EXPECT_EQ(waiting.ready, 0) << "the prompt waits for the confirmation";
    EXPECT_FALSE(VellSplash::markerPresent(VellSplash::donationMarker()));

    prompt->openDonation();
    auto* window = prompt->donationWindow();
    ASSERT_NE(window, nullptr);
    prompt->openDonation();
    EXPECT_EQ(prompt->donationWindow(), window) << "a second Donate opens nothing more";
    window->closeButtonPressed();
    EXPECT_EQ(prompt->donationWindow(), window) << "the window cannot be closed without confirming";
    auto* dialog = dynamic_cast<VellDonation::Dialog*>(window->getContentComponent());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getHeight(), 320) << "no QR images in this build";
    dialog->confirmButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return prompt->donationWindow() == nullptr; }, 5000));

    EXPECT_TRUE(VellSplash::markerPresent(VellSplash::donationMarker()));
    EXPECT_FALSE(prompt->isWaitingForDonation());
    const auto restart = prompt->startedAt();
    prompt->tick(restart + 3001);
    EXPECT_EQ(waiting.ready, 1) << "the start-up sequence runs from the confirmation";
}

TEST(VellSplash, AboutBoxRevealsContributorsAndPausesWhileDonating)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls calls;
    auto splash =
        std::make_unique<VellSplash>([&calls] { ++calls.closed; }, true, nullptr, nullptr, false, false);
    splash->stopClock();
    const auto t0 = splash->startedAt();
    splash->tick(t0 + 4999);
    EXPECT_FALSE(splash->isRevealed());
    splash->tick(t0 + 5000);
    EXPECT_TRUE(splash->isRevealed());
    EXPECT_FALSE(splash->donateButton().isVisible());

    // The three seconds with the donation window open do not count.
    splash->openDonation();
    splash->tick(t0 + 6000);
    splash->tick(t0 + 8000);
    auto* dialog = dynamic_cast<VellDonation::Dialog*>(splash->donationWindow()->getContentComponent());
    dialog->confirmButton().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return splash->donationWindow() == nullptr; }, 5000));
    splash->tick(t0 + 8000);
    splash->tick(t0 + 5000 + 3000 + 15537);
    EXPECT_EQ(calls.closed, 0);
    splash->tick(t0 + 5000 + 3000 + 15538);
    EXPECT_EQ(calls.closed, 1);
}

TEST(VellSplash, TheSoundToggleFollowsAndWritesItsMarker)
{
    X11Support::tolerateXErrors();
    TempHome home;
    const auto marker = VellSplash::soundOffMarker();
    writeFile(marker, "");
    Calls calls;
    auto splash = makeSplash(calls, false, false, true);
    EXPECT_TRUE(splash->soundToggle().getToggleState());
    EXPECT_FALSE(splash->isPlayingSound());

    splash->soundToggle().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !splash->soundToggle().getToggleState(); }));
    EXPECT_FALSE(marker.exists());
    splash->soundToggle().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return splash->soundToggle().getToggleState(); }));
    EXPECT_TRUE(marker.existsAsFile());

    // A folder of the marker's name is no marker.
    marker.deleteFile();
    marker.createDirectory();
    EXPECT_FALSE(VellSplash::markerPresent(marker));
}

// Guards against the splash showing the driver badge of another platform (ASIO) instead of this system's
// sound servers.
TEST(VellSplash, TheBadgeUnderTheLogoNamesJackAndAlsa)
{
    X11Support::tolerateXErrors();
    TempHome home;
    Calls calls;
    auto splash = makeSplash(calls, false, false);
    RecordedImage shot(splash->getWidth(), splash->getHeight());
    splash->paintEntireComponent(shot.g, true);
    saveArtefact(shot.image, "splash-audio-badge");

    // The badge's own words are painted, inside the badge.
    const auto badge = VellSplash::audioSystemBadgeArea(splash->getWidth());
    EXPECT_TRUE(VellSplash::audioSystemBadgeText().contains("JACK"));
    EXPECT_TRUE(VellSplash::audioSystemBadgeText().contains("ALSA"));
    std::vector<int> painted;
    for (const auto& glyph : shot.glyphs())
        if (badge.toFloat().contains(glyph.at))
            painted.push_back(glyph.number);
    const auto badgeFont = juce::Font(15.0f, juce::Font::bold).withExtraKerningFactor(0.08f);
    juce::Array<int> glyphs, blank;
    juce::Array<float> offsets;
    badgeFont.getGlyphPositions(VellSplash::audioSystemBadgeText(), glyphs, offsets);
    badgeFont.getGlyphPositions(" ", blank, offsets);
    std::vector<int> expected;
    for (int g : glyphs)
        if (g != blank[0])
            expected.push_back(g);
    EXPECT_EQ(painted, expected);
    EXPECT_GT(share(shot.image, badge.reduced(8, 6), juce::Colour(0xffe6e9f0), 60), 0.05f) << "light letters";

    // Where the other platforms' splash shows the ASIO logo, this one does not.
    const auto asio = juce::ImageFileFormat::loadFrom(
        juce::File(TESSARO_SOURCE_DIR).getChildFile("resources/catalogue/asio_logo.png"));
    ASSERT_TRUE(asio.isValid());
    const juce::Rectangle<int> logoArea((splash->getWidth() - 96) / 2, 320, 96, 36);
    const auto scaled = asio.rescaled(96, 36, juce::Graphics::highResamplingQuality);
    int close = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 96; ++x)
        {
            const auto a = scaled.getPixelAt(x, y), b = shot.image.getPixelAt(logoArea.getX() + x, 320 + y);
            close += std::abs(a.getBrightness() - b.getBrightness()) < 0.1f ? 1 : 0;
        }
    EXPECT_LT(close, 96 * 36 / 2) << "the ASIO logo is not painted";
}

// Guards against the bank-transfer card cutting its address ("donate@tes...").
TEST(VellDonation, EveryCardShowsItsDetailsWhole)
{
    VellDonation::Dialog dialog([] {});
    const auto cut = TextFit::cutTexts(dialog, "app/donation-cards");
    EXPECT_TRUE(cut.isEmpty()) << cut.joinIntoString(", ");
    // The address is on a card, not only in its description for screen readers.
    bool addressShown = false;
    for (const auto& e : VellDonation::entries())
        addressShown = addressShown || e.line1.contains("donate@") || e.line2.contains("donate@");
    EXPECT_TRUE(addressShown);
}

namespace
{
class SplashOnScreen : public WindowManagedTest
{
};

/** The root window as the display server has it, cropped to the area; an invalid image when it could
    not be taken. */
juce::Image screenshot(juce::Rectangle<int> area, const juce::String& name)
{
    const auto file = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("splash/" + name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::ChildProcess grab;
    if (!grab.start(juce::StringArray{"import", "-window", "root", "-crop",
                                      juce::String(area.getWidth()) + "x" + juce::String(area.getHeight()) +
                                          "+" + juce::String(area.getX()) + "+" + juce::String(area.getY()),
                                      "png:" + file.getFullPathName()}) ||
        !grab.waitForProcessToFinish(30000))
        return {};
    return juce::ImageFileFormat::loadFrom(file);
}
} // namespace

// Guards against the splash's picture staying on the main window for half a minute and more after the
// splash had gone (first start on a laptop's screen), until a menu happened to repaint it.
TEST_F(SplashOnScreen, NoSplashPixelsStayOnTheWindowUnderItOnceItHasGone)
{
    for (const auto [width, height] : {std::pair{1920, 1080}, std::pair{1366, 768}})
    {
        SCOPED_TRACE(juce::String(width) + "x" + juce::String(height));
        TempHome home;
        ScopedScreenSize screen(width, height);
        ASSERT_TRUE(screen.applied());
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        ASSERT_NE(display, nullptr);
        const auto work = display->userArea;

        // The main window as it waits under the splash: the work area, in one colour.
        const auto colour = juce::Colour(0xff2e6b4a);
        // Made as the program makes its main window: title bar and size chosen before the window reaches
        // the desktop. Made on the desktop first, the title bar's change makes the native window anew at
        // no size, and a loaded window manager's late answer to that first size left it at the
        // framework's smallest (128 x 128) in the corner.
        juce::DocumentWindow main("Tessaro Nomi", colour, 0, false);
        main.setUsingNativeTitleBar(true);
        main.setBounds(work.withTrimmedTop(30));
        main.addToDesktop();
        main.setVisible(true);
        const auto showing = [&](juce::Point<int> at)
        {
            unsigned int rgb = 0;
            return X11Support::screenPixel(at.x, at.y, rgb) && rgb == (colour.getARGB() & 0xffffffu);
        };
        // The size is waited for too: a splash centred on the screen must stand over the window.
        const auto asOnServer = [&]
        {
            X11Support::Area inside, frame, screen;
            return X11Support::serverAreas(main.getPeer()->getNativeHandle(), inside, frame, screen) &&
                   juce::Rectangle<int>(inside.x, inside.y, inside.width, inside.height) ==
                       main.getScreenBounds();
        };
        ASSERT_TRUE(WindowSettling::pumpUntil(
            main,
            [&]
            {
                return WindowSettling::isFramed(main) && WindowSettling::isWhereTheFrameworkThinks(main) &&
                       asOnServer() && main.getScreenBounds().contains(work.getCentre()) &&
                       showing(main.getScreenBounds().reduced(4).getCentre());
            }))
            << "the window never showed its colour under the work area's centre: it stands at "
            << main.getScreenBounds().toString();
        const auto inside = main.getScreenBounds().reduced(4);

        Calls calls;
        auto splash = makeSplash(calls, false, false);
        splash->stopClock();
        const auto covered = splash->getScreenBounds().getIntersection(inside);
        ASSERT_FALSE(covered.isEmpty())
            << "the splash at " << splash->getScreenBounds().toString() << " misses the window's inside "
            << inside.toString() << " in the work area " << work.toString();
        ASSERT_TRUE(WindowSettling::pumpUntil(main, [&] { return !showing(covered.getCentre()); }))
            << "the splash never reached the screen";

        // The splash ends as at a start: it reports its close, and the application lets it go.
        splash->tick(splash->startedAt() + VellSplash::holdMs + VellSplash::fadeMs + 1);
        ASSERT_EQ(calls.closed, 1);
        splash.reset();

        // Nothing but the server's own copy of the screen is asked: a question to the framework's
        // connection would wake its event handler, which a user's desktop does not do.
        const auto tag = juce::String(width) + "x" + juce::String(height);
        juce::Image shot;
        int stale = -1;
        const bool cleared = pumpMessagesUntil(
            [&]
            {
                shot = screenshot(covered, "after-close-" + tag);
                if (!shot.isValid())
                    return false;
                stale = 0;
                for (int y = 0; y < shot.getHeight(); y += 2)
                    for (int x = 0; x < shot.getWidth(); x += 2)
                        stale += shot.getPixelAt(x, y).getARGB() == colour.getARGB() ? 0 : 1;
                return stale == 0;
            },
            15000);
        EXPECT_TRUE(cleared) << stale << " pixels of the splash stayed on the window under it";
        main.setVisible(false);
    }
}
