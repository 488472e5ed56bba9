/*
 * Builds the popup menus and turns the chosen item id into a parameter write. An opener adds its
 * own items and hands the menu to show, which appends the part items and opens it without
 * blocking; the matching result function runs later with the id. The ids tie the two halves
 * together: 1..3 and 10..11 belong to the single menus, 50..55 to the shared part items, and 0
 * means the menu was dismissed.
 */
#include "meters/MeterSuiteMenus.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"

#include <cmath>

namespace MeterSuiteMenus
{
namespace
{
// Positions in the suite's parameter table.
constexpr int speedParam = 1, meterParam = 3, spectrumParam = 5, hiddenParam = 6;

// Parameters are floats even where they hold a choice or a bit mask. Rounding instead of
// truncating keeps a stored 2.9999 reading as 3.
int rounded(const MeterSuiteEffect& suite, int index)
{
    return (int) std::lround(suite.getParam(index));
}

void say(const juce::Component* from, const juce::String& text)
{
    if (from != nullptr)
        A11y::announce(*from, text, false);
}

void show(juce::PopupMenu menu, MeterSuiteEffect& suite, juce::Component& from,
          std::function<void()> onChanged,
          void (*result)(const KeptSuite&, int, const std::function<void()>&, const juce::Component*))
{
    addPartItems(menu, suite);
    const auto at = A11y::popupPoint().roundToInt();
    // The menu outlives this call, so the callback holds a weak reference to the suite and a
    // SafePointer to the view. Either may be deleted while the menu is open and then reads as
    // null.
    KeptSuite kept(&suite);
    juce::Component::SafePointer<juce::Component> view(&from);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetScreenArea({at.x, at.y, 1, 1})
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                       [kept, view, onChanged = std::move(onChanged), result](int id)
                       { result(kept, id, onChanged, view.getComponent()); });
}
} // namespace

void addPartItems(juce::PopupMenu& menu, MeterSuiteEffect& suite)
{
    menu.addSeparator();
    menu.addSectionHeader(Lang::tr("Show"));
    // The parameter is a mask of hidden parts: a set bit hides, so a tick stands for a clear bit.
    // A mask of 5 hides the loudness numbers (bit 0) and the spectrum (bit 2).
    const int h = rounded(suite, hiddenParam);
    const char* const names[] = {"Loudness numbers", "Level meters", "Spectrum", "Stereo field"};
    for (int i = 0; i < 4; ++i)
        menu.addItem(50 + i, Lang::tr(names[i]), true, (h & (1 << i)) == 0);
    // Greyed out when it would change nothing: 15 has all four bits set, 0 has none.
    menu.addItem(54, Lang::tr("Hide All"), h != 15, false);
    menu.addItem(55, Lang::tr("Show All"), h != 0, false);
}

bool applyPartChoice(MeterSuiteEffect& suite, int id, const juce::Component* from)
{
    if (id < 50 || id > 55)
        return false;
    juce::String text;
    if (id == 54)
    {
        EffectEdit::write(suite, hiddenParam, 15.0f);
        text = Lang::tr("All parts hidden");
    }
    else if (id == 55)
    {
        EffectEdit::write(suite, hiddenParam, 0.0f);
        text = Lang::tr("All parts shown");
    }
    else
    {
        // The XOR flips one part and leaves the others. With mask 5, id 51 gives 5 ^ 2 = 7, which
        // hides the level meters as well.
        EffectEdit::write(suite, hiddenParam, (float) (rounded(suite, hiddenParam) ^ (1 << (id - 50))));
        text = Lang::tr("Meter part changed");
    }
    say(from, text);
    return true;
}

void partsResult(const KeptSuite& kept, int id, const std::function<void()>& onChanged,
                 const juce::Component* from)
{
    auto* suite = kept.get();
    if (id == 0 || suite == nullptr)
        return;
    // An empty std::function throws when called, hence the test before the call.
    if (applyPartChoice(*suite, id, from) && onChanged)
        onChanged();
}

void spectrumResult(const KeptSuite& kept, int id, const std::function<void()>& onChanged,
                    const juce::Component* from)
{
    auto* suite = kept.get();
    if (suite == nullptr)
        return;
    // Part ids are tried first. Id 0 is no part id, so a dismissed menu arrives inside this branch
    // and returns before onChanged.
    if (!applyPartChoice(*suite, id, from))
    {
        if (id == 0)
            return;
        if (id >= 1 && id <= 3)
        {
            // Item ids are the style plus one, because 0 is taken by dismissal: id 3 writes style
            // 2, the line.
            EffectEdit::write(*suite, spectrumParam, (float) (id - 1));
            const char* const names[] = {"Gradient", "Bars", "Line"};
            say(from, Lang::tr(names[id - 1]));
        }
        else if (id == 10 || id == 11)
            EffectEdit::write(*suite, speedParam, (float) (id - 10));
    }
    if (onChanged)
        onChanged();
}

void levelResult(const KeptSuite& kept, int id, const std::function<void()>& onChanged,
                 const juce::Component* from)
{
    auto* suite = kept.get();
    if (id == 0 || suite == nullptr)
        return;
    if (!applyPartChoice(*suite, id, from))
    {
        if (id == 1 || id == 2)
        {
            // The ids run against the values: LED is item 1 and value 1, VU is item 2 and value 0.
            EffectEdit::write(*suite, meterParam, id == 1 ? 1.0f : 0.0f);
            say(from, Lang::tr(id == 1 ? "LED meter" : "VU meter"));
        }
    }
    if (onChanged)
        onChanged();
}

void parts(MeterSuiteEffect& suite, juce::Component& from, std::function<void()> onChanged)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Meter Suite"));
    show(std::move(menu), suite, from, std::move(onChanged), partsResult);
}

void spectrum(MeterSuiteEffect& suite, juce::Component& from, std::function<void()> onChanged)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Spectrum display"));
    const int style = rounded(suite, spectrumParam);
    const bool slow = suite.getParam(speedParam) > 0.5f;
    // Bars are listed first but keep id 2, since spectrumResult derives the style from the id and
    // not from the place in the menu.
    menu.addItem(2, Lang::tr("Bars"), true, style == 1);
    menu.addItem(1, Lang::tr("Gradient"), true, style == 0);
    menu.addItem(3, Lang::tr("Line"), true, style == 2);
    menu.addSeparator();
    menu.addItem(10, Lang::tr("Speed: Fast"), true, !slow);
    menu.addItem(11, Lang::tr("Speed: Slow"), true, slow);
    show(std::move(menu), suite, from, std::move(onChanged), spectrumResult);
}

void level(MeterSuiteEffect& suite, juce::Component& from, std::function<void()> onChanged)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Level meter"));
    const bool led = suite.getParam(meterParam) > 0.5f;
    menu.addItem(1, Lang::tr("LED"), true, led);
    menu.addItem(2, Lang::tr("VU"), true, !led);
    show(std::move(menu), suite, from, std::move(onChanged), levelResult);
}
} // namespace MeterSuiteMenus
