/*
 * Builds an effect's panel from a layout document and finds the text of that document. The
 * constructor sizes and colours the face from the layout's window, then adds parts and decor,
 * which leave drawing and tick work in hooks and parameter work in followers; the callbacks set at
 * its end loop over those lists. The functions below it take text from a folder or from the
 * built-in resources, parse it and build the editor. Problems with parts or decor gather in
 * errors, and createLayoutEditor gives up the whole panel if there are any.
 */
#include "effects/layouts/LayoutEditor.h"

#include "app/Resources.h"
#include "effects/layouts/LayoutReading.h"
#include "platform/OutsideFile.h"

#include <cstdlib>

using namespace LayoutReading;

// The base class needs size and colours before the body can run, so the window is read again for
// each argument. Sides are clamped: a "w" of 10000 gives 4096, and 0 gives 1.
LayoutEditor::LayoutEditor(InsertEffect& e, const juce::var& layout)
    : FaceEditor(e, juce::jlimit(1, Layouts::maxPanelSide, layoutInt(layoutWindow(layout), "w", 600)),
                 juce::jlimit(1, Layouts::maxPanelSide, layoutInt(layoutWindow(layout), "h", 400)),
                 layoutHexColour(layoutString(layoutWindow(layout), "top", "ff34373d")),
                 layoutHexColour(layoutString(layoutWindow(layout), "bottom", "ff1b1d21")),
                 layoutHexColour(layoutString(layoutWindow(layout), "ink", "fff3eee2")),
                 layoutBool(layoutWindow(layout), "dark", true))
{
    const auto window = layoutWindow(layout);
    if (layoutBool(window, "premium", true))
    {
        premium = true;
        slots = layoutBool(window, "slots", false);
        meter.blackBezel = layoutBool(window, "blackBezel", true);
        meter.repaint();
    }
    // Must come before the parts, because skinFor looks names up in this object while they are
    // built.
    skins = layoutKey(layout, "skins");

    if (auto* parts = layoutKey(layout, "parts").getArray())
        for (const auto& part : *parts)
            addPart(part);
    if (auto* decor = layoutKey(layout, "decor").getArray())
        for (const auto& item : *decor)
        {
            // One item may append several hooks or none, so the range from the old size onward is
            // what gets marked as under.
            const size_t before = hooks.size();
            addDecor(item);
            if (layoutBool(item, "under", false))
                for (size_t i = before; i < hooks.size(); ++i)
                    hooks[i].under = true;
        }

    // Hooks may have no paint function, and calling an empty std::function throws, hence the test.
    // List order is drawing order.
    paintUnder = [this](juce::Graphics& g)
    {
        for (auto& hook : hooks)
            if (hook.under && hook.paint)
                hook.paint(g);
    };
    paintOver = [this](juce::Graphics& g)
    {
        for (auto& hook : hooks)
            if (!hook.under && hook.paint)
                hook.paint(g);
    };
    onTick = [this]
    {
        for (auto& hook : hooks)
            if (hook.tick)
                hook.tick();
    };
    onChange = [this]
    {
        for (auto& follow : followers)
            follow();
    };
    refreshValues();

    // Steps the needle 200 times at the current level, so it has already moved before the first
    // timer tick.
    if (const char* snap = std::getenv("VELLVU_SNAP"); snap != nullptr && *snap != 0 && meterLevel)
        for (int i = 0; i < 200; ++i)
            meter.step(meterLevel());
    startTimer(16);
}

LayoutEditor::~LayoutEditor()
{
    // The hooks capture this editor: no tick may run while they are freed.
    stopTimer();
}

// Text is matched as a name, even "3", and the first match wins. Other kinds of value, such as a
// bool, give -1.
int LayoutEditor::paramIndex(const juce::var& value) const
{
    if (value.isString())
    {
        const auto name = value.toString().toUpperCase();
        for (int i = 0; i < effect.numParams(); ++i)
            if (juce::String::fromUTF8(effect.paramInfo(i).name).toUpperCase() == name)
                return i;
        return -1;
    }
    if (value.isInt() || value.isInt64() || value.isDouble())
    {
        // The range test comes before the cast, so huge values and NaN never reach it. 2.9 becomes
        // 2 and -0.5 becomes 0.
        const double d = (double) value;
        if (d > -1.0 && d < (double) effect.numParams())
        {
            const int index = (int) d;
            return index >= 0 ? index : -1;
        }
    }
    return -1;
}

