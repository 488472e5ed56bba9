/*
 * Checks the theme values from end to end: built-ins and presets, applying and capturing, the JSON
 * text in both directions, user files, choosing an entry and the stored theme at the start.
 * Expected colours are written out as text tables that parseTable turns into maps, so they do not
 * depend on the values under test. The colours, panel values and current name are shared by the
 * whole program, so a test that changes them takes a ThemeGuard before its first change. Tests
 * that list user themes create a TempConfigHome first, so that the lookup reads a folder of their
 * own.
 */
#include "app/Theme.h"

#include "app/ThemeUtil.h"
#include "support/MessagePump.h"
#include "support/ThemeGuard.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

namespace
{
/** Counts the theme changes it is told of while it lives, and the body colour each one left. */
struct ThemeChanges : Theme::Listener
{
    // Theme keeps a plain pointer to the listener, so the destructor has to take it out again
    // before the object goes.
    ThemeChanges() { Theme::addListener(this); }
    ~ThemeChanges() override { Theme::removeListener(this); }
    void themeChanged() override
    {
        ++count;
        // Copied during the call, so a test can tell whether the new values were already in place
        // when the listener was told.
        seen = Theme::bodyBg;
    }
    int count = 0;
    juce::Colour seen;
};

// "key=value ..." with colours as AARRGGBB and panel values in decimal.
Theme::Values parseTable(const juce::String& text)
{
    Theme::Values values;
    for (auto& item : juce::StringArray::fromTokens(text, " ", ""))
    {
        // The tables end in a space, which gives an empty last token; without this skip it would
        // add an entry under an empty key.
        if (item.isEmpty())
            continue;
        const auto key = item.upToFirstOccurrenceOf("=", false, false);
        const auto value = item.fromFirstOccurrenceOf("=", false, false);
        // Colours are read as 64-bit and cut to 32 bits, because FF38383C does not fit a positive
        // int. The cast keeps the bits, so it is stored as -13092804, the form Theme::Values uses
        // for it.
        values[key] =
            key.startsWith("panel") ? value.getIntValue() : (int) (juce::uint32) value.getHexValue64();
    }
    return values;
}

// The order matters here: the first 44 entries are compared by position with Theme::colourKeys(),
// so the colours must stay in front of the three panel values.
const char* const builtInTable =
    "bodyBg=FF38383C topbarBg=FF2A2A2E stripAreaBg=FF3F3F44 statusBg=FF3A3A3F sectionBg=FF333338 "
    "sectionBorder=FF151517 separator=FF151517 textNormal=FFD8D8DC textDim=FF909098 "
    "textBright=FFFFFFFF buttonBg=FF4A4A50 buttonHover=FF5A5A62 buttonDown=FF60606A "
    "buttonBorder=FF151517 selection=FF70A0E0 muteRed=FFE04040 soloYellow=FFE0C040 "
    "safeBlue=FF4080E0 iconGlyph=FFCFD3DB faderTrack=FF1A1A1E faderCap=FF1E1E22 "
    "faderGroove=FF4A4A52 faderLine=FFFFFFFF faderEdge=FF5A5A62 knobFlat=FF64646C "
    "knobArc=FF40C040 knobTrack=FF25252A knobIndicator=FFE8E8F0 meterGreen=FF40C040 "
    "meterYellow=FFE0C040 meterRed=FFE04040 meterBg=FF1A1A1E meterDark=FF101014 "
    "accentBlue=FF70A0E0 monoOrange=FFE09040 accDynamics=FFE8963A accEq=FF40C040 "
    "accTime=FFD98AA6 accModulation=FFDCC84A accPitch=FFA8C64E accColour=FFD9605A "
    "accUtility=FFA4A4AC scrollThumb=00000000 scrollTrack=00000000 panelDepth=60 "
    "panelGradient=60 panelTexture=0 ";

// One preset and the exact keys it holds. The maps are compared whole, so a key that the preset
// leaves to the built-ins must be missing from the table too, as textNormal is for Studio Teal.
struct PresetCase
{
    const char* name;
    const char* table;
};

// "First start" and "Retired" are labels that only presetByName knows; they stand for
// defaultColours() and retiredColours(), which are not in the preset list. Tessaro Classic has no
// row because its map is empty.
const PresetCase presetTables[] = {
    {"First start",
     "bodyBg=FF1E1D1A topbarBg=FF151412 stripAreaBg=FF292825 statusBg=FF181715 sectionBg=FF232220 "
     "sectionBorder=FF0B0A09 separator=FF0B0A09 textNormal=FFE9E9E9 textDim=FFB8AD94 "
     "textBright=FFFFFFFF buttonBg=FF3B3832 buttonHover=FF4A463E buttonDown=FF5A554B "
     "buttonBorder=FF0B0A09 selection=FFC8A03E muteRed=FFE04040 soloYellow=FFE0C040 "
     "safeBlue=FF4080E0 iconGlyph=FFF0DCA8 faderTrack=FF0D0C0B faderCap=FF2C2A26 "
     "faderGroove=FF4A4A52 faderLine=FFF3D78A faderEdge=FFE6B84A knobFlat=FF5A554B "
     "knobArc=FFE6B84A knobTrack=FF121110 knobIndicator=FFE8E8F0 meterGreen=FF40C040 "
     "meterYellow=FFE0C040 meterRed=FFE04040 meterBg=FF151412 meterDark=FF0D0C0B "
     "accentBlue=FFE6B84A monoOrange=FFE09040 accDynamics=FFE8963A accEq=FF40C040 "
     "accTime=FFD98AA6 accModulation=FFDCC84A accPitch=FFA8C64E accColour=FFD9605A "
     "accUtility=FFA4A4AC scrollThumb=00000000 scrollTrack=00000000 panelDepth=60 "
     "panelGradient=60 panelTexture=0 "},
    {"Sorrel", "bodyBg=FF3A3633 topbarBg=FF2B2826 stripAreaBg=FF413D39 statusBg=FF3A3633 sectionBg=FF35312E "
               "sectionBorder=FF1A1816 separator=FF1A1816 textNormal=FFFFFFFF textDim=FF909098 "
               "textBright=FFFFFFFF buttonBg=FF504A45 buttonHover=FF625A53 buttonDown=FF70665D "
               "buttonBorder=FF1A1816 selection=FFA06E36 muteRed=FFE04040 soloYellow=FFE0C040 "
               "safeBlue=FF4080E0 iconGlyph=FFCFD3DB faderTrack=FF1E1B19 faderCap=FF24211F "
               "faderGroove=FF4A4A52 faderLine=FFFFFFFF faderEdge=FF68605A knobFlat=FF6E6660 "
               "knobArc=FFE8A050 knobTrack=FF25252A knobIndicator=FFE8E8F0 meterGreen=FF40C040 "
               "meterYellow=FFE0C040 meterRed=FFE04040 meterBg=FF1A1A1E meterDark=FF101014 "
               "accentBlue=FFE8A050 monoOrange=FFE09040 accDynamics=FFE8963A accEq=FF40C040 "
               "accTime=FFD98AA6 accModulation=FFDCC84A accPitch=FFA8C64E accColour=FFD9605A "
               "accUtility=FFA4A4AC panelDepth=0 panelGradient=80 panelTexture=0 "},
    {"Studio Teal",
     "bodyBg=FF2B3438 topbarBg=FF20282B stripAreaBg=FF394247 statusBg=FF232B2E sectionBg=FF2F3A3E "
     "sectionBorder=FF161C1E separator=FF161C1E buttonBg=FF44525A buttonHover=FF52636C "
     "buttonDown=FF5F737D buttonBorder=FF161C1E selection=FF3CC8B4 faderTrack=FF171D20 "
     "faderCap=FF2A3236 knobFlat=FF5A6B73 knobArc=FF3CC8B4 accentBlue=FF3CC8B4 "},
    {"Light", "bodyBg=FFD9DADE topbarBg=FFC6C8CE stripAreaBg=FFE1E2E6 statusBg=FFC6C8CE sectionBg=FFCFD1D6 "
              "sectionBorder=FF9A9CA4 separator=FF9A9CA4 textNormal=FF26272B textDim=FF62646C "
              "textBright=FF000000 buttonBg=FFBFC1C8 buttonHover=FFAEB0B9 buttonDown=FF9FA2AC "
              "buttonBorder=FF8A8C95 selection=FF2F6FD0 iconGlyph=FF3A3D46 faderTrack=FF8E9099 "
              "faderCap=FF3A3B42 faderEdge=FF22232A knobFlat=FF8A8D97 knobTrack=FF6A6C75 "
              "knobIndicator=FF1C1D22 meterBg=FF8E9099 meterDark=FF6E7078 accentBlue=FF2F6FD0 "},
    {"Titanium",
     "bodyBg=FF4E5763 topbarBg=FF3F4751 stripAreaBg=FF59636F statusBg=FF3F4751 sectionBg=FF6F7A88 "
     "sectionBorder=FF252A31 separator=FF252A31 textNormal=FFF2F5F8 textDim=FFD0D7DF "
     "textBright=FFFFFFFF buttonBg=FF8A95A3 buttonHover=FF96A1AE buttonDown=FFA2ADBA "
     "buttonBorder=FF252A31 selection=FF58D0E0 iconGlyph=FFEEF2F6 faderTrack=FF161B21 "
     "faderCap=FF353C46 faderEdge=FF58D0E0 knobFlat=FF3C4450 knobArc=FF58D0E0 knobTrack=FF22272E "
     "meterBg=FF161B21 meterDark=FF161B21 accentBlue=FF58D0E0 panelTexture=1 "},
    {"Midnight Blue",
     "bodyBg=FF0E1426 topbarBg=FF0A0F1E stripAreaBg=FF121A30 statusBg=FF0A0F1E sectionBg=FF1A2440 "
     "sectionBorder=FF070B16 separator=FF070B16 textNormal=FFE6ECFF textDim=FF9EABD6 "
     "textBright=FFFFFFFF buttonBg=FF25325A buttonHover=FF2E3D6A buttonDown=FF38487A "
     "buttonBorder=FF070B16 selection=FF6AA8FF iconGlyph=FFC9D6FF faderTrack=FF070B16 "
     "faderCap=FF10172B faderEdge=FF6AA8FF knobFlat=FF141C33 knobArc=FF6AA8FF knobTrack=FF0A0F1E "
     "meterBg=FF070B16 meterDark=FF070B16 accentBlue=FF6AA8FF "},
    {"Arctic", "bodyBg=FFC9D3DD topbarBg=FFB8C3CE stripAreaBg=FFD5DDE6 statusBg=FFB8C3CE sectionBg=FFEEF2F6 "
               "sectionBorder=FF8794A3 separator=FF8794A3 textNormal=FF1B2430 textDim=FF56657A "
               "textBright=FF000000 buttonBg=FFD3DBE4 buttonHover=FFDFE6ED buttonDown=FFC5CFDA "
               "buttonBorder=FF8794A3 selection=FF1F8FD6 iconGlyph=FF1B2430 faderTrack=FF16202B "
               "faderCap=FF6B7787 faderEdge=FF1F8FD6 knobFlat=FF7D8A99 knobArc=FF1F8FD6 knobTrack=FF56657A "
               "meterBg=FF16202B meterDark=FF16202B accentBlue=FF1F8FD6 "},
    {"Studio Dark",
     "bodyBg=FF161B22 topbarBg=FF11151B stripAreaBg=FF1A2029 statusBg=FF11151B sectionBg=FF222A34 "
     "sectionBorder=FF0D1116 separator=FF0D1116 textNormal=FFD8DFE7 textDim=FF8B97A6 "
     "textBright=FFFFFFFF buttonBg=FF2C3540 buttonHover=FF36414E buttonDown=FF404C5A "
     "buttonBorder=FF0D1116 selection=FF2EC4D6 iconGlyph=FFD6DDE5 faderTrack=FF3A4553 "
     "faderCap=FF4A5462 faderGroove=FF6B7686 faderLine=FFFFFFFF faderEdge=FF2EC4D6 "
     "knobFlat=FFD9DEE4 knobArc=FF2EC4D6 knobTrack=FF3A4552 knobIndicator=FF1A1F26 "
     "meterBg=FF323C49 meterDark=FF2A333E accentBlue=FF2EC4D6 "},
    {"Retired", "bodyBg=FF4A3B2C topbarBg=FF3A2D21 stripAreaBg=FF5A4836 statusBg=FF3A2D21 sectionBg=FFE6DCC6 "
                "sectionBorder=FF2A2018 separator=FF2A2018 textNormal=FF2D2116 textDim=FF6B5640 "
                "textBright=FF000000 buttonBg=FFC8B998 buttonHover=FFD4C6A8 buttonDown=FFBCAC8A "
                "buttonBorder=FF2A2018 selection=FFA33B25 iconGlyph=FF2D2116 faderTrack=FF2A2018 "
                "faderCap=FF2D2218 faderEdge=FFA33B25 knobFlat=FF3A2C20 knobArc=FFA33B25 knobTrack=FF2A2018 "
                "meterBg=FF2A2018 meterDark=FF2A2018 accentBlue=FFA33B25 "},
};

// Returns the preset's own map, which may leave keys out. Compare it with Theme::capture() only
// after filling it up from baseValues(), because a capture holds every key.
Theme::Values presetByName(const juce::String& name)
{
    if (name == "First start")
        return Theme::defaultColours();
    if (name == "Retired")
        return Theme::retiredColours();
    for (auto& entry : Theme::builtInPresets())
        if (entry.name == name)
            return entry.values;
    // ASSERT macros need a function that returns void, so an unknown name is recorded as a failure
    // and the test runs on with an empty map, which stands for the built-in theme.
    ADD_FAILURE() << "no preset " << name;
    return {};
}

juce::String hex(int value)
{
    // The cast to unsigned makes a colour with a high alpha print as its eight digits. Small panel
    // values are padded, so 40 reads 00000028.
    return juce::String::toHexString((juce::uint32) value).paddedLeft('0', 8).toUpperCase();
}

/** A temporary edition data folder: XDG_CONFIG_HOME points at it while the object lives. */
class TempConfigHome
{
public:
    // The old value is read in the initialisers, before the body replaces it. An unset variable
    // and an empty one both give an empty string, so hadPrevious keeps them apart for the
    // destructor.
    TempConfigHome()
        : root(juce::File::createTempFile("themes-home")),
          previous(juce::SystemStats::getEnvironmentVariable("XDG_CONFIG_HOME", {})),
          hadPrevious(std::getenv("XDG_CONFIG_HOME") != nullptr)
    {
        // createTempFile only picks a free name, so the folder itself still has to be made.
        root.createDirectory();
        ::setenv("XDG_CONFIG_HOME", root.getFullPathName().toRawUTF8(), 1);
    }

