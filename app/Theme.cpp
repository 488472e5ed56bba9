/*
 * Keeps the live theme in plain globals and moves it between those globals, key-to-value maps,
 * JSON text and theme files. A table ties each colour key to the address of its global, and
 * capturing, applying and reading text loop over it, with three panel numbers handled beside it. A
 * map may be partial: gaps are filled from a snapshot of the built-in values, which has to be
 * taken before the first apply. Applying is silent; choosing an entry also records its name and
 * tells the listeners.
 */
#include "app/Theme.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/ThemeUtil.h"
#include "engine/OutsideJson.h"
#include "platform/OutsideFile.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace Theme
{
// The values the program starts with: these initialisers are the built-in theme.
juce::Colour bodyBg{0xff38383cu};
juce::Colour topbarBg{0xff2a2a2eu};
juce::Colour stripAreaBg{0xff3f3f44u};
juce::Colour statusBg{0xff3a3a3fu};
juce::Colour sectionBg{0xff333338u};
juce::Colour sectionBorder{0xff151517u};
juce::Colour separator{0xff151517u};
juce::Colour textNormal{0xffd8d8dcu};
juce::Colour textDim{0xff909098u};
juce::Colour textBright{0xffffffffu};
juce::Colour buttonBg{0xff4a4a50u};
juce::Colour buttonHover{0xff5a5a62u};
juce::Colour buttonDown{0xff60606au};
juce::Colour buttonBorder{0xff151517u};
juce::Colour selection{0xff70a0e0u};
juce::Colour muteRed{0xffe04040u};
juce::Colour soloYellow{0xffe0c040u};
juce::Colour safeBlue{0xff4080e0u};
juce::Colour iconGlyph{0xffcfd3dbu};
juce::Colour faderTrack{0xff1a1a1eu};
juce::Colour faderCap{0xff1e1e22u};
juce::Colour faderGroove{0xff4a4a52u};
juce::Colour faderLine{0xffffffffu};
juce::Colour faderEdge{0xff5a5a62u};
juce::Colour knobFlat{0xff64646cu};
juce::Colour knobArc{0xff40c040u};
juce::Colour knobTrack{0xff25252au};
juce::Colour knobIndicator{0xffe8e8f0u};
juce::Colour meterGreen{0xff40c040u};
juce::Colour meterYellow{0xffe0c040u};
juce::Colour meterRed{0xffe04040u};
juce::Colour meterBg{0xff1a1a1eu};
juce::Colour meterDark{0xff101014u};
juce::Colour accentBlue{0xff70a0e0u};
juce::Colour monoOrange{0xffe09040u};
juce::Colour accDynamics{0xffe8963au};
juce::Colour accEq{0xff40c040u};
juce::Colour accTime{0xffd98aa6u};
juce::Colour accModulation{0xffdcc84au};
juce::Colour accPitch{0xffa8c64eu};
juce::Colour accColour{0xffd9605au};
juce::Colour accUtility{0xffa4a4acu};
juce::Colour scrollThumb{0x00000000u};
juce::Colour scrollTrack{0x00000000u};
int panelDepth = 60;
int panelGradient = 60;
int panelTexture = 0;

namespace
{
constexpr const char* panelDepthKey = "panelDepth";
constexpr const char* panelGradientKey = "panelGradient";
constexpr const char* panelTextureKey = "panelTexture";

bool isPanelKey(const juce::String& key)
{
    return key == panelDepthKey || key == panelGradientKey || key == panelTextureKey;
}

// The fallback uses at(), which throws for an unknown key, so callers pass only keys from the
// colour table or the three panel keys.
int valueOr(const Values& values, const juce::String& key)
{
    if (auto it = values.find(key); it != values.end())
        return it->second;
    return baseValues().at(key);
}

// Hexadecimal digits anywhere in the text, everything else skipped: "#FF38383C", "FF38383C" and
// "0xFF38383C" read alike, and only the last eight digits survive the shifts.
int readHex(const juce::String& text)
{
    // Unsigned, so the shifts drop the oldest digits without overflow. With fewer than eight
    // digits the upper bits stay zero: "38383C" gives 0x0038383C, a colour with alpha 0.
    juce::uint32 result = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue(*p);
        if (digit >= 0)
            result = (result << 4) | (juce::uint32) digit;
    }
    return (int) result;
}

// Numbers of any JSON type, limited before they are narrowed so a huge value cannot wrap round.
int readLimited(const juce::var& value, int lowest, int highest)
{
    double number = 0.0;
    if (value.isString())
        number = (double) value.toString().getLargeIntValue();
    else if (value.isDouble())
        number = (double) value;
    else
        number = (double) (juce::int64) value;
    // NaN would pass through the limits below, as its comparisons are false, and converting it to
    // int is undefined.
    if (std::isnan(number))
        return lowest;
    // Limits come first, then the fraction is cut off: in a range of 0 to 100, 250 gives 100 and
    // 59.9 gives 59.
    return (int) std::trunc(juce::jlimit((double) lowest, (double) highest, number));
}

// Captured when this file's statics are made, before any window exists and before anything can
// apply a theme.
[[maybe_unused]] const Values& builtInsAtStart = baseValues();
} // namespace

