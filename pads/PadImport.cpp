/*
 * Carries a folder import from dropped paths to filled pads. foldersIn picks the folders,
 * collectFiles lists their samples, planSlots pairs pads with indices into that list, and
 * placements turns the pairs into pads with files. A slot's file number is a position in the list,
 * so planning and placing must use the same list in the same order. summaryText puts a plan into
 * words, and applyImport reads and places in one call.
 */
#include "pads/PadImport.h"

#include "pads/SamplePads.h"

#include <algorithm>
#include <filesystem>
#include <set>

juce::Array<juce::File> PadImport::foldersIn(const juce::StringArray& paths)
{
    juce::Array<juce::File> folders;
    // juce::File expects an absolute path, so that is tested before one is made from the text.
    for (const auto& path : paths)
        if (juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            folders.add(juce::File(path));
    return folders;
}

juce::Array<juce::File> PadImport::collectFiles(const juce::Array<juce::File>& folders, bool withSubfolders,
                                                const std::function<bool(const juce::File&)>& accept,
                                                const std::function<bool()>& keepGoing)
{
    // Folder links are not walked (a link back up the tree would repeat it endlessly, like the media
    // library's scan); a file reached under two names is one file, listed under its own name when the
    // walk meets that, else under its first link.
    struct Entry
    {
        juce::String relative;
        juce::File file;
        juce::String real;
        bool link = false;
    };
    std::vector<Entry> entries;
    std::set<juce::String> realFiles;
    // The walk over all folders finishes before any duplicate is dropped, because a link in the
    // first folder may point to a file that turns up in the last.
    for (const auto& folder : folders)
    {
        if (!folder.isDirectory())
            continue;
        std::vector<Entry> inFolder;
        for (const auto& entry : juce::RangedDirectoryIterator(
                 folder, withSubfolders, "*", juce::File::findFiles, juce::File::FollowSymlinks::no))
        {
            // Asked at every entry, before the filters, so a long run of files that are not
            // samples can be stopped too. A stop also discards what earlier folders gave.
            if (keepGoing != nullptr && !keepGoing())
                return {};
            const auto& file = entry.getFile();
            const auto relative = file.getRelativePathFrom(folder);
            // The path is taken relative to the folder, so "kit/.cache/a.wav" is skipped for its
            // hidden subfolder, while a chosen folder that is itself hidden is still listed.
            if (entry.isHidden() || relative.startsWithChar('.') || relative.contains("/.") ||
                relative.contains("\\."))
                continue;
            if (accept != nullptr && !accept(file))
                continue;
            std::error_code error;
            // The overload with an error code does not throw for a path that cannot be resolved;
            // the file then goes by its full path.
            const auto real = std::filesystem::canonical(file.getFullPathName().toStdString(), error);
            const bool link = file.isSymbolicLink();
            inFolder.push_back(
                {relative, file, error ? file.getFullPathName() : juce::String(real.string()), link});
            if (!link)
                realFiles.insert(inFolder.back().real);
        }
        // Sorted within each folder, so the folders keep the order they were given in. The natural
        // order ignores case and puts "2.wav" before "10.wav".
        std::stable_sort(inFolder.begin(), inFolder.end(),
                         [](const Entry& a, const Entry& b)
                         { return a.relative.compareNatural(b.relative, false) < 0; });
        entries.insert(entries.end(), inFolder.begin(), inFolder.end());
    }
    juce::Array<juce::File> result;
    std::set<juce::String> listed;
    // A link is dropped when its target was itself collected. Of two links to a file outside the
    // folders the first stays, and a file met twice through overlapping folders fails the second
    // insert.
    for (const auto& entry : entries)
        if (!(entry.link && realFiles.count(entry.real) > 0) && listed.insert(entry.real).second)
            result.add(entry.file);
    return result;
}

std::vector<PadImport::Slot> PadImport::planSlots(int fileCount, int firstPad, bool replace,
                                                  bool continueIntoNextBanks,
                                                  const std::function<bool(int)>& occupied)
{
    std::vector<Slot> slots;
    if (firstPad < 0 || firstPad >= SamplePads::numPads)
        return slots;
    // Without going on, the last pad is the end of the first pad's bank of 16: pad 20 gives 20 /
    // 16 * 16 + 15 = 31.
    const int last = continueIntoNextBanks ? SamplePads::numPads - 1 : firstPad / 16 * 16 + 15;
    // The file index is the number of slots so far, so an occupied pad uses up no file: from pad 0
    // with pad 1 taken, three files go to pads 0, 2 and 3.
    for (int pad = firstPad; pad <= last && (int) slots.size() < fileCount; ++pad)
        if (replace || occupied == nullptr || !occupied(pad))
            slots.push_back({pad, (int) slots.size()});
    return slots;
}

juce::String PadImport::summaryText(const std::vector<Slot>& slots, int fileCount,
                                    const std::function<juce::String(const juce::String&)>& translate)
{
    // Without a translator the texts are used as written here.
    const auto tr = [&](const char* text)
    { return translate != nullptr ? translate(text) : juce::String(text); };
    juce::StringArray parts;
    for (int bank = 0; bank < 4; ++bank)
    {
        const auto letter = juce::String::charToString((juce::juce_wchar)('A' + bank));
        int count = 0, only = 0;
        // The last pad seen is remembered for its label, which is used only when the bank has
        // exactly one.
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
    // Twenty files from pad 20 within one bank fill pads 20 to 31, which reads "12 of 20 files
    // fit: Bank B 12 pads." and then reports 8 left out.
    auto text = juce::String((int) slots.size()) + tr(" of ") + juce::String(fileCount) + tr(" files fit");
    text += parts.isEmpty() ? juce::String(".") : ": " + parts.joinIntoString(", ") + ".";
    if ((int) slots.size() < fileCount)
        text +=
            "\n" + juce::String(fileCount - (int) slots.size()) + tr(" file(s) do not fit and are left out.");
    return text;
}

std::vector<std::pair<int, juce::File>> PadImport::placements(const juce::Array<juce::File>& files,
                                                              const std::vector<Slot>& slots)
{
    std::vector<std::pair<int, juce::File>> list;
    // A slot whose index lies outside the list is skipped, since juce::Array would answer it with
    // an empty file.
    for (const auto& slot : slots)
        if (slot.file >= 0 && slot.file < files.size())
            list.emplace_back(slot.pad, files[slot.file]);
    return list;
}

int PadImport::applyImport(SamplePads& model, const juce::Array<juce::File>& files,
                           const std::vector<Slot>& slots)
{
    // Reads and places on the calling thread with no step function, so the caller waits until all
    // files are decoded. The result is the count applySamples gives.
    return model.applySamples(model.readSamples(placements(files, slots), nullptr));
}