    ~TempConfigHome()
    {
        // Setting an empty value where there was none would leave the variable defined for later
        // tests, so it is removed in that case.
        if (hadPrevious)
            ::setenv("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        root.deleteRecursively();
    }

    // Makes the folder on each call, so a test can write into it or list it without further
    // set-up.
    juce::File themes() const
    {
        auto folder = root.getChildFile("TessaroNomi").getChildFile("Themes");
        folder.createDirectory();
        return folder;
    }

    // The path may name a subfolder, which is created on the way. A failed assertion here ends
    // only this helper; the calling test is marked as failed but goes on.
    void write(const juce::String& relativePath, const juce::String& text) const
    {
        auto file = themes().getChildFile(relativePath);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE(file.replaceWithText(text));
    }

private:
    juce::File root;
    juce::String previous;
    bool hadPrevious;
};
} // namespace

TEST(Theme, StartValuesAreTheBuiltInThemeInKeyTableOrder)
{
    // Comparing whole maps also catches a key that is missing or one too many.
    const auto expected = parseTable(builtInTable);
    EXPECT_EQ(Theme::baseValues(), expected);

    // The key table walks the colours in their documented order (not the map's alphabetical one).
    const juce::StringArray order = juce::StringArray::fromTokens(builtInTable, " ", "");
    ASSERT_EQ(Theme::colourKeys().size(), 44u);
    for (size_t i = 0; i < Theme::colourKeys().size(); ++i)
        EXPECT_EQ(juce::String(Theme::colourKeys()[i].key),
                  order[(int) i].upToFirstOccurrenceOf("=", false, false));

    ThemeGuard guard;
    // Two values are moved away from the built-ins first, one colour and one panel value, so that
    // applying an empty map has something to undo.
    Theme::apply(parseTable("bodyBg=FF000000 panelDepth=1"));
    Theme::apply({});
    EXPECT_EQ(Theme::capture(), expected);
    // An empty map is filled up with built-ins before it is compared, so it matches whenever the
    // built-in theme is current.
    EXPECT_TRUE(Theme::matchesCurrent({}));
    EXPECT_EQ(Theme::bodyBg, juce::Colour(0xff38383cu));
}

TEST(Theme, EveryPresetHoldsExactlyItsValues)
{
    for (auto& preset : presetTables)
    {
        SCOPED_TRACE(preset.name);
        EXPECT_EQ(presetByName(preset.name), parseTable(preset.table));
    }

    // The list order is part of what is checked, because other tests here pick presets by index,
    // such as 3 for Light.
    const juce::StringArray order{"Sorrel",   "Tessaro Classic", "Studio Teal", "Light",
                                  "Titanium", "Midnight Blue",   "Arctic",      "Studio Dark"};
    const auto presets = Theme::builtInPresets();
    ASSERT_EQ(presets.size(), (size_t) order.size());
    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ(presets[i].name, order[(int) i]);
        EXPECT_TRUE(presets[i].error.isEmpty());
    }
    // Tessaro Classic is the built-in theme, so it overrides nothing. Empty values alone therefore
    // do not mark a broken entry; its error text does.
    EXPECT_TRUE(presets[1].values.empty());
}

