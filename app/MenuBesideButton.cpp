#include "app/MenuBesideButton.h"

namespace MenuBesideButton
{
juce::PopupMenu::Options options(const juce::PopupMenu& menu, juce::Component& button,
                                 juce::PopupMenu::Options base)
{
    auto result = base.withTargetComponent(&button);
    const auto target = button.getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(target.getCentre());
    if (display == nullptr)
        return result;
    // The framework places the menu on the whole screen less its safe insets, and pulls it back inside
    // by a few pixels at the bottom edge.
    const auto area = display->safeAreaInsets.subtractedFrom(display->totalArea);
    const int under = area.getBottom() - target.getBottom() - 6;
    const int over = target.getY() - area.getY() - 1;
    // Where there is less room below, it goes below only when it fits there with a margin; otherwise
    // above. Either way it must fit the room of the side it goes to.
    const int room = juce::jmax(under, over);

    auto& lf = button.getLookAndFeel();
    const int itemHeight = result.getStandardItemHeight();
    std::vector<int> heights;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 0, h = 0;
        if (item.customComponent != nullptr)
            item.customComponent->getIdealSize(w, h);
        else
            lf.getIdealPopupMenuItemSizeWithOptions(item.text, item.isSeparator, itemHeight, w, h, result);
        heights.push_back(h);
    }
    const int border = 2 * lf.getPopupMenuBorderSizeWithOptions(result);
    const auto tallestColumn = [&heights](int columns)
    {
        // The framework fills each column with the same number of items, the last with what is left.
        const auto perColumn = (heights.size() + (size_t) columns - 1) / (size_t) columns;
        int tallest = 0, sum = 0;
        for (size_t i = 0; i < heights.size(); ++i)
        {
            sum += heights[i];
            if ((i + 1) % perColumn == 0 || i + 1 == heights.size())
            {
                tallest = juce::jmax(tallest, sum);
                sum = 0;
            }
        }
        return tallest;
    };
    int columns = 1;
    while (columns < 7 && tallestColumn(columns) + border > room)
        ++columns;
    return columns > 1 ? result.withMinimumNumColumns(columns) : result;
}
} // namespace MenuBesideButton
