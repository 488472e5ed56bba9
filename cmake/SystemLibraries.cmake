# Debian libraries behind the platform layer and the subsystems, one block per service, grouped by the
# library of ours whose services use them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# The engine library's services.
add_library(tessaro_engine_system_libs INTERFACE)
target_link_libraries(tessaro_engine_system_libs INTERFACE Threads::Threads)

# FFmpeg decodes the media files that the framework's own formats do not read.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libswscale libavutil)
target_link_libraries(tessaro_engine_system_libs INTERFACE PkgConfig::FFMPEG)

# libFLAC's stream decoder under the program's own FLAC reader, whose callbacks bound every decode and seek
# (the framework links the same library for its writer).
pkg_check_modules(TESSARO_FLAC REQUIRED IMPORTED_TARGET flac)
target_link_libraries(tessaro_engine_system_libs INTERFACE PkgConfig::TESSARO_FLAC)

# Expat reads the XML that comes from outside: its parser keeps open elements on the heap and expands
# no entity from outside the document.
pkg_check_modules(EXPAT REQUIRED IMPORTED_TARGET expat)
target_link_libraries(tessaro_engine_system_libs INTERFACE PkgConfig::EXPAT)

# LAME encodes takes to MP3 (it ships no pkg-config file).
find_library(MP3LAME_LIBRARY mp3lame REQUIRED)
find_path(MP3LAME_INCLUDE_DIR lame/lame.h REQUIRED)
target_link_libraries(tessaro_engine_system_libs INTERFACE ${MP3LAME_LIBRARY})
target_include_directories(tessaro_engine_system_libs INTERFACE ${MP3LAME_INCLUDE_DIR})

# The sound server's client library: the list of playing applications and per-application capture.
pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
target_link_libraries(tessaro_engine_system_libs INTERFACE PkgConfig::PULSE)

# ALSA's device hints tell the shared outputs from the direct hardware ones.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(tessaro_engine_system_libs INTERFACE PkgConfig::ALSA)

# The web remote's sockets, HTTP and WebSocket (Boost.Beast, header-only) and its random source, digests
# and the PIN's protection at rest (OpenSSL's libcrypto).
find_package(Boost REQUIRED)
pkg_check_modules(WEBREMOTE_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(tessaro_engine_system_libs INTERFACE Boost::boost PkgConfig::WEBREMOTE_CRYPTO)

# The user-interface library's services.
add_library(tessaro_ui_system_libs INTERFACE)

# Accessibility: the desktop's screen-reader status over D-Bus, spoken announcements.
pkg_check_modules(TESSARO_A11Y REQUIRED IMPORTED_TARGET dbus-1 speech-dispatcher)
target_link_libraries(tessaro_ui_system_libs INTERFACE PkgConfig::TESSARO_A11Y)

# Speech to text of songs for their lyrics: PocketSphinx with its US English model.
pkg_check_modules(POCKETSPHINX REQUIRED IMPORTED_TARGET pocketsphinx)
target_link_libraries(tessaro_ui_system_libs INTERFACE PkgConfig::POCKETSPHINX)

# OpenSSL's libcrypto checks the Ed25519 signatures of update documents and hashes downloads.
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)
target_link_libraries(tessaro_ui_system_libs INTERFACE PkgConfig::LIBCRYPTO)

# The jam-room and remote-help libraries' services: OpenSSL for the device key and TLS, Boost.Beast
# (headers only) for the service's WebSocket.
add_library(tessaro_veyra_system_libs INTERFACE)
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(VEYRA_SSL REQUIRED IMPORTED_TARGET libssl libcrypto)
target_link_libraries(tessaro_veyra_system_libs INTERFACE Boost::headers PkgConfig::VEYRA_SSL Threads::Threads)
# The room's audio codec.
pkg_check_modules(VEYRA_OPUS REQUIRED IMPORTED_TARGET opus)
target_link_libraries(tessaro_veyra_system_libs INTERFACE PkgConfig::VEYRA_OPUS)
# Remote help's peer connection: the ICE agent (libnice, on GLib) and SCTP for the data channels (usrsctp);
# DTLS comes from OpenSSL above.
pkg_check_modules(VEYRA_HELP_PEER REQUIRED IMPORTED_TARGET nice glib-2.0 gobject-2.0 usrsctp)
target_link_libraries(tessaro_veyra_system_libs INTERFACE PkgConfig::VEYRA_HELP_PEER)
# Remote help's picture tiles: Debian's TurboJPEG 2 library, reached through a small shim of the newer calls.
pkg_check_modules(VEYRA_HELP_JPEG REQUIRED IMPORTED_TARGET libturbojpeg)
target_link_libraries(tessaro_veyra_system_libs INTERFACE PkgConfig::VEYRA_HELP_JPEG)

# The visualiser draws off screen through EGL without a window (Mesa's surfaceless platform), so its render
# thread never shares the display connection of the windows; X11 only for the window manager's full screen.
pkg_check_modules(TESSARO_PICTURE REQUIRED IMPORTED_TARGET egl x11)
target_link_libraries(tessaro_ui_system_libs INTERFACE PkgConfig::TESSARO_PICTURE)
