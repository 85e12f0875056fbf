# What the Windows build takes from the Linux machine it is made on.

# simdjson: Debian's header, which holds the whole parser front end, and our own back end for it
# (Debian's compiled part is a Linux library). The header is copied so the cross compiler does not
# see the rest of the Linux include folder.
find_file(CORVANE_SIMDJSON_HEADER simdjson.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CORVANE_SIMDJSON_HEADER)
  message(FATAL_ERROR "simdjson.h not found: install libsimdjson-dev")
endif()
configure_file(${CORVANE_SIMDJSON_HEADER} ${CMAKE_BINARY_DIR}/simdjson-include/simdjson.h COPYONLY)
find_program(CORVANE_HOST_CXX NAMES c++ g++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(tables ${CMAKE_BINARY_DIR}/simdjson-include/simdjson_tables.cpp)
set(generator ${CMAKE_BINARY_DIR}/simdjson-include/simdjson-tables-gen)
execute_process(COMMAND ${CORVANE_HOST_CXX} -std=c++17 -O1 ${CMAKE_CURRENT_LIST_DIR}/simdjson_tables_gen.cpp
                        -lsimdjson -o ${generator} RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND ${generator} OUTPUT_FILE ${tables} RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "the simdjson tables could not be generated: is libsimdjson-dev installed?")
endif()
add_library(corvane_simdjson STATIC ${CMAKE_CURRENT_LIST_DIR}/simdjson_backend.cpp ${tables})
target_include_directories(corvane_simdjson SYSTEM PUBLIC ${CMAKE_BINARY_DIR}/simdjson-include)
add_library(simdjson::simdjson ALIAS corvane_simdjson)

# GoogleTest from Debian's sources, built with the cross compiler.
if(CORVANE_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
