#include "strip/InsertChooser.h"

#include <algorithm>

#include "app/Lang.h"
#include "effects/dynamics-eq/EffectRegistry.h"
#include "plugins/PluginHost.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"

const std::vector<InsertChooser::Entry>& InsertChooser::builtInEntries()
{
    static const std::vector<Entry> entries{
        {3, "EQ"},
        {33, "EQ 32"},
        {2, "Gate"},
        {16, "Expander"},
        {10, "Compander"},
        {4, "Compressor"},
        {44, "Dezedu Rer-o"},
        {28, "Multiband Compressor"},
        {29, "Ducking"},
        {30, "Voice Denoise"},
        {11, "De-esser"},
        {9, "Limiter"},
        {49, "Utility"},
        {60, "Sample Delay"},
        {72, "Console EQ"},
        {73, "Plate Reverb"},
        {121, "Studio Preamp"},
        {74, "Bass Contour"},
        {81, "Digital Hall"},
        {79, "Sibilance Control"},
        {66, "Auto Wah"},
        {67, "Bitcrusher"},
        {106, "Halo"},
        {80, "Dimension Chorus"},
        {68, "Sub Booster"},
        {69, "Megaphone"},
        {51, "Hum Remover"},
        {52, "Loudness Target"},
        {54, "Feedback Killer"},
        {55, "Voice Changer"},
        {56, "Pitch Corrector"},
        {57, "Passive EQ"},
        {7, "Chorus"},
        {21, "Phaser"},
        {22, "Flanger"},
        {23, "Distortion"},
        {24, "Saturator"},
        {25, "Analog Warmer"},
        {17, "Harmonizer"},
        {32, "Transposer"},
        {6, "Delay"},
        {18, "Auto Pan"},
        {26, "Tremolo"},
        {20, "Env Shaper"},
        {5, "Reverb"},
        {38, "Gate Reverb"},
        {39, "Non-Lin Reverb"},
        {40, "Vocal Reverb"},
        {12, "Tempo Detector"},
        {13, "Meter"},
        {43, "VU Meter"},
        {45, "Vinyl Noise"},
        {46, "Tape Stop"},
        {14, "Spectrum"},
        {31, "Output Router"},
        {27, "Test Tone"},
        {114, "Multi Drive"},
        {115, "Meter Suite"},
        {116, "DJ FX"},
    };
    return entries;
}

juce::String InsertChooser::menuGroup(const juce::String& displayedName)
{
    if (const auto* type = EffectRegistry::findNamed(displayedName))
    {
        if (type->menuGroup != nullptr)
            return type->menuGroup;
        if (type->category != nullptr)
            return type->category;
    }
    return "Utility";
}

juce::StringArray InsertChooser::menuSections()
{
    std::vector<juce::String> sections{"Dynamics", "Cleanup", "Equaliser", "Time and space", "Modulation",
                                       "Pitch",    "Colour",  "Imaging",   "Metering",       "Utility"};
    std::stable_sort(sections.begin(), sections.end(),
                     [](const juce::String& a, const juce::String& b)
                     { return Lang::tr(a).compareIgnoreCase(Lang::tr(b)) < 0; });
    juce::StringArray result;
    for (const auto& s : sections)
        result.add(s);
    return result;
}

void ChannelStrip::fillInsertChooser(InsertSlotBox& picker, int slot, int selectedId)
{
    // An instrument's first slot holds the instrument itself.
    const bool instrumentSlot = getType() == ChannelType::instrument && slot == 0;
    auto& menu = *picker.getRootMenu();
    // The chooser's ids and lists under the names the menu is built with.
    constexpr int emptyId = InsertChooser::emptyId, searchDefaultId = InsertChooser::searchDefaultId;
    constexpr int channelStripId = InsertChooser::channelStripId, fxChainId = InsertChooser::fxChainId;
    const auto builtInEntries = &InsertChooser::builtInEntries;
    const auto menuGroup = &InsertChooser::menuGroup;
    const auto menuSections = &InsertChooser::menuSections;
    menu.addItem(emptyId, Lang::tr("- Empty -"), true, false);
    auto& host = PluginHost::instance();
    if (instrumentSlot)
    {
        host.addInsertMenuItems(menu, true, nullptr, selectedId);
        return;
    }

    juce::PopupMenu builtIn;
    builtIn.addItem(searchDefaultId, Lang::tr("Search Default"));
    builtIn.addSeparator();
    builtIn.addItem(channelStripId, Lang::tr("Channel Strip"), true, selectedId == channelStripId);
    builtIn.addItem(fxChainId, Lang::tr("FX Chain"), true, selectedId == fxChainId);
    builtIn.addSeparator();

    std::vector<PluginHost::CatalogueRow> catalogue{
        {channelStripId, Lang::tr("Channel Strip"), {}, "Multi Effects", true},
        {fxChainId, Lang::tr("FX Chain"), {}, "Multi Effects", true}};
    for (const auto& e : builtInEntries())
        catalogue.push_back({e.typeId, Lang::tr(e.name), {}, menuGroup(e.name), true});
    host.setBuiltInCatalogue(catalogue);

    if (!host.groupBuiltIn())
    {
        for (const auto& e : builtInEntries())
            builtIn.addItem(e.typeId, Lang::tr(e.name), true, e.typeId == selectedId);
    }
    else
    {
        for (const auto& section : menuSections())
        {
            juce::PopupMenu sub;
            bool holdsSelected = false;
            for (const auto& e : builtInEntries())
                if (menuGroup(e.name) == section)
                {
                    sub.addItem(e.typeId, Lang::tr(e.name), true, e.typeId == selectedId);
                    holdsSelected = holdsSelected || e.typeId == selectedId;
                }
            if (sub.getNumItems() > 0)
                builtIn.addSubMenu(Lang::tr(section), sub, true, nullptr, holdsSelected);
        }
    }
    host.addInsertMenuItems(menu, false, &builtIn, selectedId);
}
