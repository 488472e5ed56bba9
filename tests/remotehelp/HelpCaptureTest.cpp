#include "remotehelp/HelpCapture.h"

#include "player/ui/VellVideoView.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A plain window of one colour, with optional stripes of another colour on given rows. */
struct Plain : juce::Component
{
    explicit Plain(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics& g) override
    {
        g.fillAll(colour);
        g.setColour(juce::Colours::white);
        for (int row : stripes)
            g.fillRect(0, row, getWidth(), 1);
        sawCapturing = VeyraHelp::capturing;
    }
    juce::Colour colour;
    std::vector<int> stripes;
    bool sawCapturing = false;
};

/** A window on the desktop at a place of the test's choosing; removed at the end. */
std::unique_ptr<Plain> window(juce::Rectangle<int> bounds, juce::Colour colour = juce::Colours::darkblue)
{
    X11Support::tolerateXErrors();
    auto w = std::make_unique<Plain>(colour);
    w->setBounds(bounds);
    w->addToDesktop(0);
    w->setVisible(true);
    return w;
}

uint32_t pixelAt(const VeyraHelp::Capture::Surface& s, int x, int y)
{
    const auto* p = s.pixels.data() + ((size_t) y * (size_t) s.width + (size_t) x) * 4;
    return (uint32_t) p[3] << 24 | (uint32_t) p[2] << 16 | (uint32_t) p[1] << 8 | p[0];
}

juce::Image imageOf(const VeyraHelp::Capture::Surface& s)
{
    juce::Image image(juce::Image::ARGB, s.width, s.height, true);
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < s.height; ++row)
        std::memcpy(data.getLinePointer(row), s.pixels.data() + (size_t) row * (size_t) s.width * 4,
                    (size_t) s.width * 4);
    return image;
}

std::vector<int32_t> ids(const VeyraHelp::Capture& c)
{
    std::vector<int32_t> result;
    for (const auto& s : c.surfaces)
        result.push_back(s.id);
    return result;
}

/** The surface's band as x, y, width, height. */
std::vector<int32_t> band(const VeyraHelp::Capture::Surface& s)
{
    return {s.dirtyX, s.dirtyY, s.dirtyWidth, s.dirtyHeight};
}
} // namespace

TEST(HelpCapture, TheMainWindowAloneIsSurfaceZeroAtTheOriginAndOnlyChangedRowsAreReported)
{
    auto main = window({100, 100, 320, 200});
    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, main.get());
    ASSERT_EQ(capture.surfaces.size(), 1u);
    const auto& s = capture.surfaces[0];
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.index, 0);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 200);
    ASSERT_EQ(s.pixels.size(), 320u * 200u * 4u);
    EXPECT_EQ(pixelAt(s, 160, 100), juce::Colours::darkblue.getARGB());
    EXPECT_TRUE(s.changed) << "the first picture goes in full";
    EXPECT_EQ(band(s), (std::vector<int32_t>{0, 0, 320, 200}));
    EXPECT_TRUE(capture.windows.empty());
    EXPECT_TRUE(main->sawCapturing);
    EXPECT_FALSE(VeyraHelp::capturing) << "the flag is put back after the capture";

    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_FALSE(capture.surfaces[0].changed);
    EXPECT_EQ(band(capture.surfaces[0]), (std::vector<int32_t>{0, 0, 0, 0}));

    main->stripes = {10, 40};
    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_TRUE(capture.surfaces[0].changed);
    EXPECT_EQ(band(capture.surfaces[0]), (std::vector<int32_t>{0, 10, 320, 31}));

    // After the sender refused a batch the capture is cleared, and the next one is complete again.
    capture.clear();
    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_EQ(band(capture.surfaces[0]), (std::vector<int32_t>{0, 0, 320, 200}));
}

TEST(HelpCapture, OtherWindowsArePlacedRelativeToTheMainWindowAndOnlyTheLastSevenAreTaken)
{
    auto main = window({50, 60, 400, 300});
    std::vector<std::unique_ptr<Plain>> others;
    for (int i = 0; i < 9; ++i)
        others.push_back(
            window({80 + i * 10, 90 + i * 5, 100 + i, 50}, juce::Colour::greyLevel(0.1f * (float) i)));
    auto hidden = window({10, 10, 60, 60});
    hidden->setVisible(false);
    // (A window of no size cannot be made here: the framework gives every window on this display at
    // least one pixel.)

    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, main.get());
    ASSERT_EQ(capture.surfaces.size(), 8u);
    ASSERT_EQ(capture.windows.size(), 7u);

    // The first two of the desktop list were dropped; the others keep their order after the main window.
    for (int i = 1; i < 8; ++i)
    {
        const auto& s = capture.surfaces[(size_t) i];
        const auto& w = *others[(size_t) i + 1];
        EXPECT_EQ(s.index, i);
        EXPECT_EQ(s.id, i);
        EXPECT_EQ(s.x, w.getX() - 50);
        EXPECT_EQ(s.y, w.getY() - 60);
        EXPECT_EQ(s.width, w.getWidth());
        EXPECT_EQ(capture.windows[(size_t) i - 1].component.getComponent(), &w);
        EXPECT_EQ(pixelAt(s, 5, 5), w.colour.getARGB());
    }
}

