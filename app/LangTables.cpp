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
    { ", channel", ", channel" },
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
    { "Channels", "Channel" },
    { "Selected channel", "Channel terpilih" },
    { "Safe", "Aman" },
    { "Channel icons", "Ikon channel" },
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
    { "Serial channels: ", "Channel serial: " },
    { " channels in a loop; first ones: ", " channel dalam loop; yang pertama: " },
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
    { "Preset: ", "Preset: " },
    { "Ducking", "Ducking" },
    { "Tempo Detector", "Tempo Detector" },
    { "Vocal Reverb", "Vocal Reverb" },
    { "Sidechain", "Sidechain" },
    { "Slot ", "Slot " },
    { "Live", "Live" },
    { "Learn", "Learn" },
    { "Latency", "Latensi" },
    { "Frequency", "Frekuensi" },
    { "Mode", "Mode" },
    { "Listen", "Dengar" },
    { "Live Mode", "Mode Live" },
    { "Live Mode (no lookahead)", "Mode Live (tanpa lookahead)" },
    { "Processing", "Pemrosesan" },
    { "64-bit (best quality)", "64-bit (kualitas terbaik)" },
    { "32-bit (light CPU)", "32-bit (ringan untuk CPU)" },
    { "Internal (input)", "Internal (input)" },
    { "(not available)", "(tidak tersedia)" },
    { "Key source", "Sumber kunci" },
    { "Add more ", "Tambah lagi " },
    { " major", " mayor" },
    { " minor", " minor" },
    { "DUCKING IS OFF (toolbar button)", "DUCKING MATI (tombol toolbar)" },
    { "MIDI / Key Learn", "MIDI / Key Learn" },
    { "Reverse Mouse Wheel", "Balik Arah Roda Mouse" },
    {
        "Plug-In does not support a stereo or mono layout.",
        "Plug-in tidak mendukung tata letak stereo atau mono.",
    },
    { "Internal", "Internal" },
    { "(unused)", "(tidak dipakai)" },
    { "Save Preset", "Simpan Preset" },
    { "Show in Explorer", "Tampilkan di Explorer" },
    { "The preset needs a name.", "Preset perlu nama." },
    { "Cannot write ", "Tidak dapat menulis " },
    { "Major", "Mayor" },
    { "Minor", "Minor" },
    { "Fold", "Lipat" },
    { "Preset", "Preset" },
    { "Search Plugin", "Cari Plugin" },
    { " effect", " efek" },
    {
        "Chooses the effect of this slot. The position of the slot is the processing order. An effect "
        "can be used once.",
        "Memilih efek untuk slot ini. Posisi slot adalah urutan pemrosesan. Satu efek hanya bisa "
        "dipakai sekali.",
    },
    { " previous preset", " preset sebelumnya" },
    {
        "The preset before this one (Default first, then the saved presets).",
        "Preset sebelum yang ini (Default dulu, lalu preset yang disimpan).",
    },
    { "Previous preset of this effect.", "Preset sebelumnya dari efek ini." },
    { " next preset", " preset berikutnya" },
    {
        "The next preset (Default first, then the saved presets).",
        "Preset berikutnya (Default dulu, lalu preset yang disimpan).",
    },
    { "Next preset of this effect.", "Preset berikutnya dari efek ini." },
    { " fold", " lipat" },
    {
        "Folds this slot to its header, or opens it again.",
        "Melipat slot ini menjadi judulnya saja, atau membukanya lagi.",
    },
    { " preset", " preset" },
    {
        "The presets of this effect: choose one, save the settings under a name, delete one. The "
        "same presets as the window of the effect alone.",
        "Preset efek ini: pilih satu, simpan pengaturan dengan sebuah nama, hapus satu. Preset yang "
        "sama dengan jendela efek itu sendiri.",
    },
    {
        "Presets of this effect: choose, save, delete (the same list as the window of the effect "
        "alone).",
        "Preset efek ini: pilih, simpan, hapus (daftar yang sama dengan jendela efek itu sendiri).",
    },
    { " bypass", " bypass" },
    {
        "Takes this effect out of the sound. The latency stays, so nothing moves in time.",
        "Mengeluarkan efek ini dari suara. Latensinya tetap, jadi tidak ada yang bergeser waktunya.",
    },
    {
        "Bypass: switch this effect off without removing it (it goes dark). The latency stays.",
        "Bypass: matikan efek ini tanpa menghapusnya (tampilannya menjadi gelap). Latensinya tetap.",
    },
    { "Undoes the last mixer change (Cmd+Z).", "Membatalkan perubahan mixer terakhir (Cmd+Z)." },
    { "Redoes the change you undid (Shift+Cmd+Z).", "Mengulangi perubahan yang dibatalkan (Shift+Cmd+Z)." },
    { "Copies the settings of this effect.", "Menyalin pengaturan efek ini." },
    {
        "Pastes copied settings of the same kind of effect.",
        "Menempel pengaturan yang disalin dari jenis efek yang sama.",
    },
    {
        "Sets every parameter of this effect back to its default (not the key).",
        "Mengembalikan setiap parameter efek ini ke nilai bawaannya (kecuali sumber kunci).",
    },
    { "Copy the settings of this effect.", "Salin pengaturan efek ini." },
    {
        "Paste the copied settings (works for the same kind of effect only).",
        "Tempel pengaturan yang disalin (hanya untuk jenis efek yang sama).",
    },
    {
        "Reset all parameters of this effect to their defaults.",
        "Kembalikan semua parameter efek ini ke nilai bawaannya.",
    },
    { "Recent", "Terakhir" },
    { " emptied", " dikosongkan" },
    { " set to ", " diatur ke " },
    { " bypassed", " di-bypass" },
    { " folded", " dilipat" },
    { " opened", " dibuka" },
    { "Bypass all", "Bypass semua" },
    { "Empty slot. Choose an effect in the list above.", "Slot kosong. Pilih efek di daftar di atas." },
    { " preset Default", " preset Default" },
    { "Preset name:", "Nama preset:" },
    { "Name:", "Nama:" },
    { "A preset named \"", "Preset bernama \"" },
    { "\" already exists. Replace it?", "\" sudah ada. Ganti?" },
    { "Preset ", "Preset " },
    { " saved", " disimpan" },
    { "Rename Preset", "Ganti Nama Preset" },
    { "A preset with this name already exists.", "Preset dengan nama ini sudah ada." },
    { "Delete Preset", "Hapus Preset" },
    { "Delete the preset \"", "Hapus preset \"" },
    { " deleted", " dihapus" },
    { " copied", " disalin" },
    { " pasted", " ditempel" },
    { " reset", " direset" },
    { "Input trim", "Trim input" },
    { "Output trim", "Trim output" },
    { "Fold all", "Lipat semua" },
    { "Unfold all", "Buka semua" },
    { "Go to slot ", "Ke slot " },
    { ", empty", ", kosong" },
    { ", bypassed", ", di-bypass" },
    { "Latency ", "Latensi " },
    { " samples)", " sampel)" },
    { " milliseconds", " milidetik" },
    {
        "On: Gate, Expander and Limiter work without lookahead, so the latency is lower.",
        "Nyala: Gate, Expander dan Limiter bekerja tanpa lookahead, jadi latensinya lebih rendah.",
    },
    { "Takes every effect out of the sound at once.", "Mengeluarkan semua efek dari suara sekaligus." },
    { "Folds every slot to its header.", "Melipat setiap slot menjadi judulnya saja." },
    { "Opens every slot.", "Membuka setiap slot." },
    {
        "Switches the slots between side by side (horizontal) and one scrolling column (vertical). "
        "The window changes its size and the choice is kept.",
        "Mengganti susunan slot antara berdampingan (horizontal) dan satu kolom bergulir (vertikal). "
        "Ukuran jendela ikut berubah dan pilihannya disimpan.",
    },
    { "FX Chain slots", "Slot FX Chain" },
    { "Signal path: Input, slot 1 to slot ", "Jalur sinyal: Input, slot 1 sampai slot " },
    {
        ", Output. The position of a slot is the processing order (left to right, then the next row).",
        ", Output. Posisi slot adalah urutan pemrosesan (kiri ke kanan, lalu baris berikutnya).",
    },
    { "Signal path", "Jalur sinyal" },
    {
        "Scrolls to this slot. Drag it onto another chip to move the slot there; right-click: Move "
        "left / Move right.",
        "Menggulir ke slot ini. Seret ke chip lain untuk memindahkan slot ke sana; klik kanan: Geser "
        "ke kiri / Geser ke kanan.",
    },
    {
        "Click: go to this slot. Drag onto another chip: move the slot. Right-click: Move left / "
        "Move right.",
        "Klik: ke slot ini. Seret ke chip lain: pindahkan slot. Klik kanan: Geser ke kiri / Geser "
        "ke kanan.",
    },
    { "Move left", "Geser ke kiri" },
    { "Move right", "Geser ke kanan" },
    { "Empty slot", "Slot kosong" },
    { " moved to slot ", " dipindah ke slot " },
    { "All slots bypassed", "Semua slot di-bypass" },
    { "All slots on", "Semua slot nyala" },
    { "All slots folded", "Semua slot dilipat" },
    { "All slots opened", "Semua slot dibuka" },
    { "Layout horizontal: the slots are side by side", "Tata letak horizontal: slot berdampingan" },
    { "Layout vertical: the slots are in one column", "Tata letak vertikal: slot dalam satu kolom" },
    { "Layout: horizontal", "Tata letak: horizontal" },
    { "Layout: vertical", "Tata letak: vertikal" },
    {
        "Arrow keys: one step, Shift: ten steps, Control with Up or Down: 0.1. Home and End: the "
        "ends. Double-click types a value.",
        "Tombol panah: satu langkah, Shift: sepuluh langkah, Control dengan Atas atau Bawah: 0.1. "
        "Home dan End: ujung-ujungnya. Klik ganda untuk mengetik nilai.",
    },
    {
        "Drag: 0.1 steps. Double-click or Return = type a value, Option / Alt + click or Delete = "
        "default.",
        "Seret: langkah 0.1. Klik ganda atau Return = ketik nilai, Option / Alt + klik atau Delete "
        "= bawaan.",
    },
    {
        "Drag or scroll: whole steps; hold Cmd / Ctrl for 0.1 steps. Double-click = type a value, "
        "Option / Alt + click = default, right-click = MIDI Learn.",
        "Seret atau gulir: langkah utuh; tahan Cmd / Ctrl untuk langkah 0.1. Klik ganda = ketik nilai, "
        "Option / Alt + klik = bawaan, klik kanan = MIDI Learn.",
    },
    { "Output level", "Level output" },
    { "Peak ", "Peak " },
    { "minus infinity", "minus tak hingga" },
    { ". Click to reset.", ". Klik untuk mereset." },
    { "Vocal Remover", "Penghapus Vokal" },
    { "Noise", "Derau" },
    { "Hiss", "Desis" },
    { "Rumble", "Gemuruh" },
    { "Hum", "Dengung" },
    { "Program", "Program" },
    { "Style", "Gaya" },
    { "Snap to", "Tepatkan ke" },
    { "Key Mode", "Mode Kunci" },
    { "On top", "Di atas" },
    { "Reset Window", "Reset Jendela" },
    {
        "Undo the last change of this plug-in (Cmd+Z). The mixer is not touched.",
        "Batalkan perubahan terakhir plug-in ini (Cmd+Z). Mixer tidak tersentuh.",
    },
    { "Nothing to undo", "Tidak ada yang bisa dibatalkan" },
    { "Nothing to redo", "Tidak ada yang bisa diulangi" },
    { "Insert", "Insert" },
    { "Time", "Waktu" },
    { " of ", " dari " },
    { "On or off.", "Nyala atau mati." },
    { "Click to go to the next choice.", "Klik untuk pindah ke pilihan berikutnya." },
    { ": click to switch on or off.", ": klik untuk menyalakan atau mematikan." },
    { ": click to go to the next choice (", ": klik untuk pindah ke pilihan berikutnya (" },
    { "Add more key sources", "Tambah sumber kunci lain" },
    {
        "Opens a list where several channels can be ticked; all ticked sources are summed.",
        "Membuka daftar tempat beberapa channel bisa dicentang; semua sumber yang dicentang dijumlahkan.",
    },
    {
        "Add more key sources (up to 8 in total). All selected sources are summed.",
        "Tambah sumber kunci lain (sampai 8 seluruhnya). Semua sumber yang dipilih dijumlahkan.",
    },
    {
        "Bypass this effect: it passes the sound unchanged. Press to switch.",
        "Bypass efek ini: suara dilewatkan tanpa diubah. Tekan untuk mengganti.",
    },
    { "Always on top", "Selalu di atas" },
    {
        "On: plug-in windows stay above the mixer. Off: they behave like normal windows. Applies "
        "to every plug-in window.",
        "Nyala: jendela plug-in selalu di atas mixer. Mati: berperilaku seperti jendela biasa. Berlaku "
        "untuk semua jendela plug-in.",
    },
    { "Empty", "Kosong" },
    { "INSERT slot", "Slot INSERT" },
    {
        "Opens the INSERT menu: change the effect or plug-in in this slot",
        "Membuka menu INSERT: ganti efek atau plug-in di slot ini",
    },
    {
        "change the effect or plug-in in this slot (the same menu as the slot in the strip)",
        "ganti efek atau plug-in di slot ini (menu yang sama dengan slot di strip)",
    },
    {
        "Bypass: switch this effect off without removing it. Right-click = MIDI Learn.",
        "Bypass: matikan efek ini tanpa menghapusnya. Klik kanan = MIDI Learn.",
    },
    {
        "Redo the plug-in change you undid (Shift+Cmd+Z).",
        "Ulangi perubahan plug-in yang dibatalkan (Shift+Cmd+Z).",
    },
    { "Reset the window to its default size.", "Kembalikan jendela ke ukuran bawaannya." },
    {
        "On: plug-in windows stay above the mixer. Off: they are normal windows. Applies to every "
        "plug-in window.",
        "Nyala: jendela plug-in selalu di atas mixer. Mati: jendela biasa. Berlaku untuk semua jendela "
        "plug-in.",
    },
    { "Plug-in windows stay on top", "Jendela plug-in selalu di atas" },
    { "Plug-in windows are normal windows", "Jendela plug-in adalah jendela biasa" },
    { "Previous preset", "Preset sebelumnya" },
    { "Next preset", "Preset berikutnya" },
    { "Save preset", "Simpan preset" },
    { "Plug-In", "Plug-In" },
    { "Previous band", "Band sebelumnya" },
    { "Next band", "Band berikutnya" },
    { "Envelope curve", "Kurva envelope" },
    {
        "The curve of the volume over one cycle. Use the tool buttons to draw it.",
        "Kurva volume selama satu siklus. Gunakan tombol alat untuk menggambarnya.",
    },
    { " percent", " persen" },
    { "Curve at ", "Kurva pada " },
    { " percent of the cycle", " persen dari siklus" },
    { "Level of the curve here in percent", "Level kurva di sini dalam persen" },
    { "Steps drawn", "Langkah digambar" },
    { "Node ", "Titik " },
    { " at ", " pada " },
    { " percent of the cycle, level ", " persen dari siklus, level " },
    { "Segment bend ", "Lengkungan segmen " },
    { "Node added", "Titik ditambahkan" },
    { "Node removed", "Titik dihapus" },
    { "Select", "Pilih" },
    {
        "Select: drag a node to move it, drag the round handle of a segment to bend it. Double-click "
        "the curve to add a node, double-click a node to remove it.",
        "Pilih: seret titik untuk memindahkannya, seret pegangan bulat segmen untuk melengkungkannya. "
        "Klik ganda kurva untuk menambah titik, klik ganda titik untuk menghapusnya.",
    },
    { "Line", "Garis" },
    {
        "Line: click to add a node with a straight segment to the one before it; drag to place it.",
        "Garis: klik untuk menambah titik dengan segmen lurus ke titik sebelumnya; seret untuk menempatkannya.",
    },
    {
        "Curve: drag a segment up or down to bend it, or use its round handle.",
        "Kurva: seret segmen ke atas atau ke bawah untuk melengkungkannya, atau gunakan pegangan "
        "bulatnya.",
    },
    { "Free", "Bebas" },
    {
        "Freehand: draw the curve with the mouse; it is turned into a few nodes you can edit.",
        "Gambar bebas: gambar kurva dengan mouse; kurva diubah menjadi beberapa titik yang bisa diedit.",
    },
    {
        "Steps: paint a staircase; each column takes the height where you press.",
        "Langkah: lukis bentuk tangga; setiap kolom mengambil tinggi tempat Anda menekan.",
    },
    { "Tool ", "Alat " },
    {
        "Moves nodes in whole steps of a note value. Click to change: off, 1/4, 1/8, 1/16, 1/32.",
        "Memindahkan titik dalam langkah utuh nilai not. Klik untuk mengganti: mati, 1/4, 1/8, 1/16, "
        "1/32.",
    },
    {
        "Snap the nodes to a note grid. Click to change.",
        "Tepatkan titik ke grid not. Klik untuk mengganti.",
    },
    { "Load the '", "Muat bentuk kurva '" },
    { "' curve shape", "'" },
    { "Preset curve ", "Kurva preset " },
    { "Curve ", "Kurva " },
    { "Edit curve", "Edit kurva" },
    {
        "A menu: shapes (Sine, Triangle, Saw, Square, Exp), Invert, Reverse, Smooth and the number "
        "of Steps.",
        "Menu: bentuk (Sine, Triangle, Saw, Square, Exp), Invert, Reverse, Smooth dan jumlah Steps.",
    },
    { "Zoom out", "Perkecil" },
    {
        "Shows more of the curve. Mouse wheel with Cmd or Ctrl also zooms.",
        "Menampilkan lebih banyak kurva. Roda mouse dengan Cmd atau Ctrl juga mengubah zoom.",
    },
    { "Zoom in", "Perbesar" },
    {
        "Shows less of the curve, larger. Mouse wheel with Cmd or Ctrl also zooms; the wheel moves "
        "the view.",
        "Menampilkan lebih sedikit kurva, lebih besar. Roda mouse dengan Cmd atau Ctrl juga mengubah "
        "zoom; roda menggeser tampilan.",
    },
    { "Key", "Kunci" },
    { "Trigger Tempo", "Pemicu Tempo" },
    { "Trigger Key", "Pemicu Kunci" },
    {
        "Curve follows the global tempo beat grid (Tap Tempo aligns it).",
        "Kurva mengikuti grid ketukan tempo global (Tap Tempo menyelaraskannya).",
    },
    {
        "Curve restarts on every kick hit in the key / side chain signal.",
        "Kurva mulai ulang pada setiap pukulan kick di sinyal kunci / side chain.",
    },
    { "Invert", "Balik" },
    { "Reverse", "Mundur" },
    { "Steps tool", "Alat langkah" },
    { " steps", " langkah" },
    { "Shape ", "Bentuk " },
    { "Curve inverted", "Kurva dibalik" },
    { "Curve reversed", "Kurva dimundurkan" },
    { "Curve smoothed", "Kurva dihaluskan" },
    {
        "CURVE  (tools on the left; double-click adds / removes a node)",
        "KURVA  (alat di kiri; klik ganda menambah / menghapus titik)",
    },
    { "KEY (Key trigger)", "KEY (pemicu kunci)" },
    { "Smooth", "Halus" },
    { "Depth", "Kedalaman" },
    { "Quality", "Kualitas" },
    { "Low", "Rendah" },
    { "Mid", "Tengah" },
    { "High", "Tinggi" },
    { "Ultra Low", "Sangat Rendah" },
    { "Output", "Output" },
    { "Input", "Input" },
    { "Always on", "Selalu nyala" },
    { "Follow", "Ikuti" },
    { "Left", "Kiri" },
    { "Right", "Kanan" },
    { "Calibration 0 VU = ", "Kalibrasi 0 VU = " },
    { "Backlight", "Lampu latar" },
    { "Peak Hold", "Tahan Peak" },
    { "Pin to sidebar", "Sematkan ke sidebar" },
    { "Level meters", "Meter level" },
    { "Stereo Field", "Medan Stereo" },
    { "Loudness numbers", "Angka loudness" },
    { "Stereo field", "Medan stereo" },
    { "Hide All", "Sembunyikan Semua" },
    { "Show All", "Tampilkan Semua" },
    { "Hidden parts", "Bagian tersembunyi" },
    { "Spectrum display", "Tampilan spektrum" },
    { "Gradient", "Gradien" },
    { "Bars", "Batang" },
    { "Analyzer Speed", "Kecepatan Analyzer" },
    { "Level meter", "Meter level" },
    { "Edit the left channel", "Edit channel kiri" },
    { "Edit the right channel", "Edit channel kanan" },
    { "Dual Mono: the faders edit one side", "Dual Mono: fader mengedit satu sisi" },
    { "Analyser on or off", "Analyser nyala atau mati" },
    { "Flat, all bands of the edited side to 0 dB", "Datar, semua band sisi yang diedit ke 0 dB" },
    { "All bands of the edited side to 0 dB", "Semua band sisi yang diedit ke 0 dB" },
    { "Left only", "Hanya kiri" },
    { "Right only", "Hanya kanan" },
    { "Swap L / R", "Tukar L / R" },
    { "Clear All", "Hapus Semua" },
    { "Pitch / Formant pad", "Pad Pitch / Formant" },
    { "Noise only", "Hanya derau" },
    { "Running", "Berjalan" },
    { "Stopping", "Berhenti..." },
    { "Stopped", "Berhenti" },
    { "Starting", "Memulai" },
    { "Every", "Setiap" },
    { "At", "Pada" },
    { "Toggle", "Alih" },
    { "Bands and crossovers", "Band dan crossover" },
    {
        "The four bands. Drag a gold handle to move a crossover. Double-click = type a value, Option "
        "/ Alt + click = default.",
        "Empat band. Seret pegangan emas untuk memindahkan crossover. Klik ganda = ketik nilai, Option "
        "/ Alt + klik = bawaan.",
    },
    {
        "Crossover handle. Arrows move it, Shift + arrows move further, Return = type a value, Delete "
        "= default.",
        "Pegangan crossover. Panah memindahkannya, Shift + panah lebih jauh, Return = ketik nilai, "
        "Delete = bawaan.",
    },
    { " style", " gaya" },
    {
        "The saturation style of this band and its curve at the current Drive. Click for the list "
        "of styles.",
        "Gaya saturasi band ini dan kurvanya pada Drive saat ini. Klik untuk daftar gaya.",
    },
    { "Sidebar panel", "Panel sidebar" },
    { "Slow", "Lambat" },
    { "Fast", "Cepat" },
    { "Meter: VU", "Meter: VU" },
    { "Meter: LED", "Meter: LED" },
    {
        "Show the level as two VU meters (RMS, about 300 ms).",
        "Tampilkan level sebagai dua meter VU (RMS, sekitar 300 ms).",
    },
    {
        "Show the level as LED meters like the mixer (sample peak, white line = peak hold).",
        "Tampilkan level sebagai meter LED seperti mixer (sample peak, garis putih = peak hold).",
    },
    { "VU meters", "Meter VU" },
    { "LED meters", "Meter LED" },
    { "VU reference", "Referensi VU" },
    { "VU Reference", "Referensi VU" },
    {
        "VU reference: the level in dBFS (RMS) that reads 0 VU. -18 dBFS is the usual studio choice.",
        "Referensi VU: level dalam dBFS (RMS) yang terbaca 0 VU. -18 dBFS adalah pilihan umum di "
        "studio.",
    },
    {
        "Analyzer speed: Slow averages the spectrum longer, Fast follows the music.",
        "Kecepatan analyzer: Lambat merata-rata spektrum lebih lama, Cepat mengikuti musik.",
    },
    {
        "Pin to sidebar: shows a small Meter Suite under the Channels list (the Channels window opens).",
        "Sematkan ke sidebar: menampilkan Meter Suite kecil di bawah daftar Channels (jendela Channels "
        "terbuka).",
    },
    { "Spectrum analyzer", "Penganalisis spektrum" },
    {
        "LUFS short term (3 s), LUFS integrated, True Peak (highest), correlation. Click to start "
        "integrated loudness and true peak again.",
        "LUFS jangka pendek (3 s), LUFS terintegrasi, True Peak (tertinggi), korelasi. Klik untuk "
        "memulai ulang loudness terintegrasi dan true peak.",
    },
    {
        "VU: RMS, 0 VU = the VU reference. LED: sample peak, the same scale and colours as the mixer "
        "meters.",
        "VU: RMS, 0 VU = referensi VU. LED: sample peak, skala dan warna yang sama dengan meter mixer.",
    },
    { "Spectrum of the signal (L + R), 30 Hz to 20 kHz.", "Spektrum sinyal (L + R), 30 Hz sampai 20 kHz." },
    {
        "Stereo field: mono goes straight up, wide sound spreads to L and R. The bar is the correlation: "
        "+1 mono, 0 wide, below 0 out of phase.",
        "Medan stereo: mono lurus ke atas, suara lebar menyebar ke L dan R. Batangnya adalah korelasi: "
        "+1 mono, 0 lebar, di bawah 0 berlawanan fase.",
    },
    { "Loudness and true peak reset", "Loudness dan true peak direset" },
    { " LUFS short term, ", " LUFS jangka pendek, " },
    { " LUFS integrated, true peak ", " LUFS terintegrasi, true peak " },
    { "Correlation ", "Korelasi " },
    { "Balance ", "Balance " },
    { " hidden", " disembunyikan" },
    { " shown", " ditampilkan" },
    { "Calibration", "Kalibrasi" },
    { "bouncing left and right", "memantul ke kiri dan kanan" },
    { "Small", "Kecil" },
    { "Medium", "Sedang" },
    { "Large", "Besar" },
    { "The echoes keep going after the pad is let go", "Gema terus berbunyi setelah pad dilepas" },
    { "Crush amount ", "Jumlah crush " },
    { "Reverb size ", "Ukuran reverb " },
    {
        "A low-pass that sweeps with the beat (the wub). Value = the sweep speed, bar = how deep "
        "it sweeps.",
        "Low-pass yang menyapu mengikuti ketukan (wub). Nilai = kecepatan sapuan, batang = kedalaman "
        "sapuan.",
    },
    {
        "Chops the sound on the beat. Value = the chop length, bar = how deep it cuts.",
        "Memotong suara pada ketukan. Nilai = panjang potongan, batang = kedalaman potongan.",
    },
    {
        "Repeats the last slice while it is on (stutter). Value = the slice length.",
        "Mengulang potongan terakhir selama nyala (stutter). Nilai = panjang potongan.",
    },
    {
        "Plays the last slice backwards, again and again. Value = the slice length.",
        "Memutar potongan terakhir secara terbalik, berulang-ulang. Nilai = panjang potongan.",
    },
    {
        "Fewer bits and a lower sample rate. LO / MID / HI or the bar = how much.",
        "Bit lebih sedikit dan sample rate lebih rendah. LO / MID / HI atau batang = seberapa banyak.",
    },
    {
        "Two voices that drift against each other, a wide moving sound. Value = the drift speed, "
        "bar = how deep.",
        "Dua suara yang saling bergeser, suara lebar yang bergerak. Nilai = kecepatan geser, batang "
        "= kedalaman.",
    },
    {
        "The jet sweep: a very short delay that moves, with feedback. Value = the sweep length (1/4 "
        "= one bar), bar = how deep.",
        "Sapuan jet: delay sangat pendek yang bergerak, dengan feedback. Nilai = panjang sapuan (1/4 "
        "= satu bar), batang = kedalaman.",
    },
    {
        "An echo on the beat, bouncing left and right. The echoes keep going after the pad is let "
        "go. Value = the echo time, bar = feedback.",
        "Gema pada ketukan, memantul ke kiri dan kanan. Gema terus berbunyi setelah pad dilepas. "
        "Nilai = waktu gema, batang = feedback.",
    },
    {
        "Adds a room. The tail keeps going after the pad is let go. S / M / L = the size, bar = how "
        "much.",
        "Menambahkan ruangan. Ekornya terus berbunyi setelah pad dilepas. S / M / L = ukuran, batang "
        "= seberapa banyak.",
    },
    {
        "The swirl: notches that sweep up and down with the beat. Value = the sweep length (1/4 = "
        "one bar), bar = how wide.",
        "Pusaran: notch yang menyapu naik dan turun mengikuti ketukan. Nilai = panjang sapuan (1/4 "
        "= satu bar), batang = lebarnya.",
    },
    { "Touch pad", "Touch pad" },
    {
        "Touch pad of the selected effect: left / right = beat value, up / down = amount. In Hold "
        "mode touching it also switches the effect on. Keys: arrows.",
        "Touch pad efek yang dipilih: kiri / kanan = nilai ketukan, atas / bawah = jumlah. Dalam "
        "mode Hold, menyentuhnya juga menyalakan efek. Tombol: panah.",
    },
    { "Filter curve", "Kurva filter" },
    {
        "The filter response: left of the knob = low-pass, right = high-pass; Resonance raises the "
        "peak at the cutoff.",
        "Respons filter: kiri knob = low-pass, kanan = high-pass; Resonance menaikkan puncak di titik "
        "cutoff.",
    },
    {
        "The pads (and the touch pad) play while the mouse holds them.",
        "Pad (dan touch pad) berbunyi selama mouse menahannya.",
    },
    {
        "A click switches a pad on, the next click off.",
        "Satu klik menyalakan pad, klik berikutnya mematikannya.",
    },
    { "Pad mode ", "Mode pad " },
    { " Right-click: MIDI Learn.", " Klik kanan: MIDI Learn." },
    { "Shorter / slower beat value", "Nilai ketukan lebih pendek / lebih lambat" },
    { "Longer / faster beat value", "Nilai ketukan lebih panjang / lebih cepat" },
    { "The beat value. Click for the list.", "Nilai ketukan. Klik untuk daftarnya." },
    { " previous beat value", " nilai ketukan sebelumnya" },
    { " next beat value", " nilai ketukan berikutnya" },
    { " beat value", " nilai ketukan" },
    { " amount", " jumlah" },
    { "Amount of ", "Jumlah " },
    { "Touch pad: ", "Touch pad: " },
    { "TOUCH PAD: ", "TOUCH PAD: " },
    { ", resonance ", ", resonansi " },
    { "1 bar", "1 bar" },
    { "Newest", "Terbaru" },
    { "Sensitivity", "Sensitivitas" },
    { "Level", "Level" },
    { "Size", "Ukuran" },
    { "Tone", "Nada" },
    { "Stop", "Stop" },
    { "Width", "Lebar" },
    { "Rate", "Laju" },
    { "Voices", "Suara" },
    { "Target", "Target" },
    { "Phase", "Fase" },
};

