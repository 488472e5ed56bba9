#include "pads/PadImport.h"

#include "pads/SamplePads.h"

#include <algorithm>

juce::Array<juce::File> PadImport::foldersIn(const juce::StringArray& paths)
{
    juce::Array<juce::File> folders;
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            folders.add(juce::File(path));
    return folders;
}

juce::Array<juce::File> PadImport::collectFiles(const juce::Array<juce::File>& folders, bool withSubfolders,
                                                const std::function<bool(const juce::File&)>& accept)
{
    juce::Array<juce::File> result;
    for (const auto& folder : folders)
    {
        if (!folder.isDirectory())
            continue;
        struct Entry
        {
            juce::String relative;
            juce::File file;
        };
        std::vector<Entry> entries;
        for (const auto& entry :
             juce::RangedDirectoryIterator(folder, withSubfolders, "*", juce::File::findFiles))
        {
            const auto& file = entry.getFile();
            const auto relative = file.getRelativePathFrom(folder);
            if (entry.isHidden() || relative.startsWithChar('.') || relative.contains("/.") ||
                relative.contains("\\."))
                continue;
            if (accept == nullptr || accept(file))
                entries.push_back({relative, file});
        }
        std::stable_sort(entries.begin(), entries.end(),
                         [](const Entry& a, const Entry& b)
                         { return a.relative.compareNatural(b.relative, false) < 0; });
        for (const auto& entry : entries)
            result.addIfNotAlreadyThere(entry.file);
    }
    return result;
}

std::vector<PadImport::Slot> PadImport::planSlots(int fileCount, int firstPad, bool replace,
                                                  bool continueIntoNextBanks,
                                                  const std::function<bool(int)>& occupied)
{
    std::vector<Slot> slots;
    if (firstPad < 0 || firstPad >= SamplePads::numPads)
        return slots;
    const int last = continueIntoNextBanks ? SamplePads::numPads - 1 : firstPad / 16 * 16 + 15;
    for (int pad = firstPad; pad <= last && (int) slots.size() < fileCount; ++pad)
        if (replace || occupied == nullptr || !occupied(pad))
            slots.push_back({pad, (int) slots.size()});
    return slots;
}

juce::String PadImport::summaryText(const std::vector<Slot>& slots, int fileCount,
                                    const std::function<juce::String(const juce::String&)>& translate)
{
    const auto tr = [&](const char* text)
    { return translate != nullptr ? translate(text) : juce::String(text); };
    juce::StringArray parts;
    for (int bank = 0; bank < 4; ++bank)
    {
        const auto letter = juce::String::charToString((juce::juce_wchar)('A' + bank));
        int count = 0, only = 0;
        for (const auto& slot : slots)
            if (slot.pad / 16 == bank)
            {
                ++count;
                only = slot.pad;
            }
        if (count == 1)
            parts.add(tr("Bank ") + letter + tr(" 1 pad (") + SamplePads::padLabel(only) + ")");
        else if (count > 1)
            parts.add(tr("Bank ") + letter + " " + juce::String(count) + tr(" pads"));
    }
    auto text = juce::String((int) slots.size()) + tr(" of ") + juce::String(fileCount) + tr(" files fit");
    text += parts.isEmpty() ? juce::String(".") : ": " + parts.joinIntoString(", ") + ".";
    if ((int) slots.size() < fileCount)
        text +=
            "\n" + juce::String(fileCount - (int) slots.size()) + tr(" file(s) do not fit and are left out.");
    return text;
}

int PadImport::applyImport(SamplePads& model, const juce::Array<juce::File>& files,
                           const std::vector<Slot>& slots)
{
    int loaded = 0;
    for (const auto& slot : slots)
        if (slot.file >= 0 && slot.file < files.size() && model.loadSample(slot.pad, files[slot.file]))
            ++loaded;
    return loaded;
}
