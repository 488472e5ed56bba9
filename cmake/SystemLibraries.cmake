# Debian libraries behind the platform layer and the subsystems.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# FFmpeg decodes the media files that the framework's own formats do not read.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)

# The framework's Ogg Vorbis reader calls libvorbis itself, not only through vorbisfile.
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbis)

add_library(tessaro_system_libs INTERFACE)
target_link_libraries(tessaro_system_libs INTERFACE Threads::Threads PkgConfig::FFMPEG PkgConfig::VORBIS)
