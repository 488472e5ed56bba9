#include "app/LangTables.h"

// The dictionary's English keys are the program's own texts and fragments, byte for byte: callers join
// fragments, so leading and trailing blanks, line feeds and punctuation belong to the key.

namespace
{
using Lang::Pair;

constexpr Pair fixed[] = {
    { "Language", "Bahasa (Language)" },
    { "Language changed", "Bahasa berubah" },
    { "Menus, dialogs and tooltips use the new language now. Close Tessaro and open it again to change the rest of the windows", "Menu, dialog, dan tooltip sudah memakai bahasa baru. Tutup Tessaro lalu buka lagi untuk mengubah jendela lainnya" },
    { "OK", "OK" },
};

// Effect names, meter and panel captions, units and upper-case control captions.
constexpr const char* kept[] = {
    "Analog Warmer", "Auto Pan", "Balance", "Band", "BPM", "Bypass", "Chorus", "Compander", "Compressor",
    "Correlation", "De-esser", "Delay", "Distortion", "Dynamic EQ", "Env Shaper", "Expander",
    "Feedback Killer", "FET Comp", "FET COMP", "Flanger", "FX Chain", "Gate", "Gate Reverb", "Harmonizer",
    "Hum Remover", "Limiter", "Loudness", "Loudness Target", "Master", "MASTER", "Meter", "METER",
    "Meter Strip", "Mixer", "Mono", "MONO", "Multiband Compressor", "Mute", "Non-Lin Reverb", "Opto Comp",
    "OPTO COMP", "Passive EQ", "PASSIVE EQ", "Phaser", "Pitch Corrector", "Reverb", "Sample Delay",
    "Saturator", "Solo", "Spectrum", "Stereo", "STEREO", "Stereo Image", "Stereo Pan", "Binaural",
    "Studio Vocal Reverb", "Tape Machine", "TAPE MACHINE", "Tape Stop", "Test Tone", "Transposer",
    "Tremolo", "Tube Comp", "TUBE COMP", "Utility", "Vinyl Noise", "VINYL", "Voice Changer",
    "Voice Denoise", "VU Meter", "VU meter", "Gain reduction", "GAIN REDUCTION", "LUFS", "LUFS short-term",
    "TESSARO", "Channel Strip", "CHANNEL STRIP", "Sample Pads", "SAMPLE PADS", "MIDI", "MTC", "Rec", "REC",
    "RTA", "PEAK", "Peak", "LEFT", "RIGHT", "LEVEL", "RATIO", "SOLO", "OUT", "Out", "STOP", "START", "HOLD",
    "LOOP", "Loop", "LIMIT", "LINK", "NOTE", "Note", "COUNT", "CLEAR", "AUTO", "USER", "MANUAL", "SOURCE",
    "SIDECHAIN", "DETECTOR", "CORRELATION", "CONFIDENCE", "PREVIEW", "RESET", "OUTPUT", "OUTPUTS", "OUTS",
    "INPUTS", "PLAY", "VSTi", "kHz", "Hz", "dB", "dBFS", "-inf", "inf", "fps", "smp", "ms", "cents",
    "AIFF (24 bit)", "WAV (24 bit)", "EQ IN", "TAPE IN", "Choke", "Curve", "Custom", "Details", "Fade",
    "Flat", "Length", "Shape", "Scale", "Snap", "Speed", "Steps", "Volume", "Voice",
};

// The framework's alert buttons, colour selector and plug-in list.
constexpr Pair framework[] = {
    { "OK", "OK" },
    { "Cancel", "Batal" },
    { "Yes", "Ya" },
    { "No", "Tidak" },
    { "Open", "Buka" },
    { "Save", "Simpan" },
    { "Close", "Tutup" },
    { "Cut", "Potong" },
    { "Copy", "Salin" },
    { "Paste", "Tempel" },
    { "Delete", "Hapus" },
    { "Select All", "Pilih Semua" },
    { "Undo", "Batalkan" },
    { "Redo", "Ulangi" },
    { "hue", "rona" },
    { "saturation", "saturasi" },
    { "brightness", "kecerahan" },
    { "red", "merah" },
    { "green", "hijau" },
    { "blue", "biru" },
    { "alpha", "alfa" },
    { "Name", "Nama" },
    { "Format", "Format" },
    { "Category", "Kategori" },
    { "Manufacturer", "Pembuat" },
    { "Description", "Deskripsi" },
    { "Options...", "Opsi..." },
    { "Clear list", "Kosongkan daftar" },
    { "Remove selected plug-in from list", "Hapus plug-in terpilih dari daftar" },
    { "Show folder containing selected plug-in", "Tampilkan folder plug-in terpilih" },
    { "Remove any plug-ins whose files no longer exist", "Hapus plug-in yang filenya sudah tidak ada" },
    { "Sort alphabetically", "Urutkan menurut abjad" },
    { "Sort by category", "Urutkan menurut kategori" },
    { "Sort by manufacturer", "Urutkan menurut pembuat" },
    { "Sort by file format", "Urutkan menurut format file" },
    { "Sort by file system location", "Urutkan menurut lokasi file" },
    { "Scan for new or updated VST3 plug-ins...", "Pindai plug-in VST3 baru atau yang diperbarui..." },
    { "Scan for new or updated AudioUnit plug-ins...", "Pindai plug-in AudioUnit baru atau yang diperbarui..." },
    { "Plugins", "Plug-In" },
    { "Scanning for plug-ins...", "Memindai plug-in..." },
};

constexpr Pair table1[] = {
    { "Done", "Selesai" },
};

constexpr Pair table2[] = {
    { "Done", "Selesai" },
};

constexpr Pair table3[] = {
    { "Done", "Selesai" },
};

constexpr Pair table4[] = {
    { "Done", "Selesai" },
};

constexpr Pair table5[] = {
    { "Done", "Selesai" },
};

constexpr Pair table6[] = {
    { "Done", "Selesai" },
};

constexpr Pair table7[] = {
    { "Done", "Selesai" },
};

constexpr Pair table8[] = {
    { "Done", "Selesai" },
};

} // namespace

std::span<const std::span<const Lang::Pair>> LangTables::beforeKeptTerms()
{
    static constexpr std::span<const Pair> tables[] = { table1, table2, table3 };
    return tables;
}

std::span<const std::span<const Lang::Pair>> LangTables::afterKeptTerms()
{
    static constexpr std::span<const Pair> tables[] = { table4, table5, table6, table7, table8 };
    return tables;
}

std::span<const Lang::Pair> LangTables::fixedPairs()
{
    return fixed;
}

std::span<const char* const> LangTables::keptTerms()
{
    return kept;
}

std::span<const Lang::Pair> LangTables::frameworkPairs()
{
    return framework;
}
