# The program's command handler (included by host/CMakeLists.txt after the
# module folders): dock_window, set_always_on_top and load_custom_css.
if(TARGET lumivane_custom_css)
  add_library(lumivane_dispatcher STATIC ${CMAKE_CURRENT_LIST_DIR}/dispatcher.cpp
                                         ${CMAKE_CURRENT_LIST_DIR}/command_arguments.cpp)
  target_include_directories(lumivane_dispatcher PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(lumivane_dispatcher PUBLIC lumivane_shell_api lumivane_placement lumivane_custom_css)

  add_executable(dispatcher_tests ${CMAKE_CURRENT_LIST_DIR}/dispatcher_test.cpp)
  target_link_libraries(dispatcher_tests PRIVATE lumivane_dispatcher lumivane_shell_core lumivane_testing GTest::gtest_main)
  gtest_discover_tests(dispatcher_tests)
endif()