// Each row points at a live global, so writing through `colour` changes what is painted next. The
// row count must equal numColourKeys: a shorter list would still compile and leave rows with null
// pointers, which the loops over this table dereference.
const std::array<ColourKey, numColourKeys>& colourKeys()
{
    static const std::array<ColourKey, numColourKeys> table{{
        {"bodyBg", "Background", "Window background", &bodyBg},
        {"topbarBg", "Background", "Toolbar", &topbarBg},
        {"stripAreaBg", "Background", "Mixer area", &stripAreaBg},
        {"statusBg", "Background", "Status bar", &statusBg},
        {"sectionBg", "Background", "Section panels", &sectionBg},
        {"sectionBorder", "Background", "Section borders", &sectionBorder},
        {"separator", "Background", "Separators", &separator},
        {"textNormal", "Text", "Text", &textNormal},
        {"textDim", "Text", "Dim text", &textDim},
        {"textBright", "Text", "Bright text", &textBright},
        {"buttonBg", "Buttons", "Button", &buttonBg},
        {"buttonHover", "Buttons", "Button (hover)", &buttonHover},
        {"buttonDown", "Buttons", "Button (pressed)", &buttonDown},
        {"buttonBorder", "Buttons", "Button border", &buttonBorder},
        {"selection", "Channels", "Selected channel", &selection},
        {"muteRed", "Channels", "Mute", &muteRed},
        {"soloYellow", "Channels", "Solo", &soloYellow},
        {"safeBlue", "Channels", "Safe", &safeBlue},
        {"iconGlyph", "Channels", "Channel icons", &iconGlyph},
        {"faderTrack", "Fader", "Fader track", &faderTrack},
        {"faderCap", "Fader", "Fader handle", &faderCap},
        {"faderGroove", "Fader", "Handle grooves", &faderGroove},
        {"faderLine", "Fader", "Handle centre line", &faderLine},
        {"faderEdge", "Fader", "Handle outline", &faderEdge},
        {"knobFlat", "Knobs", "Knob body", &knobFlat},
        {"knobArc", "Knobs", "Knob value arc", &knobArc},
        {"knobTrack", "Knobs", "Knob track", &knobTrack},
        {"knobIndicator", "Knobs", "Knob indicator", &knobIndicator},
        {"meterGreen", "Meters", "Meter low", &meterGreen},
        {"meterYellow", "Meters", "Meter mid", &meterYellow},
        {"meterRed", "Meters", "Meter high / clip", &meterRed},
        {"meterBg", "Meters", "Meter background", &meterBg},
        {"meterDark", "Meters", "Meter empty", &meterDark},
        {"accentBlue", "Accents", "Accent (badges, Pre)", &accentBlue},
        {"monoOrange", "Accents", "Mono badge", &monoOrange},
        {"accDynamics", "Effects", "Dynamics effects", &accDynamics},
        {"accEq", "Effects", "EQ and filters", &accEq},
        {"accTime", "Effects", "Delay and reverb", &accTime},
        {"accModulation", "Effects", "Modulation", &accModulation},
        {"accPitch", "Effects", "Pitch", &accPitch},
        {"accColour", "Effects", "Colour / distortion", &accColour},
        {"accUtility", "Effects", "Utility", &accUtility},
        {"scrollThumb", "Scrollbar", "Scrollbar thumb (clear = automatic)", &scrollThumb},
        {"scrollTrack", "Scrollbar", "Scrollbar track (clear = automatic)", &scrollTrack},
    }};
    return table;
}

