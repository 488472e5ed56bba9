#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <map>
#include <vector>

/** The process-wide theme: 44 named colours and three panel-style numbers that painting code reads
    directly at paint time, the built-in presets, the theme text format and the user's theme files.

    A change of theme is only an overwrite of these values followed by a repaint; nothing caches them.
    Thread: message
*/
namespace Theme
{
// Current values, one per key. Only Theme::apply writes them.
extern juce::Colour bodyBg, topbarBg, stripAreaBg, statusBg, sectionBg, sectionBorder, separator;
extern juce::Colour textNormal, textDim, textBright;
extern juce::Colour buttonBg, buttonHover, buttonDown, buttonBorder;
extern juce::Colour selection, muteRed, soloYellow, safeBlue, iconGlyph;
extern juce::Colour faderTrack, faderCap, faderGroove, faderLine, faderEdge;
extern juce::Colour knobFlat, knobArc, knobTrack, knobIndicator;
extern juce::Colour meterGreen, meterYellow, meterRed, meterBg, meterDark;
extern juce::Colour accentBlue, monoOrange;
extern juce::Colour accDynamics, accEq, accTime, accModulation, accPitch, accColour, accUtility;
extern juce::Colour scrollThumb, scrollTrack;
extern int panelDepth;    // 0..100
extern int panelGradient; // 0..100
extern int panelTexture;  // 0 none, 1 brushed, 2 woven

/** Key -> value. Colours hold their ARGB bit pattern; a missing key stands for its built-in value.
    Ordered by a case-sensitive comparison of the keys' characters. */
using Values = std::map<juce::String, int>;

/** One listed theme. `error` is empty for a usable theme and says why a theme file could not be used. */
struct Entry
{
    juce::String name;
    Values values;
    juce::String error;
    /** The file itself was refused unread (a pipe, a device, a folder or too large), so the window tells
        of it as it starts rather than only when it is picked. */
    bool refused = false;
};

/** One record of the colour key table. */
struct ColourKey
{
    const char* key;
    const char* group;
    const char* label;
    juce::Colour* colour;
};

static constexpr int numColourKeys = 44;
static constexpr int numKeys = numColourKeys + 3;
static constexpr const char* themeFileExtension = ".tessarotheme";

const std::array<ColourKey, numColourKeys>& colourKeys();

/** All 47 keys with the values the program starts with. */
const Values& baseValues();

/** The current values, 47 keys. */
Values capture();

/** Overwrites every current value: from the map where it holds the key, else the built-in value.
    Panel values are limited to their ranges. No notification, no repaint. */
void apply(const Values& values);

/** True when the map, completed with the built-in values, equals the current values. */
bool matchesCurrent(const Values& values);

/** Theme text: a multi-line JSON object, "name" first (only when not empty), colours as AARRGGBB. */
juce::String toJson(const Values& values, const juce::String& name);

/** Reads theme text. Anything but a JSON object gives an empty map and leaves the name untouched.
    When `problem` is given it receives why the text is not a theme (empty when it is one). */
Values fromJson(const juce::String& text, juce::String* name, juce::String* problem = nullptr);

/** The first-start theme (47 keys). */
Values defaultColours();

/** The start-up theme of earlier versions, replaced wherever it is found stored. */
Values retiredColours();

/** Applies the theme stored in the settings at start: the first-start theme when nothing is stored,
    else the stored text (unreadable text gives the built-in values). A stored copy of the retired
    theme gives way to the first-start theme; the text to store in its place is returned then, and an
    empty text otherwise. */
juce::String applyStored(const juce::String& storedText);

/** The eight presets, "Tessaro Classic" (an empty map) second. */
std::vector<Entry> builtInPresets();

/** The folder the user puts theme files in; read, never written. */
juce::File themesFolder();

/** The themes of the "*.tessarotheme" files in `themesFolder`, sorted by name ignoring case.
    A file that is not a theme is listed under its file name with an empty map and its `error` set. */
std::vector<Entry> userThemes();
std::vector<Entry> userThemesIn(const juce::File& folder);

/** The built-in presets followed by the user themes whose names differ from every preset's. */
std::vector<Entry> allThemes();

/** The entry that the current values show, preferring the one last chosen by name; -1 for none.
    Entries with an error never match. */
int indexOfCurrent(const std::vector<Entry>& list);

/** Display name of the theme last chosen from a list; empty after start. */
juce::String& currentName();

/** Told after every change of theme; each main window registers one, so that every window open
    follows the look and one that closes leaves the others told. */
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void themeChanged() = 0;
};

/** A listener must be removed before it goes. */
void addListener(Listener* listener);
void removeListener(Listener* listener);

/** Tells every registered listener that the values changed. */
void notifyChanged();

/** Makes an entry the current theme: its name, its values, then the change notification.
    An entry with an error changes nothing; the error is shown to the user in an alert and returned. */
juce::Result choose(const Entry& entry);

/** True when the mixer area is so dark that panels get square corners. */
bool mixerAreaIsDark();

/** Paints a framed section's background in the current panel style. */
void paintPanel(juce::Graphics& g, juce::Rectangle<int> area, float cornerRadius);
} // namespace Theme
