# Debian libraries behind the platform layer and the subsystems.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(tessaro_system_libs INTERFACE)
target_link_libraries(tessaro_system_libs INTERFACE Threads::Threads)

# ALSA's device hints tell the shared outputs from the direct hardware ones.
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
target_link_libraries(tessaro_system_libs INTERFACE PkgConfig::ALSA)
