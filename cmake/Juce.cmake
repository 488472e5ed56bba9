# JUCE from Debian's juce-modules-source, compiled once into static libraries: the modules without a user
# interface (tessaro_juce_base), the user-interface modules on top of them (tessaro_juce_gui), and OpenGL and
# the audio utilities each in a small library of its own on top of those, for the few sources that may use
# them (tessaro_juce_opengl, tessaro_juce_audio_utils).
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(JUCE_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac vorbisfile vorbisenc vorbis ogg libcurl)
pkg_check_modules(JUCE_IMAGE_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg)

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

# The modules one library compiles. A module target of JUCE's carries its dependencies' sources too, so
# each library takes the sources of its own modules only and links the library below for the rest.
set(TESSARO_JUCE_BASE_MODULES
    juce_core juce_events juce_data_structures
    juce_audio_basics juce_audio_devices juce_audio_formats juce_dsp juce_cryptography)
set(TESSARO_JUCE_GUI_MODULES
    juce_graphics juce_gui_basics juce_gui_extra juce_audio_processors)

# tessaro_juce_library(<target> <modules...>)
# Consumers find the module headers in a folder of their own that holds these modules alone, so code
# that links only the base library cannot even include a user-interface module. The base library is
# built without JUCE_MODULE_AVAILABLE_juce_graphics, which keeps juce_audio_devices.h from including
# juce_graphics (the only user-interface module a base module's header reaches for on Linux).
function(tessaro_juce_library target)
    add_library(${target} STATIC)
    set(view ${CMAKE_BINARY_DIR}/juce-modules/${target})
    file(MAKE_DIRECTORY ${view})
    get_property(all_modules GLOBAL PROPERTY _juce_module_names)
    foreach(module IN LISTS ARGN)
        if(NOT EXISTS ${view}/${module})
            file(CREATE_LINK ${JUCE_MODULES_DIR}/${module} ${view}/${module} SYMBOLIC)
        endif()
        get_target_property(sources ${module} INTERFACE_SOURCES)
        target_sources(${target} PRIVATE ${sources})
        target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${target} PUBLIC $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_DEFINITIONS>)
        target_compile_features(${target} PUBLIC $<TARGET_PROPERTY:${module},INTERFACE_COMPILE_FEATURES>)
        # System libraries and helper targets; other JUCE modules come from the library below.
        get_target_property(links ${module} INTERFACE_LINK_LIBRARIES)
        if(NOT links)
            set(links "")
        endif()
        foreach(link IN LISTS links)
            if(NOT link IN_LIST all_modules)
                target_link_libraries(${target} PRIVATE ${link})
            endif()
        endforeach()
    endforeach()
    target_include_directories(${target} INTERFACE ${view})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    # JUCE's own sources are not ours to warn about.
    target_compile_options(${target} PRIVATE -w)
endfunction()

tessaro_juce_library(tessaro_juce_base ${TESSARO_JUCE_BASE_MODULES})
target_link_libraries(tessaro_juce_base
    PUBLIC tessaro_juce_options
    PRIVATE PkgConfig::JUCE_AUDIO_CODECS)
# The JACK client is named after the program, not the framework. Only the audio-devices module's source
# sees the name, so no other compiler cache entry depends on it.
set_property(SOURCE ${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS "JUCE_JACK_CLIENT_NAME=\"Tessaro Nomi\"")

tessaro_juce_library(tessaro_juce_gui ${TESSARO_JUCE_GUI_MODULES})
target_link_libraries(tessaro_juce_gui
    PUBLIC tessaro_juce_base
    PRIVATE PkgConfig::JUCE_IMAGE_CODECS)
# LV2 hosting (through the framework's bundled LV2 libraries) is switched on for the framework's own
# sources alone: the plug-in host reaches the format only through the default formats, so our code and
# its compiler cache entries do not depend on the switch.
target_compile_definitions(tessaro_juce_gui PRIVATE JUCE_PLUGINHOST_LV2=1)

# OpenGL, for the visualiser's picture alone: a library of its own, so the sources that draw through it
# are the only ones compiled with its header folder (tessaro_opengl_sources).
tessaro_juce_library(tessaro_juce_opengl juce_opengl)
target_link_libraries(tessaro_juce_opengl PUBLIC tessaro_juce_gui)

# tessaro_opengl_sources(<source>...): these sources may include the OpenGL module.
function(tessaro_opengl_sources)
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY INCLUDE_DIRECTORIES
                 ${CMAKE_BINARY_DIR}/juce-modules/tessaro_juce_opengl)
endfunction()

# The framework's audio device selector, for the Setup menu's device chooser alone: a library of its own
# like OpenGL, so only that chooser's source is compiled with the module's header folder.
tessaro_juce_library(tessaro_juce_audio_utils juce_audio_utils)
target_link_libraries(tessaro_juce_audio_utils PUBLIC tessaro_juce_gui)

# tessaro_audio_utils_sources(<source>...): these sources may include the audio-utilities module.
function(tessaro_audio_utils_sources)
    set_property(SOURCE ${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY INCLUDE_DIRECTORIES
                 ${CMAKE_BINARY_DIR}/juce-modules/tessaro_juce_audio_utils)
endfunction()
