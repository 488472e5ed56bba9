#include "app/LangTables.h"

// The dictionary's English keys are the program's own texts and fragments, byte for byte: callers join
// fragments, so leading and trailing blanks, line feeds and punctuation belong to the key.

namespace
{
using Lang::Pair;

constexpr Pair fixed[] = {
    { "Language", "Bahasa (Language)" },
    { "Language changed", "Bahasa berubah" },
    {
        "Menus, dialogs and tooltips use the new language now. Close Tessaro and open it again to change "
        "the rest of the windows",
        "Menu, dialog, dan tooltip sudah memakai bahasa baru. Tutup Tessaro lalu buka lagi untuk mengubah "
        "jendela lainnya",
    },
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
    { "Scan for new or updated AudioUnit plug-ins...",
      "Pindai plug-in AudioUnit baru atau yang diperbarui..." },
    { "Plugins", "Plug-In" },
    { "Scanning for plug-ins...", "Memindai plug-in..." },
};

// Common words, dialogs, update, themes and capture texts.
constexpr Pair table1[] = {
    { "Key Source", "Sumber Kunci" },
    { "Plug-In Presets", "Preset Plug-In" },
    { "Insert latency: ", "Latensi insert: " },
    { "PDC delay added: ", "Delay PDC ditambahkan: " },
    { "None", "Tidak ada" },
    { "Aux ", "Aux " },
    { "Application audio", "Audio aplikasi" },
    { "Audio hardware", "Perangkat keras audio" },
    { "The devices could not be combined.", "Perangkat tidak dapat digabungkan." },
    { "Name", "Nama" },
    { "Gain", "Gain" },
    { "Mute applications while Tessaro captures them", "Bisukan aplikasi selama Tessaro menangkap suaranya" },
    { "No free Sum bus left", "Tidak ada bus Sum yang tersisa" },
    { "Unsaved Changes", "Perubahan Belum Disimpan" },
    { "Input ascending", "Input berurutan naik" },
    { "Output ascending", "Output berurutan naik" },
    { "Recording", "Rekaman" },
    { "Chat", "Obrolan" },
    { "Sample Pad", "Sample Pad" },
    { "Music", "Musik" },
    { "Vocal", "Vokal" },
    { ", channel", ", kanal" },
    { "Fader size ", "Ukuran fader " },
    { "Same as current  (", "Sama dengan sekarang  (" },
    { "\nInsert latency", "\nLatensi insert" },
    { " on", " nyala" },
    { " off", " mati" },
    { "On", "Nyala" },
    { "Off", "Mati" },
    { "Save", "Simpan" },
    { "Don't Save", "Jangan Simpan" },
    { "Cancel", "Batal" },
    { "Yes", "Ya" },
    { "No", "Tidak" },
    { "Open", "Buka" },
    { "Close", "Tutup" },
    { "Cut", "Potong" },
    { "Copy", "Salin" },
    { "Paste", "Tempel" },
    { "Delete", "Hapus" },
    { "Select All", "Pilih Semua" },
    { "Undo", "Batalkan" },
    { "Redo", "Ulangi" },
    { "Apply", "Terapkan" },
    { "Reset", "Atur Ulang" },
    { "Remove", "Hapus" },
    { "Rename", "Ganti Nama" },
    { "Rename...", "Ganti Nama..." },
    { "Add", "Tambah" },
    { "Edit", "Edit" },
    { "Done", "Selesai" },
    { "Back", "Kembali" },
    { "Next", "Berikutnya" },
    { "Previous", "Sebelumnya" },
    { "Finish", "Selesai" },
    { "Help", "Bantuan" },
    { "Settings", "Pengaturan" },
    { "Options", "Opsi" },
    { "Error", "Kesalahan" },
    { "Warning", "Peringatan" },
    { "Replace", "Ganti" },
    { "Retry", "Coba Lagi" },
    { "Continue", "Lanjutkan" },
    { "Browse...", "Telusuri..." },
    { "Choose...", "Pilih..." },
    { "Save As...", "Simpan Sebagai..." },
    { "Clear", "Bersihkan" },
    { "Clear text", "Hapus teks" },
    { "Clear the text", "Hapus teksnya" },
    { "Default", "Bawaan" },
    { "Enabled", "Aktif" },
    { "Disabled", "Nonaktif" },
    { "Show", "Tampilkan" },
    { "Hide", "Sembunyikan" },
    { "Hide ", "Sembunyikan " },
    { "Show ", "Tampilkan " },
    { "Untitled", "Tanpa Judul" },
    { "Tessaro Nomi - ", "Tessaro Nomi - " },
    { "Language / Bahasa", "Language / Bahasa" },
    { "English", "English" },
    { "Bahasa Indonesia", "Bahasa Indonesia" },
    { "Not available on this platform.", "Tidak tersedia di platform ini." },
    { "No menu here", "Tidak ada menu di sini" },
    { "Third-party licenses", "Lisensi pihak ketiga" },
    { "Third-Party Licenses", "Lisensi Pihak Ketiga" },
    { "THIRD-PARTY SOFTWARE AND TRADEMARKS", "PERANGKAT LUNAK DAN MEREK DAGANG PIHAK KETIGA" },
    { "Made with JUCE", "Dibuat dengan JUCE" },
    { "Operating system codecs", "Codec sistem operasi" },
    { "The VST 3 SDK is used under the following license:", "VST 3 SDK digunakan dengan lisensi berikut:" },
    {
        "ASIO support is used under the Steinberg ASIO License.",
        "Dukungan ASIO digunakan dengan Lisensi ASIO Steinberg.",
    },
    {
        "JUCE contains the following open-source components, compiled into this application.",
        "JUCE berisi komponen sumber terbuka berikut, yang dikompilasi ke dalam aplikasi ini.",
    },
    {
        "This software is based in part on the work of the Independent JPEG Group.",
        "Perangkat lunak ini sebagian didasarkan pada karya Independent JPEG Group.",
    },
    { "This update is required.", "Pembaruan ini wajib." },
    { "The update is already being downloaded.", "Pembaruan sedang diunduh." },
    { "Version ", "Versi " },
    { " is available. You have version ", " tersedia. Versi Anda " },
    { "Download and Install", "Unduh dan Pasang" },
    { "Download", "Unduh" },
    { "Later", "Nanti" },
    { " bytes", " byte" },
    { " byte", " byte" },
    { "Cannot write the update folder.", "Folder pembaruan tidak dapat ditulisi." },
    { "The update server could not be reached.", "Server pembaruan tidak dapat dihubungi." },
    { "Cancelled.", "Dibatalkan." },
    { "The downloaded file is not the announced one.", "File yang diunduh bukan file yang diumumkan." },
    { "Downloading update ", "Mengunduh pembaruan " },
    { "Update ready: version ", "Pembaruan siap: versi " },
    {
        " is ready. It is installed when Tessaro closes.",
        " sudah siap. Pembaruan dipasang saat Tessaro ditutup.",
    },
    { "Restart Now", "Mulai Ulang Sekarang" },
    { "When I Quit", "Saat Saya Keluar" },
    { "Software Update", "Pembaruan Perangkat Lunak" },
    { "Check for Updates", "Periksa Pembaruan" },
    { "not signed by the release key", "tidak ditandatangani dengan kunci rilis" },
    { "for another app or platform", "untuk aplikasi atau platform lain" },
    { "not a plain version number", "bukan nomor versi biasa" },
    { "not newer", "tidak lebih baru" },
    { "the file name or address is not one of ours", "nama file atau alamatnya bukan milik kami" },
    { "no usable size or SHA-256", "tidak ada ukuran atau SHA-256 yang bisa dipakai" },
    { "Background", "Latar belakang" },
    { "Window background", "Latar belakang jendela" },
    { "Toolbar", "Bilah alat" },
    { "Mixer area", "Area mixer" },
    { "Status bar", "Bilah status" },
    { "Section panels", "Panel bagian" },
    { "Section borders", "Garis tepi bagian" },
    { "Separators", "Pemisah" },
    { "Text", "Teks" },
    { "Dim text", "Teks redup" },
    { "Bright text", "Teks terang" },
    { "Buttons", "Tombol" },
    { "Button", "Tombol" },
    { "Button (hover)", "Tombol (disorot)" },
    { "Button (pressed)", "Tombol (ditekan)" },
    { "Button border", "Garis tepi tombol" },
    { "Channels", "Kanal" },
    { "Selected channel", "Kanal terpilih" },
    { "Safe", "Aman" },
    { "Channel icons", "Ikon kanal" },
    { "Fader", "Fader" },
    { "Fader track", "Jalur fader" },
    { "Fader handle", "Pegangan fader" },
    { "Handle grooves", "Alur pegangan" },
    { "Handle centre line", "Garis tengah pegangan" },
    { "Handle outline", "Garis luar pegangan" },
    { "Knobs", "Kenop" },
    { "Knob body", "Badan kenop" },
    { "Knob value arc", "Busur nilai kenop" },
    { "Knob track", "Jalur kenop" },
    { "Knob indicator", "Penunjuk kenop" },
    { "Meters", "Meter" },
    { "Meter low", "Meter rendah" },
    { "Meter mid", "Meter tengah" },
    { "Meter high / clip", "Meter tinggi / clip" },
    { "Meter background", "Latar belakang meter" },
    { "Meter empty", "Meter kosong" },
    { "Accents", "Aksen" },
    { "Accent (badges, Pre)", "Aksen (lencana, Pre)" },
    { "Mono badge", "Lencana mono" },
    { "Effects", "Efek" },
    { "Dynamics effects", "Efek dinamika" },
    { "EQ and filters", "EQ dan filter" },
    { "Delay and reverb", "Delay dan reverb" },
    { "Modulation", "Modulasi" },
    { "Pitch", "Pitch" },
    { "Colour / distortion", "Warna / distorsi" },
    { "Scrollbar", "Bilah gulir" },
    { "Scrollbar thumb (clear = automatic)", "Pegangan bilah gulir (kosong = otomatis)" },
    { "Scrollbar track (clear = automatic)", "Jalur bilah gulir (kosong = otomatis)" },
    { "Light", "Terang" },
    { "Theme", "Tema" },
    { ", checked", ", dicentang" },
    { ", submenu", ", submenu" },
    { ", unavailable", ", tidak tersedia" },
    {
        "Type the value. Return to set, Escape to cancel.",
        "Ketik nilainya. Return untuk menetapkan, Escape untuk membatalkan.",
    },
    { "Donate", "Donasi" },
    { "Turn off this sound", "Matikan suara ini" },
    { "Built by streamers, for streamers.", "Dibuat oleh streamer, untuk streamer." },
    {
        "The pro audio control your stream deserves.",
        "Kendali audio profesional yang layak untuk stream Anda.",
    },
    { "Contributor:", "Kontributor:" },
    {
        "Thanks to everyone who gave us feedback and suggestions.",
        "Terima kasih kepada semua yang telah memberi masukan dan saran.",
    },
    { "64-bit Audio Engine", "Mesin Audio 64-bit" },
    { "I already donate", "Saya sudah berdonasi" },
    { ". QR code shown.", ". Kode QR ditampilkan." },
    { "Support Tessaro Nomi Development", "Dukung Pengembangan Tessaro Nomi" },
    { "Scan the QR code or use the details above.", "Pindai kode QR atau gunakan detail di atas." },
    { ": click to switch it on or off.", ": klik untuk menyalakan atau mematikannya." },
    { ": click.", ": klik." },
    {
        ": drag or scroll to change it (Cmd / Ctrl = fine steps, double-click = default).",
        ": seret atau gulir untuk mengubahnya (Cmd / Ctrl = langkah halus, klik ganda = bawaan).",
    },
    { ": click to choose.", ": klik untuk memilih." },
    { " pages", " halaman" },
    { "Audio", "Audio" },
    { "Instrument", "Instrumen" },
    { "Aux", "Aux" },
    { "Group", "Grup" },
    { "Multi-core off", "Multi-core mati" },
    { "Multi-core ", "Multi-core " },
    { " cores", " inti" },
    { "Application (unknown)", "Aplikasi (tidak dikenal)" },
    { " (not running)", " (tidak berjalan)" },
    { "no input", "tanpa input" },
    { "No process to capture.", "Tidak ada proses untuk ditangkap." },
    {
        "Application capture needs Windows 10 version 2004 (build 19041) or newer. Older Windows: "
        "play the application into a virtual cable and use that cable as the INPUT.",
        "Penangkapan aplikasi membutuhkan Windows 10 versi 2004 (build 19041) atau yang lebih baru. "
        "Windows lama: putar aplikasi ke kabel virtual dan gunakan kabel itu sebagai INPUT.",
    },
    { "Application capture timed out.", "Penangkapan aplikasi melewati batas waktu." },
    { "Application capture could not start (", "Penangkapan aplikasi tidak dapat dimulai (" },
    {
        "). Windows 10 2004 or newer is needed; if it still fails, play the application into a virtual "
        "cable and use that cable as the INPUT.",
        "). Dibutuhkan Windows 10 2004 atau yang lebih baru; jika masih gagal, putar aplikasi ke "
        "kabel virtual dan gunakan kabel itu sebagai INPUT.",
    },
    {
        "Choose the language of Tessaro.\nPilih bahasa Tessaro.\n\nYou can change it later in Setup "
        "> Language.\nAnda bisa mengubahnya nanti di Setup > Bahasa (Language).",
        "Choose the language of Tessaro.\nPilih bahasa Tessaro.\n\nYou can change it later in Setup "
        "> Language.\nAnda bisa mengubahnya nanti di Setup > Bahasa (Language).",
    },
};

// Engine, ports, hardware and setup.
constexpr Pair table2[] = {
    { "Serial channels: ", "Kanal serial: " },
    { " channels in a loop; first ones: ", " kanal dalam loop; yang pertama: " },
    { "Output Router ", "Output Router " },
    { "Veyra: Everyone", "Veyra: Semua orang" },
    { "person ", "orang " },
    { "Windows Audio", "Audio Windows" },
    { " In", " In" },
    { " Out", " Out" },
    { " Mix", " Mix" },
};

// Effect framework and effects.
constexpr Pair table3[] = {
    { "Dynamics", "Dinamika" },
    { "Cleanup", "Pembersihan" },
    { "Equaliser", "Equaliser" },
    { "Time and space", "Waktu dan ruang" },
    { "Colour", "Warna" },
    { "Imaging", "Citra stereo" },
    { "Metering", "Pengukuran" },
};

// Channel strip, routing, inserts and presets.
constexpr Pair table4[] = {
    { "- Empty -", "- Kosong -" },
    { "(missing) ", "(hilang) " },
    { "Search Default", "Cari Bawaan" },
    { "Search Instrument", "Cari Instrumen" },
    { "Search All Plug-Ins", "Cari Semua Plug-In" },
};

// Docks, side panels and status bar.
constexpr Pair table5[] = {
    { "Pads", "Pad" },
};

// Captions that read better translated.
constexpr Pair table6[] = {
    { "Spectrum", "Spektrum" },
    { "Steps", "Langkah" },
    { "Sum ", "Sum " },
    { "In ", "In " },
    { "Bus ", "Bus " },
    { "Group ", "Grup " },
    { "Master ", "Master " },
};

// Menu and command names.
constexpr Pair table7[] = {
    { "Window", "Jendela" },
    { "Scenes", "Scene" },
    { "Channel", "Kanal" },
    { "Tempo", "Tempo" },
    { "File", "File" },
    { "Edit", "Edit" },
    { "View", "Tampilan" },
    { "Setup", "Setup" },
    { "New Project", "Proyek Baru" },
    { "Open Project", "Buka Proyek" },
    { "Open Project...", "Buka Proyek..." },
    { "Save Project", "Simpan Proyek" },
    { "Save Project As...", "Simpan Proyek Sebagai..." },
    { "Recent Projects", "Proyek Terakhir" },
    { "Quit", "Keluar" },
    { "Exit", "Keluar" },
    { "About Tessaro Nomi", "Tentang Tessaro Nomi" },
};

// Editors, meters, media, lyrics, pads, plug-ins, jam room, remote help and web remote.
constexpr Pair table8[] = {
    { "Media", "Media" },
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
