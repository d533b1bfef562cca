# Installing and packaging: the binary, the content under the data directory (found relative
# to the binary at run time), the desktop entry, the icon, the AppStream metadata and a man
# page made from --help; a CPack target builds a .deb of the same. Included from the top
# CMakeLists.txt, so that CPack's files sit at the top of the build tree.
include(GNUInstallDirs)
set(km_desktop_id io.kestrelmoor.Kestrelmoor)
set(km_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)

install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/kestrelmoor/content)
install(FILES ${km_packaging_dir}/${km_desktop_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${km_packaging_dir}/${km_desktop_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# One picture for the launcher and the window (the window finds it in the content folder).
install(FILES content/icons/${km_desktop_id}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The man page is the game's own --help, laid out by help2man, so the two never disagree.
find_program(KM_HELP2MAN help2man)
if(KM_HELP2MAN)
  set(km_man ${CMAKE_BINARY_DIR}/kestrelmoor.6)
  add_custom_command(
    OUTPUT ${km_man}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${KM_HELP2MAN} --no-info --section=6
            "--name=a 3D sniper game for touch screens" "--version-string=${PROJECT_VERSION}"
            --output=${km_man} $<TARGET_FILE:kestrelmoor>
    DEPENDS kestrelmoor
    COMMENT "Writing the man page from kestrelmoor --help"
    VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${km_man})
  install(FILES ${km_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  message(STATUS "help2man not found: no man page (scripts/install-deps.sh installs it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrelmoor)
set(CPACK_PACKAGE_VENDOR "The Kestrelmoor developers")
set(CPACK_PACKAGE_CONTACT "The Kestrelmoor developers <developers@kestrelmoor.io>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D sniper game for touch screens, played in landscape")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://kestrelmoor.io/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the binary links, as dpkg-shlibdeps finds them (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

if(BUILD_TESTING)
  add_test(NAME packaging.desktop_files COMMAND bash ${km_packaging_dir}/check_desktop_files.sh ${km_packaging_dir})
  set_tests_properties(packaging.desktop_files PROPERTIES LABELS packaging TIMEOUT 60 SKIP_RETURN_CODE 77)
  add_test(NAME packaging.deb COMMAND bash ${km_packaging_dir}/check_deb.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(packaging.deb PROPERTIES LABELS packaging TIMEOUT 900 SKIP_RETURN_CODE 77 COST 120)
endif()