TEST(Theme, ApplyFillsMissingKeysFromBuiltInsAndLimitsPanelValues)
{
    ThemeGuard guard;
    // Gives topbarBg a value other than the built-in one (FF151412). The next call leaves that key
    // out, so the test can tell a fill from the built-ins from a value left standing.
    Theme::apply(Theme::defaultColours());
    // Depth and gradient are held to 0..100 and texture to 0..2: 250 becomes 100, -5 becomes 0 and
    // 7 becomes 2.
    Theme::apply(
        {{"bodyBg", (int) 0xff102030u}, {"panelDepth", 250}, {"panelGradient", -5}, {"panelTexture", 7}});
    EXPECT_EQ(Theme::bodyBg, juce::Colour(0xff102030u));
    EXPECT_EQ(Theme::topbarBg, juce::Colour(0xff2a2a2eu)); // the built-in value, not the one before
    EXPECT_EQ(Theme::panelDepth, 100);
    EXPECT_EQ(Theme::panelGradient, 0);
    EXPECT_EQ(Theme::panelTexture, 2);

    Theme::apply({{"panelTexture", -3}});
    EXPECT_EQ(Theme::panelTexture, 0);
}

TEST(Theme, MatchesCurrentCompletesTheMapWithBuiltIns)
{
    ThemeGuard guard;
    const auto light = presetByName("Light");
    Theme::apply(light);
    EXPECT_TRUE(Theme::matchesCurrent(light));
    EXPECT_FALSE(Theme::matchesCurrent({}));
    EXPECT_FALSE(Theme::matchesCurrent(presetByName("Arctic")));

    auto almost = light;
    // Light does not list accEq, so its value there is the built-in FF40C040. One step in the blue
    // channel must be enough for a mismatch, which shows that filled-up keys are compared too.
    almost["accEq"] = (int) 0xff40c041u;
    EXPECT_FALSE(Theme::matchesCurrent(almost));
}

