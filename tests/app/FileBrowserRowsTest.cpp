// The rows of the framework's file chooser as the look-and-feel paints them: the chosen row's name and
// its size and date stand out from its highlight in every built-in theme.
#include "app/TessaroLookAndFeel.h"

#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/ThemeGuard.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** The colour most pixels of the area have. */
juce::Colour commonest(const juce::Image& image, juce::Rectangle<int> area)
{
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt(x, y).getARGB()];
    auto best = counts.begin();
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > best->second)
            best = it;
    return juce::Colour(best->first);
}

/** The strongest contrast any pixel of the area has against the background: the ink of its text. */
float inkContrast(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    float most = 1.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = juce::jmax(most, ThemeUtil::contrastRatio(image.getPixelAt(x, y), background));
    return most;
}
} // namespace

// Guards against the chosen row of the file chooser painted in a faint highlight (white on light blue,
// with its size and date in dark grey) that small text does not read on.
TEST(FileBrowserRows, TheChosenRowsNameSizeAndDateReadOnItsHighlightInEveryBuiltInTheme)
{
    ThemeGuard guard;
    TempFolder temp;
    const auto folder = temp.file("Songs");
    folder.createDirectory();
    for (const auto* name : {"Alpha.wav", "Bravo.wav", "Charlie.wav"})
        folder.getChildFile(name).replaceWithText(juce::String::repeatedString("x", 2048));

    auto themes = Theme::builtInPresets();
    themes.push_back({"First start", Theme::defaultColours(), {}});
    for (const auto& theme : themes)
    {
        Theme::apply(theme.values);
        TessaroLookAndFeel lf;
        juce::FileBrowserComponent browser(juce::FileBrowserComponent::openMode |
                                               juce::FileBrowserComponent::canSelectFiles,
                                           folder, nullptr, nullptr);
        browser.setLookAndFeel(&lf);
        browser.setSize(700, 400);
        auto* list = dynamic_cast<juce::ListBox*>(browser.getDisplayComponent());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(pumpMessagesUntil(
            [&] { return list->getModel() != nullptr && list->getModel()->getNumRows() == 3; }, 10000));
        list->updateContent();
        list->selectRow(1);
        ASSERT_TRUE(list->isRowSelected(1));
        const auto row = list->getRowPosition(1, true);
        const auto image = list->createComponentSnapshot(list->getLocalBounds());
        if (theme.name == "First start")
            saveArtefact(image, "app/file-chooser-rows");

        // Each row's name from the left, past the icon; its size and date in the right part of a wide
        // list. The chosen row (1) and a plain one (0).
        for (const int index : {1, 0})
        {
            const auto area = list->getRowPosition(index, true);
            const auto background = commonest(image, area);
            const int sizeX = juce::roundToInt((float) area.getWidth() * 0.7f);
            EXPECT_GE(inkContrast(image, area.withLeft(34).withRight(sizeX), background),
                      ThemeUtil::smallTextContrast)
                << theme.name << ": the name of row " << index << " on " << background.toDisplayString(false);
            EXPECT_GE(inkContrast(image, area.withLeft(sizeX), background), ThemeUtil::smallTextContrast)
                << theme.name << ": the size and date of row " << index << " on "
                << background.toDisplayString(false);
        }
        EXPECT_GT(
            ThemeUtil::contrastRatio(commonest(image, row), commonest(image, list->getRowPosition(0, true))),
            1.2f)
            << theme.name << ": the chosen row stands apart from the others";
        browser.setLookAndFeel(nullptr);
    }
}
