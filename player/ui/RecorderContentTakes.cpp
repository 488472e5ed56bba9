// The take format: the REC key's menu with Retrospective Record and the formats, and the conversion of
// finished takes that the player model's work runs.
#include "player/ui/RecorderContent.h"

#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "player/TakeConversion.h"
#include "setup/FaderMidi.h"

namespace RecorderUi
{
namespace
{
// Ties the take format stored in the library to the REC key's menu, the status texts and the
// conversion. showRetroMenu gives every choice a fixed id, and retroMenuResult turns the id back
// into recFormat, rec24 and recKbps, using this table for the bit rates in both directions.
// startConversion later reads the same fields and hands finished takes to the model's work, and
// conversionDone brings the library and the table up to date.
constexpr int bitRates[] = {128, 192, 256, 320};
// Must stay above the menu's own ids, which go up to 19, because every result from here on is
// passed to FaderMidi.
constexpr int learnFirstId = 100;
} // namespace

juce::String Content::takeFormatText() const
{
    switch (library.recFormat)
    {
        case PlayerLib::takeAiff:
            return Lang::tr("AIFF 24-bit");
        case PlayerLib::takeM4a:
            return Lang::tr("M4A (AAC) ") + juce::String(library.recKbps) + Lang::tr(" kbps");
        case PlayerLib::takeMp3:
            return Lang::tr("MP3 ") + juce::String(library.recKbps) + Lang::tr(" kbps");
        default:
            // rec24 matters only for WAV; the AIFF text is fixed, and the compressed formats show
            // recKbps instead.
            return library.rec24 ? Lang::tr("WAV 24-bit") : Lang::tr("WAV 32-bit float");
    }
}

// Does nothing if the host offers no retrospective recording. Items are disabled while REC
// records, and the state read here goes along to the result, so the switch reverses what the menu
// showed.
void Content::showRetroMenu()
{
    if (!host.retroRecordOn)
        return;
    const bool on = host.retroRecordOn();
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Retrospective Record"));
    menu.addItem(1, Lang::tr("Retrospective Record (keep the last 5 minutes)"), !recording(), on);
    menu.addItem(2, Lang::tr("Save the Last 5 Minutes"), on && !recording() && (bool) host.saveRetro, false);
    if (recording())
        menu.addItem(3, Lang::tr("(not while REC records)"), false, false);
    menu.addSeparator();
    juce::PopupMenu formats;
    const int f = library.recFormat;
    formats.addItem(9, Lang::tr("WAV 32-bit float"), true, f == 0 && !library.rec24);
    formats.addItem(10, Lang::tr("WAV 24-bit"), true, f == 0 && library.rec24);
    formats.addItem(11, Lang::tr("AIFF 24-bit"), true, f == PlayerLib::takeAiff);
    // Ids 12 to 15 are the M4A rates and 16 to 19 the MP3 rates, in table order. A format without
    // an encoder stays visible but cannot be chosen.
    for (int i = 0; i < 4; ++i)
        formats.addItem(12 + i, Lang::tr("M4A (AAC) ") + juce::String(bitRates[i]) + Lang::tr(" kbps"),
                        model.work().encoders().aac != nullptr,
                        f == PlayerLib::takeM4a && library.recKbps == bitRates[i]);
    for (int i = 0; i < 4; ++i)
        formats.addItem(16 + i, Lang::tr("MP3 ") + juce::String(bitRates[i]) + Lang::tr(" kbps"),
                        model.work().encoders().mp3 != nullptr,
                        f == PlayerLib::takeMp3 && library.recKbps == bitRates[i]);
    menu.addSubMenu(Lang::tr("Save Takes As"), formats, !recording());
    menu.addSeparator();
    FaderMidi::addLearnItems(commands, menu, "app/mediaRec", learnFirstId);
    const auto options = juce::PopupMenu::Options()
                             .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                             .withTargetComponent(&recKey);
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<Content>(this), on](int result)
                       {
                           // The menu is asynchronous, so the window may be gone by the time it
                           // answers.
                           if (weak != nullptr)
                               weak->retroMenuResult(result, on);
                       });
}