TEST(Theme, TextOfTheCurrentThemeReadsBackToTheSameValues)
{
    ThemeGuard guard;
    Theme::apply(presetByName("Titanium"));
    // Adds two colours that are easy to lose in text: one with alpha 0 that needs its leading
    // zeros, and one with the top bit set, which is negative as an int.
    Theme::apply(
        []
        {
            auto v = Theme::capture();
            v["scrollThumb"] = 0x00123456;
            v["knobArc"] = (int) 0x80fedcbau;
            return v;
        }());
    const auto captured = Theme::capture();
    const auto text = Theme::toJson(captured, {});

    auto parsed = juce::JSON::parse(text);
    ASSERT_NE(parsed.getDynamicObject(), nullptr);
    const auto& props = parsed.getDynamicObject()->getProperties();
    EXPECT_FALSE(props.contains("name"));
    // 44 colours and three panel values; an empty name adds no member.
    EXPECT_EQ(props.size(), 47);
    EXPECT_EQ(props["scrollThumb"].toString(), "00123456");
    EXPECT_EQ(props["knobArc"].toString(), "80FEDCBA");
    EXPECT_TRUE(props["panelTexture"].isInt());
    EXPECT_TRUE(text.containsChar('\n'));

    // Goes back to the built-ins first, so the match below can only come from the text that was
    // read.
    Theme::apply({});
    juce::String name = "untouched";
    // The text is a valid object without a name, so the name is cleared and "untouched" does not
    // survive.
    Theme::apply(Theme::fromJson(text, &name));
    EXPECT_EQ(Theme::capture(), captured);
    EXPECT_EQ(name, "");
}