juce::var LayoutEditor::skinFor(const juce::var& element) const
{
    const auto name = layoutString(element, "skin", {});
    if (name.isEmpty())
        return {};
    return layoutKey(skins, name.toRawUTF8());
}

namespace Layouts
{
// The result is a string literal, so it needs no freeing. It is the stem for both lookups: "Halo"
// leads to the file Halo.tessaroui and the resource Halo_tessaroui.
const char* layoutNameForType(int typeId)
{
    switch (typeId)
    {
        case 57:
            return "PassiveEq";
        case 72:
            return "ConsoleEq";
        case 73:
            return "PlateReverb";
        case 74:
            return "BassContour";
        case 80:
            return "WideChorus";
        case 81:
            return "DigitalHall";
        case 106:
            return "Halo";
        default:
            return nullptr;
    }
}

juce::String folderLayoutText(const juce::String& layoutName, bool& found)
{
    found = false;
    const char* folder = std::getenv("TESSARO_LAYOUT_DIR");
    if (folder == nullptr || *folder == 0)
        return {};
    // A relative folder is resolved against the working directory; an absolute one replaces it.
    const auto file = juce::File::getCurrentWorkingDirectory()
                          .getChildFile(juce::String::fromUTF8(folder))
                          .getChildFile(layoutName + ".tessaroui");
    if (!file.existsAsFile())
        return {};
    // Set before reading, so a file that exists but is refused or empty still counts as found.
    found = true;
    // A huge file in the folder is refused, not loaded into memory.
    juce::MemoryBlock bytes;
    if (OutsideFile::read(file, maxLayoutFileBytes, bytes).failed() || bytes.isEmpty())
        return {};
    return juce::String::createStringFromData(bytes.getData(), (int) bytes.getSize());
}

juce::String builtInLayoutText(const juce::String& layoutName)
{
    int size = 0;
    const auto resource = layoutName + "_tessaroui";
    const char* data = Resources::getNamed(resource.toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::String::fromUTF8(data, size);
}

juce::String loadLayoutText(const juce::String& layoutName)
{
    bool found = false;
    auto text = folderLayoutText(layoutName, found);
    // The choice rests on found, not on empty text: a folder file that can't be read doesn't fall
    // back to the built-in layout.
    return found ? text : builtInLayoutText(layoutName);
}

std::unique_ptr<LayoutEditor> buildLayoutEditor(InsertEffect& effect, const juce::String& text,
                                                juce::String& error)
{
    const auto document = parseLayoutDocument(text, error);
    // The error text, not the document, decides failure, so callers pass in an empty string.
    if (error.isNotEmpty())
        return nullptr;
    return std::make_unique<LayoutEditor>(effect, document);
}

juce::StringArray layoutProblems(InsertEffect& effect, const juce::String& text)
{
    juce::String error;
    // Builds a complete panel just to collect its errors; it is destroyed on return, after the
    // list is copied.
    auto editor = buildLayoutEditor(effect, text, error);
    if (editor == nullptr)
        return juce::StringArray(error);
    return editor->errors;
}
} // namespace Layouts

juce::Component* createLayoutEditor(InsertEffect& effect, const char* layoutName)
{
    juce::String error;
    auto editor = Layouts::buildLayoutEditor(
        effect, Layouts::loadLayoutText(juce::String::fromUTF8(layoutName)), error);
    // Ownership passes to the caller here; a rejected editor is destroyed by the unique_ptr.
    if (editor != nullptr && editor->errors.isEmpty())
        return editor.release();
    // A layout with any problem gives no panel at all rather than a partial or substitute one; the
    // effect keeps working with its current values.
    return new juce::Component();
}