// Channel strip, routing, inserts and presets.
constexpr Pair table4[] = {
    { "- Empty -", "- Kosong -" },
    { "(missing) ", "(hilang) " },
    { "Search Default", "Cari Bawaan" },
    { "Search Instrument", "Cari Instrumen" },
    { "Search All Plug-Ins", "Cari Semua Plug-In" },
    { "Fader down 0.1 dB", "Fader turun 0.1 dB" },
    { "Fader up 0.1 dB", "Fader naik 0.1 dB" },
    {
        " sidechain panel: the cutoff follows the level of another channel",
        " panel sidechain: cutoff mengikuti level channel lain",
    },
    {
        " sidechain: the cutoff follows the level of another channel (orange = on). Right-click the "
        "knob for the menu.",
        " sidechain: cutoff mengikuti level channel lain (oranye = nyala). Klik kanan knob untuk "
        "menu.",
    },
    { "PAN size divider", "Pembatas ukuran PAN" },
    { "Icon size divider", "Pembatas ukuran ikon" },
    { "Fader size divider", "Pembatas ukuran fader" },
    { "Preset size divider", "Pembatas ukuran preset" },
    { "Input size divider", "Pembatas ukuran input" },
    { "Filter size divider", "Pembatas ukuran filter" },
    {
        "Drag up or down, or use the Up and Down arrow keys, to change the height; Option + click "
        "for the default size.",
        "Seret ke atas atau ke bawah, atau gunakan tombol panah Atas dan Bawah, untuk mengubah tinggi; "
        "Option + klik untuk ukuran bawaan.",
    },
    { "Press to rename this channel.", "Tekan untuk mengganti nama channel ini." },
    { "Solo Safe is on.", "Solo Safe nyala." },
    { "(missing device)", "(device hilang)" },
    { " expand stack", " buka tumpukan" },
    { " collapse stack", " ciutkan tumpukan" },
    { "Faders shown as knobs", "Fader ditampilkan sebagai knob" },
    { "Faders shown as faders", "Fader ditampilkan sebagai fader" },
    { "Section moved", "Bagian dipindahkan" },
    { ": preset mode, left and right change the preset", ": mode preset, kiri dan kanan mengganti preset" },
    { "Plug-in also put in ", "Plug-in juga dipasang di " },
    { "Slot also cleared in ", "Slot juga dikosongkan di " },
    { " other channel", " channel lain" },
    { " other channels", " channel lain" },
    { "Loading plug-in", "Memuat plug-in" },
    { " inserts copied", " insert disalin" },
    { " inserts moved", " insert dipindahkan" },
    { " sends copied", " send disalin" },
    { " sends moved", " send dipindahkan" },
    { "All sends ", "Semua send " },
    { "All inserts ", "Semua insert " },
    { "copied to ", "disalin ke " },
    { "moved to ", "dipindahkan ke " },
    { "Reset to the default value", "Kembalikan ke nilai bawaan" },
    { "Channel moved to position ", "Channel dipindahkan ke posisi " },
    { ": learn cancelled", ": learn dibatalkan" },
    { "Cancel MIDI Learn", "Batalkan MIDI Learn" },
    { "Output Devices (up to ", "Device Output (sampai " },
    {
        ": the audio device this channel is also sent to (VB-Cable: choose CABLE Input). The main "
        "audio device is not affected.",
        ": audio device yang juga menerima channel ini (VB-Cable: pilih CABLE Input). Audio device "
        "utama tidak terpengaruh.",
    },
    {
        " delay: the signal to this device comes later by this time (0 - 1000 ms), e.g. to line the "
        "sound up with a video path.",
        " delay: sinyal ke device ini datang terlambat sebanyak waktu ini (0 - 1000 ms), misalnya "
        "untuk menyelaraskan suara dengan jalur video.",
    },
    {
        "Pass through: the channel stays in the mixer and is also sent to the devices. Send only: "
        "the channel is also sent to the devices but is silent in the mixer.",
        "Pass through: channel tetap di mixer dan juga dikirim ke device. Send only: channel juga "
        "dikirim ke device tetapi diam di mixer.",
    },
    {
        "Look for the devices again (a virtual cable installed or plugged in after this window opened) "
        "and reconnect.",
        "Cari device lagi (kabel virtual yang dipasang atau dicolokkan setelah jendela ini terbuka) "
        "dan sambungkan ulang.",
    },
    { "MODE: SEND ONLY", "MODE: SEND ONLY" },
    { "MODE: PASS THROUGH", "MODE: PASS THROUGH" },
    { ": None (off) -", ": Tidak ada (mati) -" },
    { "  (not available)", "  (tidak tersedia)" },
    { "No device chosen", "Belum ada device yang dipilih" },
    { "Not available: ", "Tidak tersedia: " },
    { " (unplugged or in use?). Press Refresh.", " (dicabut atau sedang dipakai?). Tekan Refresh." },
    { "Refresh", "Segarkan" },
    { "Sending to: ", "Mengirim ke: " },
    { " status", " status" },
    { "Class A: transformers, thick low end", "Class A: transformer, bass tebal" },
    { "Discrete: high headroom, punchy", "Discrete: headroom tinggi, bertenaga" },
    { "Tube: even harmonics, warm", "Tube: harmonik genap, hangat" },
    { "The character of the preamp", "Karakter preamp" },
    { "20 dB less into the stage", "20 dB lebih sedikit masuk ke stage" },
    { "Inverts the polarity", "Membalik polaritas" },
    { "Keeps the loudness when Gain or Pad changes", "Menjaga loudness saat Gain atau Pad berubah" },
    { "Calibration: the level in dBu of 0 dBFS", "Kalibrasi: level dalam dBu untuk 0 dBFS" },
    {
        "The peak level into the preamp stage in dBu; red = where the stage runs out of level",
        "Level peak yang masuk ke stage preamp dalam dBu; merah = titik stage kehabisan level",
    },
    { "Name, colour, icon", "Nama, warna, ikon" },
    { "The channel name, colour and icon", "Nama, warna dan ikon channel" },
    { "Fader, pan, mute, solo", "Fader, pan, mute, solo" },
    { "Fader level, pan, mute, solo and safe", "Level fader, pan, mute, solo dan safe" },
    { "INPUT and OUTPUT", "INPUT dan OUTPUT" },
    {
        "Input, input gain, phase, filters and the output choices",
        "Input, gain input, fase, filter dan pilihan output",
    },
    { "INSERT (plug-ins, settings, bypass)", "INSERT (plug-in, pengaturan, bypass)" },
    {
        "The insert slots with their plug-ins, settings and bypass",
        "Slot insert beserta plug-in, pengaturan dan bypass-nya",
    },
    { "SEND (destination, level, pre / post)", "SEND (tujuan, level, pre / post)" },
    {
        "The send slots with destination, level, pre / post and mute",
        "Slot send beserta tujuan, level, pre / post dan mute",
    },
    { "Input, pre fader or post fader", "Input, pre fader atau post fader" },
    { "Tick or untick every part", "Centang atau hapus centang semua bagian" },
    { "Fader / pan / mute", "Fader / pan / mute" },
    { "Input / Output", "Input / Output" },
    {
        "Press to open the menu: Reset, Copy and Paste of this section. It acts on the selected channels.",
        "Tekan untuk membuka menu: Reset, Salin dan Tempel bagian ini. Berlaku untuk channel yang "
        "dipilih.",
    },
    { "Previous preset ", "Preset sebelumnya " },
    { "Next preset ", "Preset berikutnya " },
    { "Invert phase ", "Balik fase " },
    { "Add application to input ", "Tambah aplikasi ke input " },
    { " MIDI channel", " channel MIDI" },
    { " high-pass filter", " filter high-pass" },
    { " low-pass filter", " filter low-pass" },
    { "Bypass insert ", "Bypass insert " },
    { " channel name", " nama channel" },
    { " channel icon", " ikon channel" },
    {
        "Press to choose another icon for this channel. Its menu: Copy, Paste or Delete Icon.",
        "Tekan untuk memilih ikon lain untuk channel ini. Menunya: Salin, Tempel atau Hapus Ikon.",
    },
    {
        "Press for the Channel Group menu of this channel.",
        "Tekan untuk menu Grup Channel dari channel ini.",
    },
    { " mono or stereo", " mono atau stereo" },
    {
        "Press to switch the input of this channel between mono and stereo.",
        "Tekan untuk mengganti input channel ini antara mono dan stereo.",
    },
    {
        "Press to reset the peak number and the clip marker.",
        "Tekan untuk mereset angka peak dan penanda clip.",
    },
    { "Section lifted: drag it, then release", "Bagian diangkat: seret, lalu lepaskan" },
    { "Mono / Stereo input. Click to switch.", "Input mono / stereo. Klik untuk mengganti." },
    {
        "Channel icon. Click to choose a picture (the channel name follows). Drag it to another channel "
        "to move it, Option + drag to copy it. Right-click: Copy, Paste, Delete Icon.",
        "Ikon channel. Klik untuk memilih gambar (nama channel ikut berubah). Seret ke channel lain "
        "untuk memindahkannya, Option + seret untuk menyalinnya. Klik kanan: Copy, Paste, Delete "
        "Icon.",
    },
    {
        "Channel name. Drag it to change the channel order. Double-click to rename. Right-click for "
        "the channel menu (colour, rename, copy, paste, section sizes).",
        "Nama channel. Seret untuk mengubah urutan channel. Double-click untuk mengganti nama. Klik "
        "kanan untuk menu channel (warna, ganti nama, salin, tempel, ukuran bagian).",
    },
    {
        "Level meter. The number is the peak: click it to reset (Option = all channels). Right-click "
        "chooses the meter source.",
        "Meter level. Angkanya adalah peak: klik untuk mereset (Option = semua channel). Klik kanan "
        "memilih sumber meter.",
    },
    {
        "Channel preset. Hover a row: x deletes it, the pencil renames it. Cmd + left / right arrow "
        "= previous / next preset.",
        "Preset channel. Arahkan ke baris: x menghapus, pensil mengganti nama. Cmd + panah kiri / "
        "kanan = preset sebelumnya / berikutnya.",
    },
    {
        "MIDI input port of this instrument (None, All or one port).",
        "Port input MIDI instrumen ini (None, All atau satu port).",
    },
    { " on every channel except ", " di semua channel kecuali " },
    { "By manufacturer", "Menurut pembuat" },
    { "By category (Dynamics, EQ, Reverb)", "Menurut kategori (Dynamics, EQ, Reverb)" },
    { "Group built-in effects by category", "Kelompokkan efek bawaan menurut kategori" },
    { "Send position", "Posisi send" },
    { "Insert and sends divider", "Pembatas insert dan send" },
    {
        "Up and Down arrow keys move the line between INSERT and SENDS: more INSERT slots or more "
        "SENDS slots.",
        "Tombol panah Atas dan Bawah menggeser garis antara INSERT dan SENDS: lebih banyak slot INSERT "
        "atau lebih banyak slot SENDS.",
    },
    { "Insert shows ", "Insert menampilkan " },
    { " slots, sends ", " slot, send " },
    { "Fader height ", "Tinggi fader " },
    {
        "Type a new channel name. Enter confirms, Escape cancels.",
        "Ketik nama channel baru. Enter mengonfirmasi, Escape membatalkan.",
    },
    {
        "Arrow keys: 1 dB, Shift: 10 dB, Control with Up or Down: 0.1 dB. Home: the default. Double-click "
        "types a value.",
        "Tombol panah: 1 dB, Shift: 10 dB, Control dengan Atas atau Bawah: 0.1 dB. Home: bawaan. "
        "Klik ganda untuk mengetik nilai.",
    },
    {
        "How far the cutoff moves, in percent of Range. Plus = cutoff up, minus = down, while the "
        "source is loud.",
        "Seberapa jauh cutoff bergerak, dalam persen dari Range. Plus = cutoff naik, minus = turun, "
        "selama sumbernya keras.",
    },
    { "The largest move of the cutoff, in octaves.", "Gerakan cutoff terbesar, dalam oktaf." },
    {
        "Source levels below this do not move the filter; the full move is reached 12 dB above it.",
        "Level sumber di bawah ini tidak menggerakkan filter; gerakan penuh tercapai 12 dB di atasnya.",
    },
    {
        "How fast the cutoff follows a louder source.",
        "Seberapa cepat cutoff mengikuti sumber yang lebih keras.",
    },
    {
        "How fast the cutoff comes back after the source gets quieter.",
        "Seberapa cepat cutoff kembali setelah sumbernya lebih pelan.",
    },
    { "Sidechain source", "Sumber sidechain" },
    { "Sidechain source ", "Sumber sidechain " },
    {
        "The channel whose level moves this filter. Opens a list.",
        "Channel yang levelnya menggerakkan filter ini. Membuka daftar.",
    },
    {
        "The channel whose level moves this filter. Source: None = no sidechain.",
        "Channel yang levelnya menggerakkan filter ini. Sumber: None = tanpa sidechain.",
    },
    { "Live level and cutoff", "Level dan cutoff langsung" },
    {
        " Double-click = type a value, Option + click = default.",
        " Klik ganda = ketik nilai, Option + klik = bawaan.",
    },
    { ". Right-click = menu.", ". Klik kanan = menu." },
    { " dB   |   Cutoff now ", " dB   |   Cutoff sekarang " },
    { "   |   green: source, orange: cutoff", "   |   hijau: sumber, oranye: cutoff" },
    { "Frequency in hertz", "Frekuensi dalam hertz" },
    {
        "Type the frequency, for example 120 or 1.5k, or off. Return to set, Escape to cancel.",
        "Ketik frekuensinya, misalnya 120 atau 1.5k, atau off. Return untuk menetapkan, Escape untuk "
        "membatalkan.",
    },
    { "Record arm", "Record arm" },
    { "Channel name", "Nama channel" },
    { "All", "Semua" },
    { "Icon ", "Ikon " },
    { "Stack ", "Tumpukan " },
    { " collapsed", " diciutkan" },
    { " expanded", " dibuka" },
    { ", collapsed", ", diciutkan" },
    { ", expanded", ", dibuka" },
    { "Copy Channel", "Salin Channel" },
    { "Meter source", "Sumber meter" },
    { " selected", " dipilih" },
    { "Channel ", "Channel " },
    { " menu, ", " menu, " },
    { "Sends", "Send" },
    { "Filter", "Filter" },
    { " fader", " fader" },
    { " input", " input" },
    { " input gain", " gain input" },
    { " MIDI port", " port MIDI" },
    { " destination", " tujuan" },
    { " level", " level" },
    { "Mute send ", "Mute send " },
    { " output", " output" },
    { " fader value", " nilai fader" },
    { " peak level", " level peak" },
    { " latency", " latensi" },
    { " hertz", " hertz" },
    { " group", " grup" },
    { " reset peak", " reset peak" },
    { " slots", " slot" },
    { " pixels", " piksel" },
    { "Height ", "Tinggi " },
    { "Rename ", "Ganti nama " },
    { " channel", " channel" },
    { " channels", " channel" },
    { "(not here)", "(tidak di sini)" },
    { "Pre Fader", "Pre Fader" },
    { "Post Fader", "Post Fader" },
    { "Centre", "Tengah" },
    { "Center", "Tengah" },
    { "Left ", "Kiri " },
    { "Right ", "Kanan " },
    { "Vocal - solo", "Vokal - solo" },
    { "Vocal - group and choir", "Vokal - grup dan paduan suara" },
    { "Drums", "Drum" },
    { "Percussion", "Perkusi" },
    { "Bass", "Bass" },
    { "Guitar", "Gitar" },
    { "Keys", "Keys" },
    { "Synth", "Synth" },
    { "Strings", "Gesek" },
    { "Brass", "Tiup logam" },
    { "Woodwind", "Tiup kayu" },
    { "Streaming", "Streaming" },
    { "Gaming", "Gaming" },
    { "Devices", "Perangkat" },
    { "Mix tools", "Alat mix" },
    { "Other", "Lainnya" },
    { "Line icons", "Ikon garis" },
    { "Delay and reverb FX", "FX delay dan reverb" },
    { "FX and utility", "FX dan utilitas" },
    { "Presets", "Preset" },
    { "Opens the ", "Membuka " },
    { "Classic", "Klasik" },
    { "Rainbow", "Pelangi" },
    { "Heat", "Panas" },
    { "Neon", "Neon" },
    { "Source", "Sumber" },
    { "Zoom", "Zoom" },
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
    { "Channel", "Channel" },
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
