# The shell's window over GTK 3 and the main-thread helpers it runs on.
# Included by the shell's CMakeLists; defines lumivane_gtk_window and its
# desktop test (which starts a private Xvfb and window manager).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMIVANE_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(lumivane_gtk_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_window.cpp)
target_link_libraries(lumivane_gtk_window PUBLIC lumivane_shell_api PkgConfig::LUMIVANE_GTK3)