TEST(Theme, TextPutsTheNameFirstAndKeysInCaseSensitiveOrder)
{
    // The two keys part at their fourth letter, where capital C sorts before small e, so accColour
    // comes before accentBlue. An order that ignores case would swap them.
    const auto text = Theme::toJson({{"accentBlue", 1}, {"accColour", 2}, {"panelDepth", 3}}, "Mine");
    const auto n = text.indexOf("\"name\""), c = text.indexOf("\"accColour\""),
               b = text.indexOf("\"accentBlue\""), d = text.indexOf("\"panelDepth\"");
    EXPECT_TRUE(n >= 0 && n < c && c < b && b < d) << text;
    EXPECT_TRUE(text.contains("\"00000002\"")) << text;
    EXPECT_FALSE(Theme::toJson({}, {}).contains("name"));
}

TEST(Theme, ColourAndPanelMembersAreReadLeniently)
{
    struct Case
    {
        const char* member;
        const char* json;
        juce::uint32 expected;
    };
    // Panel members may be numbers or quoted numbers. A fraction is dropped, so 55.9 gives 55, and
    // a number far beyond the int range, such as 1e30, still ends at the upper limit of 100.
    const Case cases[] = {
        {"bodyBg", "\"FF38383C\"", 0xff38383cu},
        {"bodyBg", "\"#FF38383C\"", 0xff38383cu},
        {"bodyBg", "\"ff38383c\"", 0xff38383cu},
        {"bodyBg", "\"0xFF38383C\"", 0xff38383cu}, // the leading zero shifts out
        {"bodyBg", "\"12FF38383C\"", 0xff38383cu}, // more than eight digits keep the last eight
        {"bodyBg", "\"38383C\"", 0x0038383cu},     // six digits: fully transparent
        {"bodyBg", "12345678", 0x12345678u},       // a number is read through its decimal text
        {"panelDepth", "250", 100},
        {"panelDepth", "\"40\"", 40},
        {"panelGradient", "55.9", 55},
        {"panelGradient", "1e30", 100},
        {"panelTexture", "-3", 0},
        {"panelTexture", "7", 2},
    };
    for (auto& c : cases)
    {
        // The extra member must be dropped without spoiling the rest, which is why exactly one
        // value is expected. The null name pointer below is allowed and means that the name is not
        // wanted.
        const auto text = juce::String("{\"") + c.member + "\": " + c.json + ", \"unknown\": 1}";
        SCOPED_TRACE(text.toStdString());
        const auto values = Theme::fromJson(text, nullptr);
        ASSERT_EQ(values.size(), 1u);
        EXPECT_EQ(hex(values.at(c.member)), hex((int) c.expected));
    }
}

