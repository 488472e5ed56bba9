/*
 * Answers which category an icon belongs to and which words find it, from two hand-written tables
 * keyed by icon number. The category table is written the readable way round, as category to
 * icons; categoryIndexes turns it into an array for lookup by icon, and categories turns it back
 * into lists that are complete and sorted. Each derived table is a function-local static built on
 * first use from the one below it. The dependencies run one way, down to categoryRows, and must
 * stay so, since a static that needs itself during its own initialisation is undefined behaviour.
 */
#include "app/ChannelIconCategories.h"

#include <array>
#include <map>

#include "app/ChannelIcons.h"

namespace ChannelIcons
{
namespace
{
// The position of the "Other" row in categoryRows, counted from 0. Adding, removing or moving a
// row before it means changing this number too, or unlisted icons land in the wrong category.
constexpr int otherCategory = 18;

// One row of the source table. The name is a string literal, so the pointer stays valid for the
// whole run.
struct CategoryRows
{
    const char* name;
    std::vector<int> ids;
};

// The position of a row is its category index, used by categoryNames, categoryOf and categories
// alike. Reordering rows changes the index of every category that moves.
const std::vector<CategoryRows>& categoryRows()
{
    // No icon number is listed twice; if one were, the later row would win in categoryIndexes.
    // Every number here must lie within 0..lastIcon, because it is used unchecked as an array
    // index there. "Other" is empty on purpose: it receives icons that no row names.
    static const std::vector<CategoryRows> rows{
        {"Vocal - solo", {76, 77, 79, 80, 81, 82, 84, 87}},
        {"Vocal - group and choir", {83, 85, 86, 188}},
        {"Drums", {88, 89, 90, 91, 92, 93, 94, 95, 96}},
        {"Percussion",
         {97, 98, 99, 100, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163}},
        {"Bass", {101, 102, 104, 189}},
        {"Guitar", {105, 106, 107, 108, 109, 110, 111, 112, 113, 190}},
        {"Keys", {114, 115, 116, 118, 120, 121, 122, 123}},
        {"Synth", {103, 117, 139, 140, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173}},
        {"Strings", {75, 124, 125, 126, 127}},
        {"Brass", {119, 128, 129, 130, 131, 132}},
        {"Woodwind", {133, 134, 135, 136}},
        {"Delay and reverb FX", {174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186}},
        {"FX and utility", {137, 138, 141, 142, 143, 144, 145, 146, 147, 187, 191}},
        {"Streaming", {192, 193, 194, 195, 196, 197, 198, 199, 200}},
        {"Media", {201, 202, 203, 204, 205, 206, 207, 208}},
        {"Gaming", {209, 210, 211, 212, 213, 214, 215, 216}},
        {"Devices", {8, 9, 217, 218, 219, 220, 221, 222, 223, 224}},
        {"Mix tools", {225, 226, 227, 228, 229, 230, 231, 232, 233, 234}},
        {"Other", {}},
        {"Line icons",
         {1,  2,  3,  4,  5,  6,  7,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
          28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52,
          53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 78}},
    };
    return rows;
}

// Words to search by, for icons whose own name is not enough. Older and newer drawings of the same
// thing carry the same words, such as 5 and 88 for the kick, so a search finds both. A key must
// appear only once, since std::map keeps just one entry per key and would drop the other silently.
const std::map<int, const char*>& synonymRows()
{
    // Icons that are missing here have no search words besides their name and category.
    static const std::map<int, const char*> rows{
        {1, "vocal voice singer"},
        {4, "keys keyboard piano"},
        {5, "kick bass drum"},
        {6, "snare drum"},
        {7, "cymbal crash ride"},
        {8, "speaker loudspeaker"},
        {9, "headphones cans"},
        {10, "note music"},
        {11, "group bus"},
        {12, "fx effects"},
        {13, "wave audio"},
        {15, "synthesizer synth keyboard"},
        {16, "hihat hat cymbal"},
        {17, "rack tom drum"},
        {18, "conga drum latin"},
        {19, "violin fiddle"},
        {20, "trumpet horn"},
        {22, "choir chorus singers"},
        {23, "playback track backing"},
        {24, "click metronome"},
        {25, "talkback comms intercom"},
        {26, "amp amplifier"},
        {27, "flute"},
        {28, "tambourine jingles"},
        {29, "di direct box"},
        {30, "subwoofer sub low"},
        {31, "woman singer lead voice female"},
        {32, "man singer lead voice male"},
        {35, "rap mc hip hop voice"},
        {36, "headset microphone head worn"},
        {37, "floor tom drum"},
        {38, "overhead cymbal mic drum"},
        {39, "crash ride cymbals"},
        {40, "drums full kit"},
        {41, "cajon box drum"},
        {42, "djembe hand drum african"},
        {44, "double bass contrabass upright"},
        {46, "distortion overdrive lead guitar"},
        {47, "pedalboard effects stompbox"},
        {50, "piano keyboard keys grand"},
        {52, "organ hammond church"},
        {53, "clavinet funk keys"},
        {55, "melodica blow keys"},
        {56, "accordion squeezebox"},
        {57, "cello"},
        {58, "strings orchestra section"},
        {59, "trombone slide"},
        {60, "brass horns section"},
        {61, "clarinet"},
        {62, "oboe bassoon reed"},
        {63, "woodwind section winds"},
        {64, "fx return effect return"},
        {66, "arpeggio arp"},
        {68, "sampler samples"},
        {69, "aux input line in jack"},
        {71, "monitor wedge foldback studio monitor"},
        {73, "fx return effect return"},
        {75, "harp"},
        {76, "speaker announcer stand mic"},
        {77, "wireless microphone handheld radio"},
        {79, "woman singer lead voice female"},
        {80, "man singer lead voice male"},
        {81, "microphone mic singer lead"},
        {82, "backing vocal harmony mic"},
        {83, "group two singers duo"},
        {84, "rap mc hip hop voice"},
        {85, "choir chorus singers"},
        {87, "headset microphone head worn"},
        {88, "kick bass drum"},
        {89, "snare drum"},
        {90, "hihat hat cymbal"},
        {91, "rack tom drum"},
        {92, "floor tom drum"},
        {93, "overhead cymbal mic drum"},
        {94, "crash ride cymbals"},
        {96, "drum group bus"},
        {97, "cajon box drum"},
        {98, "djembe hand drum african"},
        {99, "tambourine jingles"},
        {102, "double bass contrabass upright"},
        {104, "direct box di"},
        {107, "rhythm guitar strum chords"},
        {109, "distortion overdrive lead guitar"},
        {110, "pedalboard effects stompbox"},
        {114, "piano keyboard keys grand"},
        {115, "electric piano rhodes wurlitzer"},
        {116, "organ hammond church"},
        {117, "synthesizer synth keyboard"},
        {118, "clavinet funk keys"},
        {122, "melodica blow keys"},
        {123, "accordion squeezebox"},
        {124, "violin fiddle"},
        {125, "cello"},
        {126, "strings orchestra section"},
        {128, "trumpet horn"},
        {129, "trombone slide"},
        {130, "sax saxophone"},
        {131, "brass horns section"},
        {133, "flute"},
        {134, "clarinet"},
        {135, "oboe bassoon reed"},
        {136, "woodwind section winds"},
        {137, "fx return effect return"},
        {138, "fx return effect return"},
        {140, "arpeggio arp"},
        {142, "sampler samples"},
        {143, "aux input line in jack"},
        {145, "talkback comms intercom"},
        {146, "monitor wedge foldback studio monitor"},
        {148, "conga drum latin"},
        {152, "bongos drums latin"},
        {154, "shaker egg rattle"},
        {155, "maracas rattle latin"},
        {156, "cowbell bell"},
        {157, "triangle chime"},
        {159, "claves sticks"},
        {160, "woodblock block clave"},
        {161, "timbales drums stand"},
        {162, "tabla indian drums"},
        {163, "clap hands applause"},
        {164, "lead saw synth solo"},
        {167, "pad ambient synth wash"},
        {168, "pluck synth stab"},
        {169, "sub bass low 808"},
        {170, "riser fx sweep build"},
        {173, "sequencer steps pattern"},
        {174, "delay quarter note echo"},
        {175, "delay eighth note"},
        {178, "ping pong stereo delay"},
        {179, "slapback short delay"},
        {180, "echo repeat"},
        {184, "plate reverb"},
        {185, "hall reverb big space"},
        {186, "room reverb small space"},
        {187, "pads drum machine mpc"},
        {188, "choir risers ensemble group"},
        {189, "bass amp cabinet"},
        {190, "guitar amp combo cabinet"},
        {191, "monitor wedge foldback stage"},
        {192, "stream broadcast live signal"},
        {193, "go live record on air"},
        {194, "alerts donation follower megaphone"},
        {195, "tts text to speech reader voice"},
        {196, "chat bubble messages generic"},
        {197, "voice chat call party"},
        {198, "guest interview visitor"},
        {199, "caller phone call handset"},
        {200, "camera webcam video"},
        {201, "music note song player"},
        {202, "playlist queue songs"},
        {203, "podcast show episode"},
        {204, "video film movie player"},
        {205, "browser web internet globe"},
        {206, "system sounds desktop speaker"},
        {207, "notifications bell ping"},
        {208, "radio fm tuner"},
        {209, "gamepad controller game pad"},
        {210, "keyboard mouse pc game"},
        {211, "crosshair fps shooter aim"},
        {212, "racing wheel driving steering sim"},
        {213, "arcade stick joystick fighting"},
        {214, "handheld console portable"},
        {215, "vr headset virtual reality"},
        {216, "game chat party lobby"},
        {217, "headset gaming headset"},
        {218, "earbuds earphones in ear"},
        {219, "monitor screen display"},
        {220, "phone smartphone mobile iphone"},
        {221, "tablet ipad"},
        {222, "laptop notebook computer"},
        {223, "usb audio interface soundcard"},
        {224, "mixer desk console faders"},
        {225, "bus group submix merge"},
        {226, "aux send branch"},
        {227, "return loop back"},
        {228, "sidechain link duck chain"},
        {229, "limiter ceiling brickwall"},
        {230, "gate noise gate threshold"},
        {231, "compressor dynamics comp"},
        {232, "reverb tail space"},
        {233, "delay time clock"},
        {234, "eq equalizer tone curve"},
    };
    return rows;
}

// Turns the rows into an array with one category index per icon, so that a lookup needs no search.
// Example: 75 stands in the ninth row, "Strings", so element 75 holds 8.
const std::array<int, lastIcon + 1>& categoryIndexes()
{
    // The lambda runs once, on the first call; C++ makes other threads that arrive meanwhile wait
    // until the table is finished.
    static const auto indexes = []
    {
        // One element more than lastIcon, so that an icon number is its own index and nothing has
        // to be shifted by one.
        std::array<int, lastIcon + 1> result;
        // The array starts uninitialised, so it needs a value everywhere. Using "Other" means that
        // an icon added to the drawings but forgotten in the rows still has a category.
        result.fill(otherCategory);
        // Number 0 stands for no icon and therefore has no category.
        result[0] = -1;
        const auto& rows = categoryRows();
        // Overwrites the default for each listed icon; what no row mentions keeps "Other".
        for (size_t c = 0; c < rows.size(); ++c)
            for (int id : rows[c].ids)
                result[(size_t) id] = (int) c;
        return result;
    }();
    return indexes;
}
} // namespace

// The names in row order, so a result of categoryOf can be used directly as an index here.
// Categories without icons are included, which is the difference from categories().
const juce::StringArray& categoryNames()
{
    static const auto names = []
    {
        juce::StringArray result;
        for (const auto& row : categoryRows())
            result.add(row.name);
        return result;
    }();
    return names;
}

// The range is tested before the array is touched, so any int may be passed, including negative
// numbers and numbers from damaged settings.
int categoryOf(int icon)
{
    return icon >= firstIcon && icon <= lastIcon ? categoryIndexes()[(size_t) icon] : -1;
}

// Takes any number. An icon without a row gives an empty string, as icon 2 does; unlike
// operator[], find does not add an entry, and the map is const in any case.
juce::String synonyms(int icon)
{
    const auto& rows = synonymRows();
    const auto it = rows.find(icon);
    return it == rows.end() ? juce::String() : juce::String(it->second);
}

// For icon 8 the result is its name followed by " speaker loudspeaker Devices". The category name
// keeps its capitals while the synonyms are lower case, so a comparison has to ignore case.
juce::String searchText(int icon)
{
    const int category = categoryOf(icon);
    // The blanks are added even when a part is empty, so icon 2 has two blanks between its name
    // and "Line icons". They keep a search word from matching across the end of one part and the
    // start of the next.
    return name(icon) + " " + synonyms(icon) + " " +
           (category >= 0 ? categoryNames()[category] : juce::String());
}

// The position in this list is not a category index. Empty categories are dropped, so those behind
// them move up: "Line icons" has index 19 in categoryNames but stands at 18 here while "Other" is
// empty.
const std::vector<Category>& categories()
{
    static const auto list = []
    {
        // Starts with one entry for each category, so that in the loop below the category index
        // can serve as the position; the empty ones are removed only afterwards.
        std::vector<Category> all((size_t) categoryNames().size());
        for (size_t c = 0; c < all.size(); ++c)
            all[c].name = categoryNames()[(int) c];
        // Goes by icon number and not by table row. This makes each list ascending however the
        // rows are written, and it also picks up icons that no row lists.
        for (int id = firstIcon; id <= lastIcon; ++id)
        {
            const int c = categoryOf(id);
            // An index outside the list is sent to "Other" instead of being used, so every icon
            // from firstIcon to lastIcon ends up in exactly one category.
            all[(size_t) (c >= 0 && c < (int) all.size() ? c : otherCategory)].ids.push_back(id);
        }
        std::vector<Category> used;
        // The entries can be moved out because the full list is discarded when the lambda returns.
        for (auto& category : all)
            if (!category.ids.empty())
                used.push_back(std::move(category));
        return used;
    }();
    return list;
}
} // namespace ChannelIcons
