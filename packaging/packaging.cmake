# Installation as a Debian game, and the .deb that CPack builds from it:
#   /usr/games/glimmerhorn                   launcher (runs the show in its folder)
#   /usr/lib/games/glimmerhorn/              the programs
#   /usr/share/games/glimmerhorn/            the generated show folder
#   /usr/bin/glimmerhorn-capture             link to the capture tool
# plus the desktop entry, icons, metainfo, manuals, copyright and changelog.
include(GNUInstallDirs)

set(GLIMMERHORN_MAINTAINER "Glimmerhorn developers <glimmerhorn@example.org>"
    CACHE STRING "The package's maintainer, as name <address>")
set(PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(LIB_DIR lib/games/glimmerhorn)

# Manuals and changelog, compressed as Debian wants them (no time stamp).
set(VERSION ${PROJECT_VERSION})
set(MAINTAINER ${GLIMMERHORN_MAINTAINER})
configure_file(${CMAKE_CURRENT_LIST_DIR}/glimmerhorn.6 ${PACKAGING_DIR}/glimmerhorn.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/glimmerhorn-capture.1 ${PACKAGING_DIR}/glimmerhorn-capture.1 @ONLY)
set(RELEASE_DATE 2026-12-12)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PACKAGING_DIR}/changelog @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/org.vexolan.glimmerhorn.metainfo.xml.in
  ${PACKAGING_DIR}/org.vexolan.glimmerhorn.metainfo.xml @ONLY)
set(COMPRESSED)
foreach(name glimmerhorn.6 glimmerhorn-capture.1 changelog)
  add_custom_command(OUTPUT ${PACKAGING_DIR}/${name}.gz
    COMMAND sh -c "gzip -9nc '${name}' > '${name}.gz'"
    WORKING_DIRECTORY ${PACKAGING_DIR}
    DEPENDS ${PACKAGING_DIR}/${name} VERBATIM)
  list(APPEND COMPRESSED ${PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${COMPRESSED})

install(TARGETS glimmerhorn glimmerhorn-capture RUNTIME DESTINATION ${LIB_DIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/glimmerhorn.sh DESTINATION games RENAME glimmerhorn)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK ../${LIB_DIR}/glimmerhorn-capture
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/glimmerhorn-capture\" SYMBOLIC)")
install(DIRECTORY ${ASSET_DIR}/ DESTINATION share/games/glimmerhorn
  FILES_MATCHING PATTERN "*.bmp" PATTERN "*.xm" PATTERN "ani.dat" PATTERN "ani.pal"
  PATTERN "review" EXCLUDE PATTERN "icons" EXCLUDE)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${ASSET_DIR}/icons/glimmerhorn-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME glimmerhorn.png)
endforeach()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/glimmerhorn.desktop DESTINATION share/applications)
install(FILES ${PACKAGING_DIR}/org.vexolan.glimmerhorn.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PACKAGING_DIR}/glimmerhorn.6.gz DESTINATION share/man/man6)
install(FILES ${PACKAGING_DIR}/glimmerhorn-capture.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${PACKAGING_DIR}/changelog.gz DESTINATION share/doc/glimmerhorn)

# Installing builds only what it installs (see scripts/package.sh), not the
# tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerhorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "self-running 320x200 demo timed by its song")
# The long description, under the summary: CPack indents every line itself
# and marks the empty one as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Glimmerhorn by VeXOLaN plays a fixed sequence of scenes in 256 colours, each
in step with the tracker song beneath it: divider wipes, a ship fly-by, logo
fades and a crew slideshow, a starfield with sine scrollers, a line bouncer,
greetings, a bouncing duck, a picture pair, additive noise, a mosaic, a
Julia-set flight and a Lissajous curve. The show lasts about six minutes.

Warning: the mosaic flashes the whole screen many times a second and the
Julia-set flight flickers, which can trigger seizures in people with
photosensitive epilepsy. glimmerhorn --calm plays the show without the
fast flashing.

The package also holds glimmerhorn-capture, which writes the show to a
movie file faster than real time.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GLIMMERHORN_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/\\\\.git/")
include(CPack)

add_test(NAME package_installs_and_plays COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package_test.sh ${CMAKE_BINARY_DIR})
