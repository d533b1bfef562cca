# Game code reaches the libraries the engine wraps only through platform/ headers. The engine
# links them PRIVATE, so their own include folders never reach a game target; the ones that sit
# in the compiler's default folders (sqlite3.h, SDL2/SDL.h, box2d/, AL/, curl/, ...) would still
# be found there, so game targets put a folder of stand-ins first, each an #error naming the
# header. km_game_target(T) applies that to a game library or program.
set(km_wrapped_headers
  btBulletDynamicsCommon.h btBulletCollisionCommon.h bullet/btBulletDynamicsCommon.h
  bullet/btBulletCollisionCommon.h
  Recast.h DetourNavMesh.h DetourNavMeshQuery.h DetourCrowd.h recastnavigation/Recast.h
  recastnavigation/DetourNavMesh.h recastnavigation/DetourNavMeshQuery.h recastnavigation/DetourCrowd.h
  box2d/box2d.h
  SDL.h SDL2/SDL.h epoxy/gl.h GL/gl.h
  sqlite3.h curl/curl.h pugixml.hpp
  AL/al.h AL/alc.h sndfile.h
  png.h jpeglib.h stb_image.h stb_image_write.h stb/stb_image.h stb/stb_image_write.h
  ft2build.h fribidi.h fribidi/fribidi.h imgui.h)
set(km_wrapped_dir ${CMAKE_BINARY_DIR}/engine_wrapped)
foreach(header ${km_wrapped_headers})
  file(CONFIGURE OUTPUT ${km_wrapped_dir}/${header} CONTENT
    "#error \"<${header}> is wrapped by the engine: game code includes a platform/ header instead\"\n")
endforeach()

function(km_game_target target)
  target_include_directories(${target} BEFORE PRIVATE ${km_wrapped_dir})
  target_link_libraries(${target} PUBLIC km_platform)
endfunction()