const Values& baseValues()
{
    // Runs once, on the first call, and copies what the globals hold then. A static in this file
    // makes that call at start-up, after the globals above it are initialised; a first call after
    // apply() would freeze the applied theme as the built-in one.
    static const Values values = []
    {
        Values v;
        for (auto& k : colourKeys())
            v[k.key] = (int) k.colour->getARGB();
        v[panelGradientKey] = panelGradient;
        v[panelDepthKey] = panelDepth;
        v[panelTextureKey] = panelTexture;
        return v;
    }();
    return values;
}

Values capture()
{
    Values v;
    for (auto& k : colourKeys())
        v[k.key] = (int) k.colour->getARGB();
    v[panelDepthKey] = panelDepth;
    v[panelGradientKey] = panelGradient;
    v[panelTextureKey] = panelTexture;
    return v;
}

// A map is a whole theme, not a change to the present one: a key it lacks goes back to the
// built-in value, whatever is showing now. An empty map therefore gives the complete built-in
// theme.
void apply(const Values& values)
{
    for (auto& k : colourKeys())
        *k.colour = juce::Colour((juce::uint32) valueOr(values, k.key));
    panelDepth = juce::jlimit(0, 100, valueOr(values, panelDepthKey));
    panelGradient = juce::jlimit(0, 100, valueOr(values, panelGradientKey));
    panelTexture = juce::jlimit(0, 2, valueOr(values, panelTextureKey));
}

bool matchesCurrent(const Values& values)
{
    // Filling the gaps first lets a partial map compare equal to the full set from capture(). A
    // key outside the known 47 would add an entry and make the result false; fromJson() never
    // produces one.
    auto completed = baseValues();
    for (auto& [key, value] : values)
        completed[key] = value;
    return completed == capture();
}

juce::String toJson(const Values& values, const juce::String& name)
{
    auto object = std::make_unique<juce::DynamicObject>();
    if (name.isNotEmpty())
        object->setProperty("name", name);
    for (auto& [key, value] : values)
    {
        // The unsigned cast and the padding give each colour eight digits, so a fully clear 0 is
        // written as "00000000"; a panel depth of 60 stays the number 60.
        if (isPanelKey(key))
            object->setProperty(key, value);
        else
            object->setProperty(
                key, juce::String::toHexString((juce::uint32) value).paddedLeft('0', 8).toUpperCase());
    }
    return juce::JSON::toString(juce::var(object.release()), false);
}

Values fromJson(const juce::String& text, juce::String* name, juce::String* problem)
{
    juce::var parsed;
    const auto result = OutsideJson::parse(text, parsed);
    if (problem != nullptr)
        problem->clear();

    // The pointer is null for numbers, strings and other non-objects, so valid JSON of the wrong
    // kind is refused here as well as text that failed to parse.
    auto* object = parsed.getDynamicObject();
    if (result.failed() || object == nullptr || parsed.isArray())
    {
        if (problem != nullptr)
        {
            if (text.trim().isEmpty())
                *problem = Lang::tr("the file is empty");
            else if (result.failed())
                *problem = result.getErrorMessage();
            else
                *problem = Lang::tr("the text is not a JSON object");
        }
        return {};
    }

    // A theme without a "name" sets this to an empty text; userThemesIn() then falls back on the
    // file name.
    if (name != nullptr)
        *name = object->getProperty("name").toString();

    // Only known keys are picked up and absent ones stay absent, which leaves it to apply() to
    // fill them. An empty object is thus a valid theme with the built-in look.
    Values values;
    for (auto& k : colourKeys())
        if (object->hasProperty(k.key))
            values[k.key] = readHex(object->getProperty(k.key).toString());

    // The key is wrapped in a String for the comparison because two char pointers would be
    // compared by address. Texture is limited to 0..2, the other two to 0..100.
    for (auto* key : {panelDepthKey, panelGradientKey, panelTextureKey})
        if (object->hasProperty(key))
            values[key] =
                readLimited(object->getProperty(key), 0, juce::String(key) == panelTextureKey ? 2 : 100);

    return values;
}

juce::String applyStored(const juce::String& storedText)
{
    if (storedText.trim().isEmpty())
    {
        apply(defaultColours());
        return {};
    }

    // Applied before the test because matchesCurrent() compares with the live values. Text that
    // cannot be parsed yields an empty map, so the built-in values come up here.
    apply(fromJson(storedText, nullptr));
    if (!matchesCurrent(retiredColours()))
        return {};

    // Overwrites the retired colours just applied; the returned text holds all the values and no
    // name, ready for the caller to store.
    apply(defaultColours());
    return toJson(capture(), {});
}

