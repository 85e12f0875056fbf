# The Windows-only parts: the live design source over the host's automation server, and the tests
# that run under Wine against an automation server of our own (tools/test_host).
add_library(corvane_windows STATIC src/design/win/dispatch_design.cpp src/design/win/running_host_win.cpp)
target_link_libraries(corvane_windows PUBLIC corvane::core oleaut32 ole32 uuid PRIVATE corvane::warnings)
target_link_libraries(corvane_cli PUBLIC corvane_windows)

# The native window.
add_subdirectory(src/win32ui)

if(CORVANE_BUILD_TESTS)
  add_library(corvane_test_host_server STATIC tools/test_host/host_server.cpp tools/test_host/fail_switch.cpp)
  target_include_directories(corvane_test_host_server PUBLIC tools/test_host)
  target_link_libraries(corvane_test_host_server PUBLIC corvane::core oleaut32 ole32 uuid PRIVATE corvane::warnings)
  add_executable(corvane-test-host tools/test_host/main.cpp)
  target_link_libraries(corvane-test-host PRIVATE corvane_test_host_server corvane::warnings)
  target_link_options(corvane-test-host PRIVATE -municode)
  add_executable(corvane-host-calls tools/test_host/call_count.cpp)
  target_link_libraries(corvane-host-calls PRIVATE corvane_test_host_server corvane::cli corvane::warnings)
  add_subdirectory(tests/windows)
  add_subdirectory(tests/win32ui)
endif()