TEST(HelpCapture, AWindowKeepsItsIdAndANewOneTakesTheSmallestIdNoLivingWindowHolds)
{
    auto main = window({0, 0, 200, 100});
    auto a = window({10, 10, 50, 50});
    auto b = window({20, 20, 50, 50});
    auto c = window({30, 30, 50, 50});
    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_EQ(ids(capture), (std::vector<int32_t>{0, 1, 2, 3}));

    // a is hidden (still exists: its id stays reserved), b is deleted (its id is free again).
    a->setVisible(false);
    b.reset();
    auto d = window({40, 40, 50, 50});
    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_EQ(ids(capture), (std::vector<int32_t>{0, 3, 2})) << "c keeps 3, the new window takes 2";

    // Now a's reference is gone from the capture, so it may take 1 again, or any free number.
    a->setVisible(true);
    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_EQ(ids(capture), (std::vector<int32_t>{0, 1, 3, 2}));
}

TEST(HelpCapture, AVideoViewIsCoveredWhileItsSiblingsArePainted)
{
    auto main = window({0, 0, 400, 200}, juce::Colours::darkgreen);
    Plain sibling(juce::Colours::orange);
    sibling.setBounds(10, 10, 100, 60);
    VellVideoView video;
    video.setBounds(150, 40, 220, 120);
    main->addAndMakeVisible(sibling);
    main->addAndMakeVisible(video);

    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, main.get());
    const auto& s = capture.surfaces[0];
    saveArtefact(imageOf(s), "remotehelp/capture-covered-video");
    EXPECT_EQ(pixelAt(s, 50, 30), juce::Colours::orange.getARGB());
    EXPECT_EQ(pixelAt(s, 152, 42), 0xff2a2a2eu) << "the covered view's corner";
    EXPECT_EQ(pixelAt(s, 368, 158), 0xff2a2a2eu);
    EXPECT_EQ(pixelAt(s, 380, 100), juce::Colours::darkgreen.getARGB());
    int textPixels = 0;
    for (int y = 40; y < 160; ++y)
        for (int x = 150; x < 370; ++x)
            textPixels += pixelAt(s, x, y) != 0xff2a2a2eu ? 1 : 0;
    EXPECT_GT(textPixels, 100) << "the grey text says the view is not shared";
}

TEST(HelpCapture, WhatIsKeptOutOfThePicturesShowsOnScreenButNotInThePicture)
{
    auto main = window({0, 0, 300, 200}, juce::Colours::darkblue);
    Plain sheet(juce::Colours::red);
    sheet.setBounds(0, 0, 300, 200);
    main->addAndMakeVisible(sheet);
    VeyraHelp::keepOutOfPictures(sheet);
    EXPECT_TRUE(VeyraHelp::isKeptOutOfPictures(&sheet));
    EXPECT_FALSE(VeyraHelp::isKeptOutOfPictures(main.get()));

    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, main.get());
    EXPECT_EQ(pixelAt(capture.surfaces[0], 150, 100), juce::Colours::darkblue.getARGB());

    // On the customer's screen the same window shows the sheet.
    const auto screen = main->createComponentSnapshot(main->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(screen.getPixelAt(150, 100).getARGB(), juce::Colours::red.getARGB());
}

TEST(HelpCapture, AFileDialogAndAWindowKeptOutAreNotCaptured)
{
    auto main = window({0, 0, 300, 200});
    auto keptOut = window({20, 20, 100, 100});
    VeyraHelp::keepOutOfPictures(*keptOut);
    juce::FileBrowserComponent browser(
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        juce::File::getSpecialLocation(juce::File::tempDirectory), nullptr, nullptr);
    juce::FileChooserDialogBox dialog("Open", {}, browser, false, juce::Colours::grey);
    dialog.setBounds(40, 40, 400, 300);
    dialog.addToDesktop(0);
    dialog.setVisible(true);
    auto shared = window({60, 60, 80, 80});

    VeyraHelp::Capture capture;
    VeyraHelp::captureWindows(capture, main.get());
    ASSERT_EQ(capture.surfaces.size(), 2u);
    EXPECT_EQ(capture.windows[0].component.getComponent(), shared.get());
}
