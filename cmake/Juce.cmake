# JUCE from Debian's juce-modules-source, compiled once into one static library.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_SYSTEM_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg libpng libjpeg libcurl)

# Every JUCE switch in one place.
add_library(tessaro_juce_options INTERFACE)
target_compile_definitions(tessaro_juce_options INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_MODAL_LOOPS_PERMITTED=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=1
    JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_USE_MP3AUDIOFORMAT=1
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_ALSA=1
    JUCE_JACK=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
target_link_libraries(tessaro_juce_options INTERFACE
    juce::juce_recommended_config_flags)

add_library(tessaro_juce STATIC)
target_link_libraries(tessaro_juce
    PRIVATE
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        juce::juce_audio_basics juce::juce_audio_devices juce::juce_audio_formats
        juce::juce_audio_processors juce::juce_audio_utils
        juce::juce_dsp juce::juce_opengl juce::juce_cryptography
    PUBLIC
        tessaro_juce_options
        PkgConfig::JUCE_SYSTEM_CODECS)
# Consumers see the module headers and the module switches the modules themselves define.
target_include_directories(tessaro_juce INTERFACE $<TARGET_PROPERTY:tessaro_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(tessaro_juce INTERFACE $<TARGET_PROPERTY:tessaro_juce,COMPILE_DEFINITIONS>)
set_target_properties(tessaro_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)
# JUCE's own sources are not ours to warn about.
target_compile_options(tessaro_juce PRIVATE -w)