void Content::retroMenuResult(int result, bool wasOn)
{
    if (result == 0)
        return;
    if (result == 1)
    {
        // Uses the state from when the menu was opened, so the item does what its tick promised
        // even if the state has changed since.
        if (host.setRetroRecord)
            host.setRetroRecord(!wasOn);
        setStatusText(
            wasOn ? Lang::tr("Retrospective Record is off.")
                  : Lang::tr("Retrospective Record is on: the last 5 minutes of the Master are kept."));
        updateRetroKey();
    }
    else if (result == 2)
    {
        if (host.saveRetro)
            host.saveRetro();
        updateRetroKey();
    }
    else if (result >= 3 && result <= 8)
        updateRetroKey();
    else if (result >= 9 && result <= 19)
    {
        if (result == 9 || result == 10)
        {
            library.recFormat = PlayerLib::takeWav;
            library.rec24 = result == 10;
        }
        else if (result == 11)
            library.recFormat = PlayerLib::takeAiff;
        else
        {
            library.recFormat = result < 16 ? PlayerLib::takeM4a : PlayerLib::takeMp3;
            // Both groups have four entries and 12 is a multiple of 4 below 16, so one formula
            // serves both: 14 gives index 2, M4A at 256, and 17 gives index 1, MP3 at 192.
            library.recKbps = bitRates[(result - 12) % 4];
        }
        saveLibrary();
        const auto text = Lang::tr("Takes are saved as ") + takeFormatText();
        // The choice stays set in memory even if saving fails; the error is then added to the
        // message.
        setStatusText(librarySaveError().isEmpty() ? text : text + ". " + librarySaveError());
    }
    else if (result >= learnFirstId)
        FaderMidi::handleLearnMenuResult(commands, "app/mediaRec", result, learnFirstId, {});
}

void Content::updateRetroKey()
{
    const bool on = host.retroRecordOn && host.retroRecordOn();
    // A missing property reads as false, so without the contains test a first call with the
    // feature off would return here and the key would never get its description.
    if ((bool) recKey.getProperties()["retro"] == on && recKey.getProperties().contains("retro"))
        return;
    recKey.getProperties().set("retro", on);
    recKey.repaint();
    recKey.setDescription(
        on ? Lang::tr("Retrospective Record is on: the last 5 minutes are kept. Open the menu of this key to "
                      "switch it off or to save them.")
           : Lang::tr("Retrospective Record is off. Open the menu of this key to switch it on."));
}

// WAV takes need no conversion. AIFF goes ahead without an encoder, while M4A and MP3 need theirs;
// if it is missing, the take is left as it is and the user is told.
void Content::startConversion(const std::vector<juce::File>& files)
{
    const int format = library.recFormat;
    if (format == PlayerLib::takeWav || files.empty())
        return;
    const auto& encoders = model.work().encoders();
    const auto encoder = format == PlayerLib::takeM4a   ? encoders.aac
                         : format == PlayerLib::takeMp3 ? encoders.mp3
                                                        : nullptr;
    if (format != PlayerLib::takeAiff && encoder == nullptr)
    {
        setStatusText(Lang::tr("This format cannot be made on this computer: the take stays WAV."));
        return;
    }
    setStatusText(Lang::tr("Saving the take as ") + takeFormatText());
    model.work().convertTakes(files, format, library.recKbps);
}

// Successfully converted files are shown even if others failed, but a single failure is enough for
// the status to report that the take could not be converted.
void Content::conversionDone(const std::vector<juce::File>& converted, bool allConverted)
{
    librarySaved();
    rebuildSidebar();
    refreshSongs({});
    for (const auto& file : converted)
        showRecording(file);
    setStatusText(allConverted ? Lang::tr("Take saved as ") + takeFormatText()
                               : Lang::tr("The take could not be converted: it stays WAV."));
}
} // namespace RecorderUi