juce::File themesFolder()
{
    return AppPaths::get().editionDataFolder.getChildFile("Themes");
}

std::vector<Entry> userThemesIn(const juce::File& folder)
{
    std::vector<Entry> list;
    if (!folder.isDirectory())
        return list;

    for (auto& file :
         folder.findChildFiles(juce::File::findFiles, false, juce::String("*") + themeFileExtension))
    {
        Entry entry;
        juce::String text, problem;
        // A refused file still gets an entry, so the user can learn why. The reason must follow
        // the first line break in `error`, as ThemeController::tellOfRefusedThemes() cuts the text
        // there.
        if (const auto read = OutsideFile::readText(file, OutsideFile::Kind::theme, text); read.failed())
        {
            entry.refused = true;
            entry.name = file.getFileNameWithoutExtension();
            entry.error = Lang::tr("This theme file could not be used, so nothing was changed.") + "\n" +
                          read.getErrorMessage();
            list.push_back(std::move(entry));
            continue;
        }
        entry.values = fromJson(text, &entry.name, &problem);
        if (entry.name.isEmpty())
            entry.name = file.getFileNameWithoutExtension();
        // Here the file was read but is no theme: the values are empty and `refused` stays false,
        // so it is the error text that keeps choose() from applying it.
        if (problem.isNotEmpty())
            entry.error = Lang::tr("This theme file could not be used, so nothing was changed.") + "\n" +
                          file.getFileName() + ": " + problem;
        list.push_back(std::move(entry));
    }

    std::stable_sort(list.begin(), list.end(),
                     [](const Entry& a, const Entry& b) { return a.name.compareIgnoreCase(b.name) < 0; });
    return list;
}

std::vector<Entry> userThemes()
{
    return userThemesIn(themesFolder());
}

std::vector<Entry> allThemes()
{
    auto list = builtInPresets();
    // Fixed before anything is appended, so names are checked against presets only: two user
    // themes with one name both stay. The iterators are taken anew in each round, as push_back()
    // may move the list.
    const auto presetCount = list.size();

    for (auto& entry : userThemes())
    {
        const auto clashes = std::any_of(list.begin(), list.begin() + (std::ptrdiff_t) presetCount,
                                         [&](const Entry& p) { return p.name.equalsIgnoreCase(entry.name); });
        if (!clashes)
            list.push_back(std::move(entry));
    }
    return list;
}

int indexOfCurrent(const std::vector<Entry>& list)
{
    // Several themes can hold the same values, so the chosen name decides first, but only while
    // its values still match. Otherwise the second loop takes the first usable entry with equal
    // values.
    const auto& wanted = currentName();
    if (wanted.isNotEmpty())
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].error.isEmpty() && list[i].name.equalsIgnoreCase(wanted) &&
                matchesCurrent(list[i].values))
                return (int) i;

    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].error.isEmpty() && matchesCurrent(list[i].values))
            return (int) i;

    return -1;
}

// choose() writes through this reference. applyStored() leaves it alone, so a stored theme is
// recognised by its values until one is chosen.
juce::String& currentName()
{
    static juce::String name;
    return name;
}

namespace
{
juce::ListenerList<Listener>& listeners()
{
    static juce::ListenerList<Listener> list;
    return list;
}
} // namespace

void addListener(Listener* listener)
{
    listeners().add(listener);
}

void removeListener(Listener* listener)
{
    listeners().remove(listener);
}

void notifyChanged()
{
    listeners().call([](Listener& l) { l.themeChanged(); });
}

juce::Result choose(const Entry& entry)
{
    // A theme file that cannot be read must not silently turn every colour back to the built-in ones.
    if (entry.error.isNotEmpty())
    {
        DialogUtil::showAsync(juce::MessageBoxOptions()
                                  .withIconType(juce::MessageBoxIconType::WarningIcon)
                                  .withTitle(Lang::tr("Theme"))
                                  .withMessage(entry.error)
                                  .withButton(Lang::tr("OK")),
                              nullptr);
        return juce::Result::fail(entry.error);
    }

    // Name and values are both in place before the listeners run, so one that calls
    // indexOfCurrent() finds the new theme.
    currentName() = entry.name;
    apply(entry.values);
    notifyChanged();
    return juce::Result::ok();
}
} // namespace Theme
