# Shared compile settings for every target of the project.
add_library(km_options INTERFACE)
target_compile_options(km_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wformat=2
  -Wimplicit-fallthrough)
if(KM_WARNINGS_AS_ERRORS)
  target_compile_options(km_options INTERFACE -Werror)
endif()
if(KM_SANITIZE)
  target_compile_options(km_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(km_options INTERFACE -fsanitize=address,undefined)
endif()
target_compile_definitions(km_options INTERFACE KM_DEFAULT_BUILD_KIND="${KM_DEFAULT_BUILD_KIND}"
  KM_VERSION="${PROJECT_VERSION}")
