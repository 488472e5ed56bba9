# Where updates come from and which key signs them: build settings of the update check.
set(TESSARO_UPDATE_SERVER "https://updates.tessaro-nomi.com" CACHE STRING
    "Scheme and host of the update server, without a trailing slash")
set(TESSARO_RELEASE_KEY "c204f22343bebe56e91f58ef1e762961e8352cff2c7613210fb0f0bdf673a775" CACHE STRING
    "Ed25519 public key of the releases, 64 hexadecimal digits")
set(TESSARO_WEB_SITE "https://www.tessaro-nomi.com" CACHE STRING
    "Scheme and host of the maker's web site, which publishes the unsigned web manifest")
set(TESSARO_DOWNLOAD_PAGE "https://www.tessaro-nomi.com/download" CACHE STRING
    "The page where users download the program by hand")

# The update check is compiled from the foundation's view of the tree (CMakeLists.txt), where its source is a
# link at the same path.
set_source_files_properties(${CMAKE_BINARY_DIR}/layer-views/foundation-ui/app/Ota.cpp PROPERTIES COMPILE_DEFINITIONS
    "TESSARO_UPDATE_SERVER=\"${TESSARO_UPDATE_SERVER}\";TESSARO_RELEASE_KEY=\"${TESSARO_RELEASE_KEY}\";TESSARO_WEB_SITE=\"${TESSARO_WEB_SITE}\";TESSARO_DOWNLOAD_PAGE=\"${TESSARO_DOWNLOAD_PAGE}\"")