TEST(Theme, TextThatIsNotAnObjectGivesNothingAndSaysWhy)
{
    // Broken JSON and valid JSON that is not an object are treated alike: no values, a reason, and
    // a name left as the caller had it.
    for (auto* text : {"", "   ", "{\"bodyBg\": \"FF000000\"", "[1, 2]", "42", "\"FF000000\""})
    {
        SCOPED_TRACE(text);
        juce::String name = "kept", problem;
        EXPECT_TRUE(Theme::fromJson(text, &name, &problem).empty());
        EXPECT_EQ(name, "kept");
        EXPECT_TRUE(problem.isNotEmpty());
    }

    // An empty object is a valid theme, so both outputs are cleared. The returned map is empty
    // here as well as after a failure, so only the problem text tells the two apart.
    juce::String name = "kept", problem = "stale";
    EXPECT_TRUE(Theme::fromJson("{}", &name, &problem).empty());
    EXPECT_EQ(name, "");
    EXPECT_EQ(problem, "");
}

TEST(Theme, UserFilesAreListedSortedAndPresetNamesWin)
{
    TempConfigHome home;
    // Without a name member the file name serves, here "light". It clashes with the preset Light
    // when case is ignored, so userThemes lists it but allThemes leaves it out.
    home.write("light.tessarotheme", "{\"bodyBg\": \"FF010101\"}");
    home.write("second light.tessarotheme", "{\"name\": \"Light 2\", \"bodyBg\": \"FF020202\"}");
    home.write("zeta.tessarotheme", "{\"name\": \"alpha\"}");
    // Only the last extension is cut off, so the dot inside the name stays.
    home.write("Beta.v2.tessarotheme", "{}");
    // Two user files with the same name are both kept; only a clash with a preset removes an
    // entry.
    home.write("twin-a.tessarotheme", "{\"name\": \"Twin\"}");
    home.write("twin-b.tessarotheme", "{\"name\": \"Twin\"}");
    // Another extension and a file in a subfolder must both stay out of the list.
    home.write("notes.txt", "{\"name\": \"Notes\"}");
    home.write("nested/inner.tessarotheme", "{\"name\": \"Inner\"}");

    juce::StringArray user;
    for (auto& e : Theme::userThemes())
        user.add(e.name);
    // Sorted by the shown name, not the file name, and without regard to case: zeta.tessarotheme
    // comes first as "alpha", and a case-sensitive sort would put Beta.v2 ahead of it.
    EXPECT_EQ(user.joinIntoString("|"), "alpha|Beta.v2|light|Light 2|Twin|Twin");

    juce::StringArray all;
    for (auto& e : Theme::allThemes())
        all.add(e.name);
    EXPECT_EQ(all.joinIntoString("|"),
              "Sorrel|Tessaro Classic|Studio Teal|Light|Titanium|Midnight Blue|Arctic|"
              "Studio Dark|alpha|Beta.v2|Light 2|Twin|Twin");
    // Eight presets, then alpha at 8 and Beta.v2 at 9, put Light 2 at index 10.
    EXPECT_EQ(Theme::allThemes()[10].values.at("bodyBg"), (int) 0xff020202u);
}

