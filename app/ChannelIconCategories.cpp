#include "app/ChannelIconCategories.h"

#include <array>
#include <map>

#include "app/ChannelIcons.h"

namespace ChannelIcons
{
namespace
{
constexpr int otherCategory = 18;

struct CategoryRows
{
    const char* name;
    std::vector<int> ids;
};

const std::vector<CategoryRows>& categoryRows()
{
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

const std::map<int, const char*>& synonymRows()
{
    static const std::map<int, const char*> rows{
        {1, "vocal voice singer"},
        {3, "bass guitar low"},
        {4, "keyboard piano keys"},
        {5, "kick bass drum"},
        {6, "snare drum"},
        {9, "headphones cans monitor"},
        {11, "group bus"},
        {12, "fx effect"},
        {24, "click metronome"},
        {25, "talkback talk intercom"},
        {29, "di box direct input"},
        {30, "subwoofer sub low"},
        {31, "woman singer lead voice female"},
        {32, "man singer lead voice male"},
        {33, "backing vocal harmony"},
        {36, "headset microphone head worn"},
        {40, "drum kit drums"},
        {76, "speaker announcer stand mic"},
        {77, "wireless microphone radio mic"},
        {81, "microphone mic singer lead"},
        {82, "microphone mic backing harmony"},
        {85, "choir chorus singers"},
        {88, "kick bass drum"},
        {89, "snare drum"},
        {90, "hihat hat cymbal"},
        {96, "drum group bus"},
        {101, "bass electric"},
        {114, "piano grand keys"},
        {115, "electric piano rhodes wurlitzer"},
        {116, "organ hammond"},
        {128, "trumpet horn"},
        {130, "saxophone sax"},
        {145, "talkback talk intercom"},
        {146, "monitor wedge"},
        {169, "sub bass low 808"},
        {174, "delay quarter note echo"},
        {178, "ping pong delay stereo"},
        {184, "plate reverb"},
        {185, "hall reverb"},
        {186, "room reverb"},
        {192, "stream broadcast live signal"},
        {193, "go live broadcast on air"},
        {195, "tts text to speech reader voice"},
        {196, "chat messages"},
        {197, "voice chat call party"},
        {199, "caller phone call"},
        {200, "camera webcam"},
        {201, "music song"},
        {203, "podcast talk"},
        {205, "browser web"},
        {209, "gamepad controller game pad"},
        {216, "game chat voice"},
        {217, "headset headphones microphone"},
        {220, "phone smartphone mobile iphone"},
        {223, "usb interface sound card"},
        {224, "mixer desk console"},
        {225, "bus group submix merge"},
        {229, "limiter dynamics"},
        {230, "gate noise gate"},
        {231, "compressor dynamics"},
        {232, "reverb space"},
        {233, "delay echo"},
        {234, "eq equalizer tone curve"},
    };
    return rows;
}

const std::array<int, lastIcon + 1>& categoryIndexes()
{
    static const auto indexes = []
    {
        std::array<int, lastIcon + 1> result;
        result.fill(otherCategory);
        result[0] = -1;
        const auto& rows = categoryRows();
        for (size_t c = 0; c < rows.size(); ++c)
            for (int id : rows[c].ids)
                result[(size_t) id] = (int) c;
        return result;
    }();
    return indexes;
}
} // namespace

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

int categoryOf(int icon)
{
    return icon >= firstIcon && icon <= lastIcon ? categoryIndexes()[(size_t) icon] : -1;
}

juce::String synonyms(int icon)
{
    const auto& rows = synonymRows();
    const auto it = rows.find(icon);
    return it == rows.end() ? juce::String() : juce::String(it->second);
}

juce::String searchText(int icon)
{
    const int category = categoryOf(icon);
    return name(icon) + " " + synonyms(icon) + " " +
           (category >= 0 ? categoryNames()[category] : juce::String());
}

const std::vector<Category>& categories()
{
    static const auto list = []
    {
        std::vector<Category> all((size_t) categoryNames().size());
        for (size_t c = 0; c < all.size(); ++c)
            all[c].name = categoryNames()[(int) c];
        for (int id = firstIcon; id <= lastIcon; ++id)
        {
            const int c = categoryOf(id);
            all[(size_t) (c >= 0 && c < (int) all.size() ? c : otherCategory)].ids.push_back(id);
        }
        std::vector<Category> used;
        for (auto& category : all)
            if (!category.ids.empty())
                used.push_back(std::move(category));
        return used;
    }();
    return list;
}
} // namespace ChannelIcons
