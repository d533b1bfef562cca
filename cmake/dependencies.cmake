# Libraries come from Debian's packages (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(CLI11 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(bullet REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(box2d REQUIRED IMPORTED_TARGET box2d)
pkg_check_modules(sdl2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(epoxy REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(openal REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(sndfile REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(stb REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(png REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(jpeg REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(freetype REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(fribidi REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(pugixml REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(curl REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(imgui REQUIRED IMPORTED_TARGET imgui)

# Debian's librecast-dev ships headers under /usr/include/recastnavigation and no CMake config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(km_recast INTERFACE)
target_include_directories(km_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(km_recast INTERFACE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_DetourTileCache_LIBRARY}
  ${RECAST_Detour_LIBRARY} ${RECAST_Recast_LIBRARY})

# Every library the engine wraps. Each engine layer links its own ones PRIVATE (engine/); this
# whole list goes only to km_platform_internals, for tests and benchmarks that use them on purpose.
add_library(km_third_party INTERFACE)
target_link_libraries(km_third_party INTERFACE PkgConfig::bullet PkgConfig::box2d PkgConfig::sdl2
  PkgConfig::epoxy PkgConfig::openal PkgConfig::sndfile PkgConfig::stb PkgConfig::png PkgConfig::jpeg PkgConfig::freetype
  PkgConfig::fribidi PkgConfig::pugixml PkgConfig::curl PkgConfig::imgui km_recast)

if(BUILD_TESTING)
  find_package(GTest REQUIRED)
endif()
if(KM_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