TEST(Theme, MissingThemesFolderGivesNoUserThemes)
{
    TempConfigHome home;
    // home.themes() creates the Themes folder itself, so a child that was never made stands in for
    // the missing one.
    EXPECT_TRUE(Theme::userThemesIn(home.themes().getChildFile("absent")).empty());
    EXPECT_EQ(Theme::allThemes().size(), 8u);
}

TEST(Theme, BrokenThemeFileIsListedWithItsErrorAndChoosingItChangesNothing)
{
    X11Support::tolerateXErrors();
    ThemeGuard guard;
    TempConfigHome home;
    // The text stops after a colon, so its name member cannot be read either and the entry takes
    // its name from the file. That is why the error can be looked up by entry name below.
    home.write("Broken.tessarotheme", "{\"name\": \"Broken\", \"bodyBg\": ");
    home.write("Empty.tessarotheme", "");

    const auto list = Theme::userThemes();
    ASSERT_EQ(list.size(), 2u);
    for (auto& entry : list)
    {
        SCOPED_TRACE(entry.name);
        EXPECT_TRUE(entry.values.empty());
        EXPECT_TRUE(entry.error.contains(entry.name + ".tessarotheme")) << entry.error;
    }

    // A theme other than the built-in one is made current, because an empty map applied by mistake
    // would bring in the built-ins and show up in the capture.
    Theme::apply(presetByName("Midnight Blue"));
    Theme::currentName() = "Midnight Blue";
    const auto before = Theme::capture();
    // Created after the set-up, so the count covers only the choice that follows.
    ThemeChanges changes;

    // Entry 0 is Broken, which sorts before Empty.
    const auto result = Theme::choose(list[0]);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.getErrorMessage(), list[0].error);
    EXPECT_EQ(Theme::capture(), before);
    EXPECT_EQ(Theme::currentName(), "Midnight Blue");
    EXPECT_EQ(changes.count, 0);

    // The user is told, in an alert that carries the reason.
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    // Index 0 is the front-most modal component. The cast gives null if there is none or if it is
    // not an alert, and the assertion then stops the test before the pointer is used.
    auto* alert = dynamic_cast<juce::AlertWindow*>(modal);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->getDescription().contains("Broken.tessarotheme")) << alert->getDescription();
    alert->exitModalState(0);
    // Runs the message loop until no modal component is left, so that a later test does not find
    // this alert.
    EXPECT_TRUE(pumpMessagesUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
}

TEST(Theme, ChoosingAnEntrySetsNameAndValuesThenTellsEveryListenerOnce)
{
    ThemeGuard guard;
    const auto presets = Theme::builtInPresets();
    // Outlives the inner listener, so it can show that removing one listener does not disturb
    // another.
    ThemeChanges stays;
    {
        ThemeChanges goes;
        EXPECT_TRUE(Theme::choose(presets[3]).wasOk());
        EXPECT_EQ(stays.count, 1);
        EXPECT_EQ(goes.count, 1);
        // FFD9DADE is Light's bodyBg; an earlier call would have seen the colour of the theme
        // before.
        EXPECT_EQ(goes.seen, juce::Colour(0xffd9dadeu)) << "told once the values are in";
        EXPECT_EQ(Theme::currentName(), "Light");
    }
    EXPECT_TRUE(Theme::choose(presets[0]).wasOk());
    EXPECT_EQ(stays.count, 2) << "a listener that went leaves the others told";
    EXPECT_EQ(stays.seen, Theme::bodyBg);
}

