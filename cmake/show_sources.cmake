# The show's sources, read by the native build and the web build alike: the
# layers every build shares, then what each platform backend adds. A new
# backend is a folder under src/platform/ and a list here.
set(SHOW_SRC ${CMAKE_CURRENT_LIST_DIR}/../src)

file(GLOB SHOW_SHARED_SOURCES CONFIGURE_DEPENDS
  ${SHOW_SRC}/intro/*.cpp ${SHOW_SRC}/scenes/*.cpp ${SHOW_SRC}/text/*.cpp ${SHOW_SRC}/ground/*.cpp
  ${SHOW_SRC}/platform/*.cpp)
list(APPEND SHOW_SHARED_SOURCES ${SHOW_SRC}/show/shell.cpp ${SHOW_SRC}/show/live_options.cpp
  ${SHOW_SRC}/show/show_stats.cpp ${SHOW_SRC}/show/scene_table.cpp ${SHOW_SRC}/sound/song_player.cpp
  ${SHOW_SRC}/sound/mixer.cpp ${SHOW_SRC}/sound/sound_errors.cpp)

# Desktop: SDL's display, events and audio device. Its live start-up (X11,
# signals) goes only into the programs that start a live show.
set(DESKTOP_BACKEND_SOURCES ${SHOW_SRC}/platform/desktop/real_platform.cpp
  ${SHOW_SRC}/platform/desktop/desktop_display.cpp ${SHOW_SRC}/sound/sdl_device.cpp)
set(DESKTOP_LIVE_SOURCES ${SHOW_SRC}/platform/desktop/desktop_start.cpp ${SHOW_SRC}/platform/desktop/live_run.cpp)
# Virtual: simulated time and captured frames, for tests and the capture.
set(VIRTUAL_BACKEND_SOURCES ${SHOW_SRC}/platform/virtual/virtual_platform.cpp)
# Web: the page's canvas, clock and audio worklet.
set(WEB_BACKEND_SOURCES ${SHOW_SRC}/platform/web/web_platform.cpp ${SHOW_SRC}/sound/web_device.cpp)
# Windows: the desktop's SDL platform and audio device, with a screen scaled
# by whole pixels, a message box for a failed start and a start of its own.
file(GLOB WINDOWS_BACKEND_SOURCES CONFIGURE_DEPENDS ${SHOW_SRC}/platform/windows/*.cpp)
list(APPEND WINDOWS_BACKEND_SOURCES ${DESKTOP_BACKEND_SOURCES})
