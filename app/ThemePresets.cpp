/*
 * Holds the colours and panel settings of the built-in themes in one table and cuts a map from key
 * to value out of it for the theme that is asked for. A row is a key and a column is a theme;
 * column() walks the rows and leaves out the keys that the theme does not set. The public
 * functions only choose columns: one for the defaults, one for the retired colours, and the rest
 * for the named presets. Nothing here changes the current theme, as callers get freshly built
 * maps.
 */
#include "app/Theme.h"

namespace Theme
{
namespace
{
// The table is 64 bits wide so that this marker differs from every 32-bit value. White,
// 0xFFFFFFFF, is 4294967295 here; in a 32-bit int it would be -1 as well and would count as
// missing.
constexpr juce::int64 no = -1; // the map does not hold the key

// The order must match the order of the values in each row, since column() uses the enumerator as
// an index. A new theme goes before numColumns and needs a value in every row.
enum Column
{
    firstStart,
    sorrel,
    studioTeal,
    light,
    titanium,
    midnightBlue,
    arctic,
    studioDark,
    retired,
    numColumns
};

// A row with fewer than numColumns values still compiles; the rest become 0, which column() takes
// for a held value and not for a missing key.
struct Row
{
    const char* key;
    // ARGB colours, except in the three panel rows at the end, which hold plain numbers.
    juce::int64 values[numColumns];
};

// clang-format off
constexpr Row rows[] = {
    { "bodyBg", 0xFF1E1D1A, 0xFF3A3633, 0xFF2B3438, 0xFFD9DADE, 0xFF4E5763, 0xFF0E1426, 0xFFC9D3DD, 0xFF161B22, 0xFF4A3B2C },
    { "topbarBg", 0xFF151412, 0xFF2B2826, 0xFF20282B, 0xFFC6C8CE, 0xFF3F4751, 0xFF0A0F1E, 0xFFB8C3CE, 0xFF11151B, 0xFF3A2D21 },
    { "stripAreaBg", 0xFF292825, 0xFF413D39, 0xFF394247, 0xFFE1E2E6, 0xFF59636F, 0xFF121A30, 0xFFD5DDE6, 0xFF1A2029, 0xFF5A4836 },
    { "statusBg", 0xFF181715, 0xFF3A3633, 0xFF232B2E, 0xFFC6C8CE, 0xFF3F4751, 0xFF0A0F1E, 0xFFB8C3CE, 0xFF11151B, 0xFF3A2D21 },
    { "sectionBg", 0xFF232220, 0xFF35312E, 0xFF2F3A3E, 0xFFCFD1D6, 0xFF6F7A88, 0xFF1A2440, 0xFFEEF2F6, 0xFF222A34, 0xFFE6DCC6 },
    { "sectionBorder", 0xFF0B0A09, 0xFF1A1816, 0xFF161C1E, 0xFF9A9CA4, 0xFF252A31, 0xFF070B16, 0xFF8794A3, 0xFF0D1116, 0xFF2A2018 },
    { "separator", 0xFF0B0A09, 0xFF1A1816, 0xFF161C1E, 0xFF9A9CA4, 0xFF252A31, 0xFF070B16, 0xFF8794A3, 0xFF0D1116, 0xFF2A2018 },
    { "textNormal", 0xFFE9E9E9, 0xFFFFFFFF, no, 0xFF26272B, 0xFFF2F5F8, 0xFFE6ECFF, 0xFF1B2430, 0xFFD8DFE7, 0xFF2D2116 },
    { "textDim", 0xFFB8AD94, 0xFF909098, no, 0xFF62646C, 0xFFD0D7DF, 0xFF9EABD6, 0xFF56657A, 0xFF8B97A6, 0xFF6B5640 },
    { "textBright", 0xFFFFFFFF, 0xFFFFFFFF, no, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000 },
    { "buttonBg", 0xFF3B3832, 0xFF504A45, 0xFF44525A, 0xFFBFC1C8, 0xFF8A95A3, 0xFF25325A, 0xFFD3DBE4, 0xFF2C3540, 0xFFC8B998 },
    { "buttonHover", 0xFF4A463E, 0xFF625A53, 0xFF52636C, 0xFFAEB0B9, 0xFF96A1AE, 0xFF2E3D6A, 0xFFDFE6ED, 0xFF36414E, 0xFFD4C6A8 },
    { "buttonDown", 0xFF5A554B, 0xFF70665D, 0xFF5F737D, 0xFF9FA2AC, 0xFFA2ADBA, 0xFF38487A, 0xFFC5CFDA, 0xFF404C5A, 0xFFBCAC8A },
    { "buttonBorder", 0xFF0B0A09, 0xFF1A1816, 0xFF161C1E, 0xFF8A8C95, 0xFF252A31, 0xFF070B16, 0xFF8794A3, 0xFF0D1116, 0xFF2A2018 },
    { "selection", 0xFFC8A03E, 0xFFA06E36, 0xFF3CC8B4, 0xFF2F6FD0, 0xFF58D0E0, 0xFF6AA8FF, 0xFF1F8FD6, 0xFF2EC4D6, 0xFFA33B25 },
    { "muteRed", 0xFFE04040, 0xFFE04040, no, no, no, no, no, no, no },
    { "soloYellow", 0xFFE0C040, 0xFFE0C040, no, no, no, no, no, no, no },
    { "safeBlue", 0xFF4080E0, 0xFF4080E0, no, no, no, no, no, no, no },
    { "iconGlyph", 0xFFF0DCA8, 0xFFCFD3DB, no, 0xFF3A3D46, 0xFFEEF2F6, 0xFFC9D6FF, 0xFF1B2430, 0xFFD6DDE5, 0xFF2D2116 },
    { "faderTrack", 0xFF0D0C0B, 0xFF1E1B19, 0xFF171D20, 0xFF8E9099, 0xFF161B21, 0xFF070B16, 0xFF16202B, 0xFF3A4553, 0xFF2A2018 },
    { "faderCap", 0xFF2C2A26, 0xFF24211F, 0xFF2A3236, 0xFF3A3B42, 0xFF353C46, 0xFF10172B, 0xFF6B7787, 0xFF4A5462, 0xFF2D2218 },
    { "faderGroove", 0xFF4A4A52, 0xFF4A4A52, no, no, no, no, no, 0xFF6B7686, no },
    { "faderLine", 0xFFF3D78A, 0xFFFFFFFF, no, no, no, no, no, 0xFFFFFFFF, no },
    { "faderEdge", 0xFFE6B84A, 0xFF68605A, no, 0xFF22232A, 0xFF58D0E0, 0xFF6AA8FF, 0xFF1F8FD6, 0xFF2EC4D6, 0xFFA33B25 },
    { "knobFlat", 0xFF5A554B, 0xFF6E6660, 0xFF5A6B73, 0xFF8A8D97, 0xFF3C4450, 0xFF141C33, 0xFF7D8A99, 0xFFD9DEE4, 0xFF3A2C20 },
    { "knobArc", 0xFFE6B84A, 0xFFE8A050, 0xFF3CC8B4, no, 0xFF58D0E0, 0xFF6AA8FF, 0xFF1F8FD6, 0xFF2EC4D6, 0xFFA33B25 },
    { "knobTrack", 0xFF121110, 0xFF25252A, no, 0xFF6A6C75, 0xFF22272E, 0xFF0A0F1E, 0xFF56657A, 0xFF3A4552, 0xFF2A2018 },
    { "knobIndicator", 0xFFE8E8F0, 0xFFE8E8F0, no, 0xFF1C1D22, no, no, no, 0xFF1A1F26, no },
    { "meterGreen", 0xFF40C040, 0xFF40C040, no, no, no, no, no, no, no },
    { "meterYellow", 0xFFE0C040, 0xFFE0C040, no, no, no, no, no, no, no },
    { "meterRed", 0xFFE04040, 0xFFE04040, no, no, no, no, no, no, no },
    { "meterBg", 0xFF151412, 0xFF1A1A1E, no, 0xFF8E9099, 0xFF161B21, 0xFF070B16, 0xFF16202B, 0xFF323C49, 0xFF2A2018 },
    { "meterDark", 0xFF0D0C0B, 0xFF101014, no, 0xFF6E7078, 0xFF161B21, 0xFF070B16, 0xFF16202B, 0xFF2A333E, 0xFF2A2018 },
    { "accentBlue", 0xFFE6B84A, 0xFFE8A050, 0xFF3CC8B4, 0xFF2F6FD0, 0xFF58D0E0, 0xFF6AA8FF, 0xFF1F8FD6, 0xFF2EC4D6, 0xFFA33B25 },
    { "monoOrange", 0xFFE09040, 0xFFE09040, no, no, no, no, no, no, no },
    { "accDynamics", 0xFFE8963A, 0xFFE8963A, no, no, no, no, no, no, no },
    { "accEq", 0xFF40C040, 0xFF40C040, no, no, no, no, no, no, no },
    { "accTime", 0xFFD98AA6, 0xFFD98AA6, no, no, no, no, no, no, no },
    { "accModulation", 0xFFDCC84A, 0xFFDCC84A, no, no, no, no, no, no, no },
    { "accPitch", 0xFFA8C64E, 0xFFA8C64E, no, no, no, no, no, no, no },
    { "accColour", 0xFFD9605A, 0xFFD9605A, no, no, no, no, no, no, no },
    { "accUtility", 0xFFA4A4AC, 0xFFA4A4AC, no, no, no, no, no, no, no },
    { "scrollThumb", 0x00000000, no, no, no, no, no, no, no, no },
    { "scrollTrack", 0x00000000, no, no, no, no, no, no, no, no },
    { "panelDepth", 60, 0, no, no, no, no, no, no, no },
    { "panelGradient", 60, 80, no, no, no, no, no, no, no },
    { "panelTexture", 0, 0, no, no, 1, no, no, no, no },};
// clang-format on

Values column(Column c)
{
    // Zero is a value like any other: scrollThumb is 0 for firstStart and enters its map, while
    // the other themes lack the key. The cast through juce::uint32 keeps the bits, so 0xFF1E1D1A
    // becomes a negative int that still holds the same ARGB colour.
    Values v;
    for (auto& row : rows)
        if (row.values[c] != no)
            v[row.key] = (int) (juce::uint32) row.values[c];
    return v;
}
} // namespace

// firstStart is the only column without a gap, so this map holds each key of the table.
Values defaultColours()
{
    return column(firstStart);
}

// Reached only through here: builtInPresets() does not list this column.
Values retiredColours()
{
    return column(retired);
}

// Tessaro Classic comes with an empty map, so it sets no key itself. The other presets have gaps
// too, for example Studio Teal has no textNormal, so whoever applies a preset must expect missing
// keys.
std::vector<Entry> builtInPresets()
{
    return {
        {"Sorrel", column(sorrel), {}},          {"Tessaro Classic", {}, {}},
        {"Studio Teal", column(studioTeal), {}}, {"Light", column(light), {}},
        {"Titanium", column(titanium), {}},      {"Midnight Blue", column(midnightBlue), {}},
        {"Arctic", column(arctic), {}},          {"Studio Dark", column(studioDark), {}},
    };
}
} // namespace Theme