TEST(Theme, IndexOfCurrentPrefersTheChosenNameAndIgnoresBrokenEntries)
{
    ThemeGuard guard;
    auto list = Theme::builtInPresets();
    // Index 8 has the same values as the preset at index 2, so only the name can decide between
    // them. Index 9 has no values and an error.
    list.push_back({"My Teal", presetByName("Studio Teal"), {}});
    list.push_back({"Broken", {}, "cannot be read"});

    Theme::apply(presetByName("Studio Teal"));
    Theme::currentName() = "";
    EXPECT_EQ(Theme::indexOfCurrent(list), 2); // after a restart the copy shows as the preset
    // Names are compared without regard to case, so this finds "My Teal" and puts it ahead of the
    // earlier entry with equal values.
    Theme::currentName() = "my teal";
    EXPECT_EQ(Theme::indexOfCurrent(list), 8);
    Theme::currentName() = "Light"; // a stale name whose values no longer match
    EXPECT_EQ(Theme::indexOfCurrent(list), 2);

    // The broken entry's empty map would match the built-in theme, and its name is the current
    // one. Its error must rule it out, which leaves Tessaro Classic at index 1.
    Theme::apply({});
    Theme::currentName() = "Broken";
    EXPECT_EQ(Theme::indexOfCurrent(list), 1);

    // No entry has this bodyBg, so neither the name nor the values find one.
    Theme::apply({{"bodyBg", 0x01020304}});
    EXPECT_EQ(Theme::indexOfCurrent(list), -1);
}

TEST(Theme, StoredThemeAtStartAndTheRetiredOneReplaced)
{
    ThemeGuard guard;
    struct Case
    {
        const char* what;
        juce::String stored;
        Theme::Values expected;
        bool rewritten;
    };
    // Blank text counts as a first start and gets defaultColours(), while text that cannot be read
    // falls back to the built-in values. Neither asks for the settings to be rewritten; only the
    // retired theme does.
    const Case cases[] = {
        {"nothing stored", "  \n", Theme::defaultColours(), false},
        {"a stored preset", Theme::toJson(presetByName("Arctic"), {}),
         []
         {
             // Arctic lists only some keys and the capture holds them all, so the expected map is
             // the built-ins with Arctic's values laid over them.
             auto v = Theme::baseValues();
             for (auto& [k, x] : presetByName("Arctic"))
                 v[k] = x;
             return v;
         }(),
         false},
        {"unreadable text", "{ broken", Theme::baseValues(), false},
        {"the retired theme", Theme::toJson(Theme::retiredColours(), {}), Theme::defaultColours(), true},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Light matches none of the expected results, so a case in which nothing is applied fails.
        Theme::apply(presetByName("Light"));
        // Returns the text to store in place of the old one, or an empty string when the stored
        // text can stay.
        const auto rewrite = Theme::applyStored(c.stored);
        EXPECT_EQ(Theme::capture(), c.expected);
        EXPECT_EQ(rewrite.isNotEmpty(), c.rewritten);
        if (c.rewritten)
            EXPECT_EQ(rewrite, Theme::toJson(Theme::defaultColours(), {}));
    }
}

TEST(ThemeUtil, ContrastTextAndLightnessFollowTheTheme)
{
    ThemeGuard guard;
    Theme::apply({});
    // Each channel becomes 255 - (255 - c) / 1.55, cut to a whole number: for 4A, which is 74,
    // that is 255 - 116.8 = 138, or 8A.
    EXPECT_EQ(Theme::buttonBg.brighter(0.55f), juce::Colour(0xff8a8a8eu));
    // The colour is nearly grey, so its brightness is close to 138 / 255 = 0.54.
    EXPECT_NEAR(ThemeUtil::perceivedBrightness(juce::Colour(0xff8a8a8eu)), 0.54f, 0.005f);
    EXPECT_EQ(ThemeUtil::contrastText(), juce::Colour(0xffffffffu));
    EXPECT_FALSE(ThemeUtil::isLightTheme());

    Theme::apply(presetByName("Light"));
    // 255 - 62 / 1.55 is exactly 215, so the green channel is D7.
    EXPECT_EQ(Theme::buttonBg.brighter(0.55f), juce::Colour(0xffd5d7dbu));
    EXPECT_NEAR(ThemeUtil::perceivedBrightness(juce::Colour(0xffd5d7dbu)), 0.84f, 0.005f);
    EXPECT_EQ(ThemeUtil::contrastText(), juce::Colour(0xff15161au));
    EXPECT_TRUE(ThemeUtil::isLightTheme());
}
