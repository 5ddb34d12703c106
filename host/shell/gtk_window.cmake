# The shell's window over GTK 3, its border resizing and the main-thread
# helpers it runs on.
# Included by the shell's CMakeLists; defines lumivane_gtk_window and its
# desktop test (which starts a private Xvfb and window manager).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUMIVANE_GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(lumivane_gtk_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/main_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gtk_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/border_resize.cpp)
target_link_libraries(lumivane_gtk_window PUBLIC lumivane_shell_api PkgConfig::LUMIVANE_GTK3)

add_executable(main_thread_test ${CMAKE_CURRENT_LIST_DIR}/main_thread_test.cpp)
target_link_libraries(main_thread_test PRIVATE lumivane_gtk_window GTest::gtest_main)
gtest_discover_tests(main_thread_test)

# One process per scale: GDK reads GDK_SCALE once, at gtk_init.
pkg_check_modules(LUMIVANE_X11 REQUIRED IMPORTED_TARGET x11)
add_executable(gtk_window_test ${CMAKE_CURRENT_LIST_DIR}/gtk_window_test.cpp)
target_link_libraries(gtk_window_test PRIVATE lumivane_gtk_window lumivane_testing PkgConfig::LUMIVANE_X11 GTest::gtest)
add_test(NAME gtk_window_scale_1 COMMAND gtk_window_test)
set_tests_properties(gtk_window_scale_1 PROPERTIES ENVIRONMENT "GDK_SCALE=1" TIMEOUT 120)
add_test(NAME gtk_window_scale_2 COMMAND gtk_window_test)
set_tests_properties(gtk_window_scale_2 PROPERTIES ENVIRONMENT "GDK_SCALE=2" TIMEOUT 120)
