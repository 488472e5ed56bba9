#include "strip/IconCatalogue.h"

#include <array>
#include <utility>

namespace IconCatalogue
{
namespace
{
constexpr int numIcons = 235, numCategories = 20, otherCategory = 18;

constexpr const char* categoryNames[numCategories] = {"Vocal - solo",   "Vocal - group and choir",
                                                      "Drums",          "Percussion",
                                                      "Bass",           "Guitar",
                                                      "Keys",           "Synth",
                                                      "Strings",        "Brass",
                                                      "Woodwind",       "Delay and reverb FX",
                                                      "FX and utility", "Streaming",
                                                      "Media",          "Gaming",
                                                      "Devices",        "Mix tools",
                                                      "Other",          "Line icons"};

struct Span
{
    int first, last, category;
};

// Inclusive icon-number spans of each category.
constexpr Span spans[] = {
    {76, 77, 0},    {79, 82, 0},    {84, 84, 0},    {87, 87, 0},    {83, 83, 1},    {85, 86, 1},
    {188, 188, 1},  {88, 96, 2},    {97, 100, 3},   {148, 163, 3},  {101, 102, 4},  {104, 104, 4},
    {189, 189, 4},  {105, 113, 5},  {190, 190, 5},  {114, 116, 6},  {118, 118, 6},  {120, 123, 6},
    {103, 103, 7},  {117, 117, 7},  {139, 140, 7},  {164, 173, 7},  {75, 75, 8},    {124, 127, 8},
    {119, 119, 9},  {128, 132, 9},  {133, 136, 10}, {174, 186, 11}, {137, 138, 12}, {141, 147, 12},
    {187, 187, 12}, {191, 191, 12}, {192, 200, 13}, {201, 208, 14}, {209, 216, 15}, {8, 9, 16},
    {217, 224, 16}, {225, 234, 17}, {1, 7, 19},     {10, 74, 19},   {78, 78, 19}};

const std::array<int, numIcons>& categoryTable()
{
    static const auto table = []
    {
        std::array<int, numIcons> t;
        t.fill(-1);
        for (const auto& s : spans)
            for (int i = s.first; i <= s.last; ++i)
                t[(size_t) i] = s.category;
        return t;
    }();
    return table;
}

constexpr std::pair<int, const char*> words[] = {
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
} // namespace

int categoryOf(int icon) noexcept
{
    return icon >= 0 && icon < numIcons ? categoryTable()[(size_t) icon] : -1;
}

juce::String searchWords(int icon)
{
    for (const auto& [number, text] : words)
        if (number == icon)
            return text;
    return {};
}

juce::String categoryName(int index)
{
    return index >= 0 && index < numCategories ? juce::String(categoryNames[index]) : juce::String();
}

const std::vector<Category>& iconCategories()
{
    // A function-local static: built once, also when two threads ask first at the same time.
    static const std::vector<Category> list = []
    {
        std::vector<Category> all;
        for (int c = 0; c < numCategories; ++c)
            all.push_back({categoryNames[c], {}});
        for (int i = 1; i < numIcons; ++i)
        {
            int c = categoryOf(i);
            if (c < 0 || c >= numCategories)
                c = otherCategory;
            all[(size_t) c].icons.push_back(i);
        }
        std::vector<Category> kept;
        for (auto& c : all)
            if (!c.icons.empty())
                kept.push_back(std::move(c));
        return kept;
    }();
    return list;
}
} // namespace IconCatalogue
