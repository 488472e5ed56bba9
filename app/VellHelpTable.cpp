#include "app/VellHelp.h"

// Key names are written the Mac way ("Cmd", "Option"); VellHelp::text shows them as PC key names.

namespace
{
constexpr VellHelp::Row rows[] = {
    {"menu.checkUpdates", "Check for Updates", "Periksa Update"},
    {"menu.autoUpdate", "Check for updates automatically", "Periksa update secara otomatis"},
    {"menu.helpBalloons", "Show tooltips", "Tampilkan tooltip"},
    {"menu.helpLang", "Help language", "Bahasa bantuan"},
    {"menu.langEnglish", "English", "English"},
    {"menu.langIndonesian", "Bahasa Indonesia", "Bahasa Indonesia"},
    {"update.available", "Update available: {v}  -  click to download",
     "Update tersedia: {v}  -  klik untuk mengunduh"},
    {"update.tip",
     "A newer version is available. Click to open the download page. Right-click: skip this version.",
     "Versi yang lebih baru tersedia. Klik untuk membuka halaman unduh. Klik kanan: lewati versi ini."},
    {"update.skip", "Skip this version", "Lewati versi ini"},
    {"update.download", "Download", "Unduh"},
    {"update.later", "Later", "Nanti"},
    {"update.title", "Software Update", "Update Software"},
    {"update.found", "Version {v} is available (you have {c}).", "Versi {v} tersedia (versi Anda {c})."},
    {"update.latest", "You are using the latest version ({c}).", "Anda sudah memakai versi terbaru ({c})."},
    {"update.nomanifest", "No update information is published yet. Please try again later.",
     "Belum ada informasi update yang diterbitkan. Silakan coba lagi nanti."},
    {"update.failed", "Could not check for updates. Check your internet connection and try again.",
     "Tidak dapat memeriksa update. Periksa koneksi internet Anda lalu coba lagi."},
    {"h.tb.logo", "Tessaro Nomi. Click for the splash screen with the version number.",
     "Tessaro Nomi. Klik untuk splash screen dan nomor versi."},
    {"h.tb.file", "File menu: New, Open, Save (Cmd+S), Save As, Open Recent, Scene, Quit.",
     "Menu File: New, Open, Save (Cmd+S), Save As, Open Recent, Scene, Quit."},
    {"h.tb.edit", "Edit menu: Undo / Redo, Copy / Paste / Cut / Delete channel, Select All, Deselect.",
     "Menu Edit: Undo / Redo, Copy / Paste / Cut / Delete channel, Select All, Deselect."},
    {"h.tb.view",
     "View menu: Fit Window to Screen, Sample Pads, Reset All Peaks and Xruns, Peak Hold, Strip Width "
     "(zoom).",
     "Menu View: Fit Window to Screen, Sample Pads, Reset All Peaks and Xruns, Peak Hold, Strip Width "
     "(zoom)."},
    {"h.tb.setup",
     "Setup menu: Hardware, Plug-Ins, Audio Glitch Log, Live Mode, Pan Law, plug-in formats and update "
     "settings.",
     "Menu Setup: Hardware, Plug-Ins, Audio Glitch Log, Live Mode, Pan Law, format plug-in dan "
     "pengaturan update."},
    {"h.tb.undo", "Undo the last mixer change (Cmd+Z).", "Batalkan perubahan mixer terakhir (Cmd+Z)."},
    {"h.tb.redo", "Redo the change you undid (Shift+Cmd+Z).",
     "Ulangi perubahan yang dibatalkan (Shift+Cmd+Z)."},
    {"h.tb.del", "Delete the selected channel(s).", "Hapus channel yang dipilih."},
    {"h.tb.add", "Add a new channel (New Channel wizard).", "Tambah channel baru (wizard New Channel)."},
    {"h.tb.scenePrev",
     "Go to the previous scene. Right-click = MIDI / Key Learn (CC, note or a computer key).",
     "Pindah ke scene sebelumnya. Klik kanan = MIDI / Key Learn (CC, note, atau tombol keyboard)."},
    {"h.tb.sceneNext", "Go to the next scene. Right-click = MIDI / Key Learn (CC, note or a computer key).",
     "Pindah ke scene berikutnya. Klik kanan = MIDI / Key Learn (CC, note, atau tombol keyboard)."},
    {"h.tb.sceneBox",
     "Scenes. Hover a row: x deletes it, the pencil renames it. Right-click for the scene menu.",
     "Daftar scene. Arahkan ke baris: x menghapus, pensil mengganti nama. Klik kanan untuk menu scene."},
    {"h.tb.store", "Store the current mixer into this scene and save the file (Cmd+S).",
     "Simpan mixer sekarang ke scene ini dan simpan file (Cmd+S)."},
    {"h.tb.new", "Create a new scene from the current mixer, after the active one.",
     "Buat scene baru dari mixer sekarang, setelah scene yang aktif."},
    {"h.tb.tap", "Tap tempo (shortcut: /).", "Ketuk tempo (pintasan: /)."},
    {"h.tb.bpm", "Mixer tempo (BPM). Double-click to type a value, or use Tap.",
     "Tempo mixer (BPM). Double-click untuk mengetik angka, atau pakai Tap."},
    {"h.tb.bpmAuto", "Tempo detected automatically (Tempo Detector). Tap or type to override.",
     "Tempo terdeteksi otomatis (Tempo Detector). Tap atau ketik untuk menimpa."},
    {"h.tb.bpmExt", "Tempo from external MIDI Clock.", "Tempo dari MIDI Clock eksternal."},
    {"h.tb.sync",
     "Sync: INT = internal clock, EXT = MIDI Clock from a DAW or drum machine. Click to choose the port.",
     "Sync: INT = jam internal, EXT = MIDI Clock dari DAW atau drum machine. Klik untuk memilih port."},
    {"h.tb.samplerate",
     "Sample rate the audio device is running at right now. Click to choose a rate the hardware "
     "supports.",
     "Sample rate yang sedang dipakai audio device. Klik untuk memilih rate yang didukung hardware."},
    {"h.tb.pads", "Sample Pads: opens the pad window (creates the Sample Pad channel if it is missing).",
     "Sample Pads: membuka jendela pad (membuat channel Sample Pad kalau belum ada)."},
    {"h.tb.recorder",
     "Media (adds the \"Media\" channel when the mixer has none): your songs and takes in a library "
     "with playlists (drop files or folders on it), played through the INPUT \"Media\" of a channel or "
     "straight to outputs. REC records the Source into a take; right-click REC = Retrospective Record "
     "(keeps the last 5 minutes) and Save the Last 5 Minutes.",
     "Media (menambah channel \"Media\" kalau mixer belum punya): lagu dan take dalam library dengan "
     "playlist (drop file atau folder ke jendelanya), diputar lewat INPUT \"Media\" sebuah channel atau "
     "langsung ke output. REC merekam Source menjadi take; klik kanan REC = Retrospective Record "
     "(menyimpan 5 menit terakhir) dan Simpan 5 Menit Terakhir."},
    {"h.tb.meters",
     "Meter Strip: a floating window of level meters. Choose the channel each meter shows; it stays "
     "above the mixer.",
     "Meter Strip: jendela meter yang melayang. Pilih channel untuk tiap meter; selalu tampil di atas "
     "mixer."},
    {"h.tb.visualiser",
     "Visualiser: moving pictures that follow the sound of a channel. In its window, PIN puts it in the "
     "right sidebar under the Media player; PIN again for a window.",
     "Visualiser: gambar bergerak yang mengikuti suara sebuah channel. Di jendelanya, PIN menaruhnya di "
     "sidebar kanan di bawah Media player; PIN lagi untuk kembali ke jendela."},
    {"h.tb.panic",
     "Panic: stops the media player and every sample pad at once and sends All Notes Off to the "
     "instruments.",
     "Panic: menghentikan media player dan semua sample pad sekaligus dan mengirim All Notes Off ke "
     "instrumen."},
    {"h.tb.helpMenu",
     "Help menu: tooltips on / off and the third-party licenses. The language is in Setup > Language.",
     "Menu Help: tooltip nyala / mati dan lisensi pihak ketiga. Bahasanya ada di Setup > Bahasa."},
    {"h.tb.about", "Show the splash screen with the version number.",
     "Tampilkan splash screen dan nomor versi."},
    {"h.tb.help", "Tooltips on / off. The language is in Setup > Language.",
     "Tooltip nyala / mati. Bahasanya ada di Setup > Bahasa."},
    {"h.st.midi", "MIDI activity light. It shows LRN while MIDI Learn waits for a control.",
     "Lampu aktivitas MIDI. Tampil LRN saat MIDI Learn menunggu kontrol."},
    {"h.st.cpu",
     "Audio callback load. XR = blocks that overran their deadline or were skipped (clicks). Click for "
     "the vertical meter.",
     "Beban audio callback. XR = blok yang melewati batas waktunya atau dilewati (klik). Klik untuk "
     "meter vertikal."},
    {"h.st.device", "Audio device, sample rate and buffer size in use. Click to open the hardware set-up.",
     "Audio device, sample rate dan buffer size yang dipakai. Klik untuk membuka pengaturan hardware."},
    {"h.s.preset",
     "Channel preset. Hover a row: x deletes it, the pencil renames it. Cmd + left / right arrow = "
     "previous / next preset.",
     "Preset channel. Arahkan ke baris: x menghapus, pensil mengganti nama. Cmd + panah kiri / kanan = "
     "preset sebelumnya / berikutnya."},
    {"h.s.presetPrev", "Previous preset.", "Preset sebelumnya."},
    {"h.s.presetNext", "Next preset.", "Preset berikutnya."},
    {"h.s.copy", "Copy the settings of this channel.", "Salin pengaturan channel ini."},
    {"h.s.paste", "Paste the copied channel settings into this channel.",
     "Tempel pengaturan channel yang disalin ke channel ini."},
    {"h.s.save", "Save the settings of this channel as a channel preset.",
     "Simpan pengaturan channel ini sebagai preset channel."},
    {"h.s.reset", "Reset this channel to its default settings.",
     "Kembalikan channel ini ke pengaturan bawaan."},
    {"h.s.input", "Input source of the channel. Right-click to rename a port.",
     "Sumber input channel. Klik kanan untuk mengganti nama port."},
    {"h.s.gain",
     "Input trim: -24 dB to +6 dB. Drag left / right or Shift + scroll: 1 dB, with Cmd / Ctrl 0.1 dB. "
     "Double-click = type a value, Option / Alt + click = 0 dB. Right-click = MIDI Learn.",
     "Trim input: -24 dB sampai +6 dB. Seret kiri / kanan atau Shift + scroll: 1 dB, dengan Cmd / Ctrl "
     "0.1 dB. Double-click = ketik angka, Option / Alt + klik = 0 dB. Klik kanan = MIDI Learn."},
    {"h.s.mono", "Mono / Stereo input. Click to switch.", "Input mono / stereo. Klik untuk mengganti."},
    {"h.s.inv", "Invert the phase (polarity) of the input.", "Balik fase (polaritas) input."},
    {"h.s.midiPort", "MIDI input port of this instrument (None, All or one port).",
     "Port input MIDI instrumen ini (None, All atau satu port)."},
    {"h.s.midiChannel", "MIDI channel of this instrument (All or 1-16).",
     "Channel MIDI instrumen ini (All atau 1-16)."},
    {"h.s.hpf",
     "High-pass filter: removes bass below this frequency. Drag or scroll; Cmd / Ctrl = 0.1 Hz steps. "
     "Double-click = off. Right-click = MIDI Learn.",
     "Filter high-pass: membuang bass di bawah frekuensi ini. Seret atau scroll; Cmd / Ctrl = langkah "
     "0.1 Hz. Double-click = mati. Klik kanan = MIDI Learn."},
    {"h.s.lpf",
     "Low-pass filter: removes treble above this frequency. Drag or scroll; Cmd / Ctrl = 0.1 Hz steps. "
     "Double-click = off. Right-click = MIDI Learn.",
     "Filter low-pass: membuang treble di atas frekuensi ini. Seret atau scroll; Cmd / Ctrl = langkah "
     "0.1 Hz. Double-click = mati. Klik kanan = MIDI Learn."},
    {"h.s.insert",
     "Insert slot: pick an effect or plug-in. Click a filled slot to open its window, drag it to move "
     "it. Right-click: Bypass and MIDI Learn. Drag the line between INSERT and SENDS to give one of "
     "them more slots.",
     "Slot insert: pilih efek atau plug-in. Klik slot yang terisi untuk membuka jendelanya, seret untuk "
     "memindahkannya. Klik kanan: Bypass dan MIDI Learn. Seret garis antara INSERT dan SENDS untuk "
     "memberi salah satunya lebih banyak slot."},
    {"h.s.insertBypass", "Bypass this insert (turn it off without removing it).",
     "Bypass insert ini (matikan tanpa menghapusnya)."},
    {"h.s.send",
     "Send: route part of the signal to a bus or an output. The knob sets the level (1 dB steps, with "
     "Cmd / Ctrl 0.1 dB). Right-click the slot: Mute and MIDI Learn.",
     "Send: kirim sebagian sinyal ke bus atau output. Knob mengatur levelnya (langkah 1 dB, dengan Cmd "
     "/ Ctrl 0.1 dB). Klik kanan slot: Mute dan MIDI Learn."},
    {"h.s.sendKnob",
     "Send level. Drag left / right (Cmd / Ctrl = fine), Shift + scroll, double-click = type a value. "
     "Right-click: Pre / Post fader and MIDI Learn.",
     "Level send. Seret kiri / kanan (Cmd / Ctrl = halus), Shift + scroll, double-click = ketik angka. "
     "Klik kanan: Pre / Post fader dan MIDI Learn."},
    {"h.s.sendMute", "Mute this send.", "Bisukan send ini."},
    {"h.s.output", "Output destination. Tick more than one for Master and hardware outputs.",
     "Tujuan output. Centang lebih dari satu untuk Master dan output hardware."},
    {"h.s.pan",
     "Pan: left / right position, in steps of 1 (Cmd / Ctrl: 0.1). Shift + scroll over the knob or "
     "scroll over the value. Double-click = centre, triple-click = full reset. Right-click: Balance / "
     "Stereo Pan mode and MIDI Learn.",
     "Pan: posisi kiri / kanan, langkah 1 (Cmd / Ctrl: 0.1). Shift + scroll di atas knob atau scroll di "
     "atas angkanya. Double-click = tengah, triple-click = reset penuh. Klik kanan: mode Balance / "
     "Stereo Pan dan MIDI Learn."},
    {"h.s.icon",
     "Channel icon. Click to choose a picture (the channel name follows). Drag it to another channel to "
     "move it, Option + drag to copy it. Right-click: Copy, Paste, Delete Icon.",
     "Ikon channel. Klik untuk memilih gambar (nama channel ikut berubah). Seret ke channel lain untuk "
     "memindahkannya, Option + seret untuk menyalinnya. Klik kanan: Copy, Paste, Delete Icon."},
    {"h.s.fader",
     "Fader: channel volume. Drag the handle. Shift + scroll over the fader, or scroll over the value = "
     "1 dB (Cmd = 0.1 dB), double-click = type the dB, Option / Alt + click = 0 dB, right-click = MIDI "
     "Learn, Hide Fader, Reset Section Size, Show Fader as Slider / Knob.",
     "Fader: volume channel. Seret pegangannya. Shift + scroll di atas fader, atau scroll di atas "
     "angkanya = 1 dB (Cmd = 0.1 dB), double-click = ketik dB, Option / Alt + klik = 0 dB, klik kanan = "
     "MIDI Learn, Hide Fader, Reset Section Size, Show Fader as Slider / Knob."},
    {"h.s.faderKnob",
     "Fader as a knob: channel volume. Drag up / down, Shift + scroll over the knob, or scroll over the "
     "value = 1 dB (Cmd = 0.1 dB), double-click = type the dB, Option / Alt + click = 0 dB. The knob "
     "box has a fixed size; INSERT and SENDS get the room. Right-click = MIDI Learn, Hide Fader, Show "
     "Fader as Slider / Knob.",
     "Fader sebagai knob: volume channel. Seret ke atas / bawah, Shift + scroll di atas knob, atau "
     "scroll di atas angkanya = 1 dB (Cmd = 0.1 dB), double-click = ketik dB, Option / Alt + klik = 0 "
     "dB. Kotak knob berukuran tetap; INSERT dan SENDS mendapat ruangnya. Klik kanan = MIDI Learn, Hide "
     "Fader, Show Fader as Slider / Knob."},
    {"h.s.faderValue", "Fader value in dB. Double-click and type a value (or -inf), Enter applies it.",
     "Nilai fader dalam dB. Double-click lalu ketik angka (atau -inf), Enter menerapkannya."},
    {"h.s.meter",
     "Level meter. The number is the peak: click it to reset (Option = all channels). Right-click "
     "chooses the meter source.",
     "Meter level. Angkanya adalah peak: klik untuk mereset (Option = semua channel). Klik kanan "
     "memilih sumber meter."},
    {"h.s.mute",
     "Mute. Click and drag across other channels to set many at once. Option / Alt + click = only this "
     "channel; Cmd / Ctrl + click = every channel except this one.",
     "Mute. Klik lalu seret melintasi channel lain untuk mengatur banyak sekaligus. Option / Alt + klik "
     "= hanya channel ini; Cmd / Ctrl + klik = semua channel kecuali yang ini."},
    {"h.s.recArm",
     "Record arm: an armed channel is recorded when REC is pressed in the Media window (one file per "
     "channel or one stereo file, chosen under Setup > Recording). When nothing is armed, the Master is "
     "recorded. Option / Alt + click = only this channel; Cmd / Ctrl + click = every channel except "
     "this one. Right-click = MIDI / Key Learn.",
     "Record arm: channel yang di-arm direkam saat REC ditekan di jendela Media (satu file per channel "
     "atau satu file stereo, dipilih di Setup > Recording). Kalau tidak ada yang di-arm, Master yang "
     "direkam. Option / Alt + klik = hanya channel ini; Cmd / Ctrl + klik = semua channel kecuali yang "
     "ini. Klik kanan = MIDI / Key Learn."},
    {"h.s.solo",
     "Solo. Click and drag across other channels to set many at once. Right-click = Solo Safe and MIDI "
     "/ Key Learn. Option / Alt + click = only this channel; Cmd / Ctrl + click = every channel except "
     "this one.",
     "Solo. Klik lalu seret melintasi channel lain untuk mengatur banyak sekaligus. Klik kanan = Solo "
     "Safe dan MIDI / Key Learn. Option / Alt + klik = hanya channel ini; Cmd / Ctrl + klik = semua "
     "channel kecuali yang ini."},
    {"h.s.safe", "Safe: the channel stays audible when another channel is soloed.",
     "Safe: channel tetap terdengar saat channel lain di-solo."},
    {"h.s.latency",
     "Latency in ms that the effects of this channel add, together with the delay compensation if there "
     "is any.",
     "Latensi dalam ms yang ditambahkan efek pada channel ini, beserta kompensasi delay kalau ada."},
    {"h.s.name",
     "Channel name. Drag it to change the channel order. Double-click to rename. Right-click for the "
     "channel menu (colour, rename, copy, paste, section sizes).",
     "Nama channel. Seret untuk mengubah urutan channel. Double-click untuk mengganti nama. Klik kanan "
     "untuk menu channel (warna, ganti nama, salin, tempel, ukuran bagian)."},
    {"h.s.group", "Folder of channels: click to open or close it. Right-click for the folder menu.",
     "Folder channel: klik untuk membuka atau menutupnya. Klik kanan untuk menu folder."},
    {"h.pad.cell",
     "Pad: click to select and play it (Cmd / Shift = select several). Drop a sample file (WAV, AIFF, "
     "FLAC) on it, drag it onto another pad to swap, right-click for the menu.",
     "Pad: klik untuk memilih dan memainkannya (Cmd / Shift = pilih beberapa). Drop file sample (WAV, "
     "AIFF, FLAC) ke pad, seret ke pad lain untuk bertukar, klik kanan untuk menu."},
    {"h.pad.gain",
     "Pad volume (-60 to +6 dB). Drag or scroll: 1 dB, with Cmd / Ctrl 0.1 dB. Option+click = 0 dB, "
     "right-click = MIDI Learn.",
     "Volume pad (-60 sampai +6 dB). Seret atau scroll: 1 dB, dengan Cmd / Ctrl 0.1 dB. Option+klik = 0 "
     "dB, klik kanan = MIDI Learn."},
    {"h.pad.midiPort", "MIDI input port that triggers the pads (All or one port).",
     "Port input MIDI yang memicu pad (All atau satu port)."},
    {"h.pad.midiCh", "MIDI channel that triggers the pads (All or 1-16).",
     "Channel MIDI yang memicu pad (All atau 1-16)."},
    {"h.pad.vel", "Velocity sensitive: MIDI velocity / CC value sets the pad level. Off = always full level.",
     "Peka velocity: velocity MIDI / nilai CC mengatur level pad. Mati = selalu level penuh."},
    {"h.pad.norm",
     "Auto normalize: every sample plays at a -1 dBFS peak (pad gain still applies). Not destructive.",
     "Normalisasi otomatis: setiap sample diputar dengan peak -1 dBFS (gain pad tetap berlaku). Tidak "
     "merusak file."},
    {"h.pad.save", "Save the pads as a kit (the samples are copied next to it).",
     "Simpan pad sebagai kit (sample disalin ke sebelahnya)."},
    {"h.pad.load", "Load a kit into the pads.", "Muat kit ke pad."},
    {"h.pad.undo", "Undo the last mixer change (Cmd+Z).", "Batalkan perubahan mixer terakhir (Cmd+Z)."},
    {"h.pad.redo", "Redo the change you undid (Shift+Cmd+Z).",
     "Ulangi perubahan yang dibatalkan (Shift+Cmd+Z)."},
    {"h.pad.all", "Show all 64 pads at once instead of one bank of 16.",
     "Tampilkan semua 64 pad sekaligus, bukan satu bank berisi 16."},
    {"h.pad.stop", "Stop all playing pads. Right-click: MIDI Learn (a note or a CC plays Stop too).",
     "Hentikan semua pad yang berbunyi. Klik kanan: MIDI Learn (note atau CC juga menjalankan Stop)."},
    {"h.pad.key", "Click, then press a computer key to map it to this pad (Backspace = clear).",
     "Klik, lalu tekan tombol keyboard untuk memetakannya ke pad ini (Backspace = hapus)."},
    {"h.pad.recSource",
     "Record the post-insert signal of a channel or bus (hidden side chain tap) into the selected pad.",
     "Rekam sinyal post-insert sebuah channel atau bus (tap side chain tersembunyi) ke pad yang dipilih."},
    {"h.pad.rec", "Start / stop recording the chosen source into the selected pad.",
     "Mulai / hentikan perekaman sumber yang dipilih ke pad yang dipilih."},
    {"h.pad.choke",
     "Choke group: triggering this pad cuts other pads in the same group (hi-hat open / closed).",
     "Grup choke: memicu pad ini memotong pad lain di grup yang sama (hi-hat terbuka / tertutup)."},
    {"h.pad.rename", "Rename the sample file on disk (wav / aif).",
     "Ganti nama file sample di disk (wav / aif)."},
    {"h.pad.clear", "Clear this pad (removes its sample from the pad, the file stays on disk).",
     "Kosongkan pad ini (sample dilepas dari pad, filenya tetap ada di disk)."},
    {"h.pad.note", "MIDI note that triggers this pad (empty = none).",
     "Note MIDI yang memicu pad ini (kosong = tidak ada)."},
    {"h.pad.cc", "MIDI CC number that triggers this pad (empty = none).",
     "Nomor CC MIDI yang memicu pad ini (kosong = tidak ada)."},
    {"h.pad.learn",
     "MIDI Learn: press a key or move a control on your MIDI device and it is assigned to this pad "
     "(note or CC, whichever comes first).",
     "MIDI Learn: tekan tuts atau gerakkan kontrol di perangkat MIDI Anda dan itu dipasangkan ke pad "
     "ini (note atau CC, mana yang datang lebih dulu)."},
    {"h.pad.play", "Play the selected pad.", "Mainkan pad yang dipilih."},
    {"h.pad.wave", "Waveform of the selected sample. Drag the start and end handles to trim it.",
     "Waveform sample yang dipilih. Seret pegangan awal dan akhir untuk memotongnya."},
    {"h.fx.bypass", "Bypass: switch this effect off without removing it. Right-click = MIDI Learn.",
     "Bypass: matikan efek ini tanpa menghapusnya. Klik kanan = MIDI Learn."},
    {"h.fx.copy", "Copy the settings of this effect.", "Salin pengaturan efek ini."},
    {"h.fx.paste", "Paste the copied settings (works for the same kind of effect only).",
     "Tempel pengaturan yang disalin (hanya untuk jenis efek yang sama)."},
    {"h.fx.reset", "Reset all parameters of this effect to their defaults.",
     "Kembalikan semua parameter efek ini ke nilai bawaannya."},
    {"h.fx.undo", "Undo the last change of this plug-in (Cmd+Z). The mixer is not touched.",
     "Batalkan perubahan terakhir plug-in ini (Cmd+Z). Mixer tidak tersentuh."},
    {"h.fx.redo", "Redo the plug-in change you undid (Shift+Cmd+Z).",
     "Ulangi perubahan plug-in yang dibatalkan (Shift+Cmd+Z)."},
    {"h.fx.size", "Reset the window to its default size.", "Kembalikan jendela ke ukuran bawaannya."},
    {"h.fx.top",
     "On: plug-in windows stay above the mixer. Off: they are normal windows. Applies to every plug-in "
     "window.",
     "Nyala: jendela plug-in selalu di atas mixer. Mati: jendela biasa. Berlaku untuk semua jendela "
     "plug-in."},
    {"h.fx.knob",
     "Drag or scroll: whole steps; hold Cmd / Ctrl for 0.1 steps. Double-click = type a value, Option / "
     "Alt + click = default, right-click = MIDI Learn.",
     "Seret atau scroll: langkah utuh; tahan Cmd / Ctrl untuk langkah 0.1. Double-click = ketik angka, "
     "Option / Alt + klik = bawaan, klik kanan = MIDI Learn."},
    {"h.hw.handle",
     "Drag to change the order of the devices (this is the order of the channels). Several selected "
     "rows move together.",
     "Seret untuk mengubah urutan device (ini urutan channelnya). Beberapa baris terpilih bergerak "
     "bersama."},
    {"h.hw.check", "Use this device. On a selected row it switches every selected row.",
     "Pakai device ini. Pada baris terpilih, semua baris terpilih ikut berubah."},
    {"h.hw.clock", "Clock master: the other devices follow the clock of this one.",
     "Clock master: device lain mengikuti clock device ini."},
    {"h.hw.up", "Move the selected device(s) up one step.",
     "Pindahkan device yang dipilih satu langkah ke atas."},
    {"h.hw.down", "Move the selected device(s) down one step.",
     "Pindahkan device yang dipilih satu langkah ke bawah."},
    {"h.hw.apply", "Apply: switch the audio to the devices ticked here.",
     "Terapkan: pindahkan audio ke device yang dicentang di sini."},
    {"h.hw.rate", "Sample rate of the audio device.", "Sample rate audio device."},
    {"h.hw.buffer", "Buffer size: smaller = less delay but more CPU load and a higher risk of clicks.",
     "Buffer size: lebih kecil = delay lebih sedikit tetapi beban CPU lebih besar dan risiko klik lebih "
     "tinggi."},
    {"h.hw.in", "Which input channels Tessaro uses.", "Channel input mana yang dipakai Tessaro."},
    {"h.hw.out", "Which output channels Tessaro uses.", "Channel output mana yang dipakai Tessaro."},
    {"h.hw.master", "Default Master output: the output pair a new Master channel plays to.",
     "Output Master bawaan: pasangan output yang dipakai channel Master baru."},
    {"h.hw.midiPort", "Switch this MIDI input port on or off. A port that is off is not opened at all.",
     "Nyalakan atau matikan port input MIDI ini. Port yang mati sama sekali tidak dibuka."},
};
} // namespace

std::span<const VellHelp::Row> VellHelp::table()
{
    return rows;
}
