# One static library per folder (not counting its subfolders). Sources are globbed so a new form
# or module only needs its files; CONFIGURE_DEPENDS picks them up on the next build.
function(zcgl_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${ex})
  endforeach()
  add_library(zcgl_${name} STATIC ${srcs})
  target_include_directories(zcgl_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(zcgl_${name} PUBLIC ${ARG_DEPS})
  target_compile_options(zcgl_${name} PRIVATE -Wall -Wextra)
  zcgl_pch(zcgl_${name})
endfunction()

# Qt's headers dominate compile time; every target shares one precompiled set.
function(zcgl_pch target)
  if(TARGET zcgl_pch_host)
    target_precompile_headers(${target} REUSE_FROM zcgl_pch_host)
  else()
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  endif()
endfunction()

# One GoogleTest binary per test folder, registered with CTest.
function(zcgl_test_binary name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE zcgl_testsupport ${ARG_DEPS} GTest::gtest)
  zcgl_pch(test_${name})
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One value per property: a list would be split on its way through test discovery. A hung
    # test ends at the timeout, well above what the slowest takes on a busy machine.
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "ZCGL_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}"
               TIMEOUT 300)
endfunction()

include(GoogleTest)
file(WRITE ${CMAKE_BINARY_DIR}/pch_host.cpp "// precompiled-header host\n")
add_library(zcgl_pch_host STATIC ${CMAKE_BINARY_DIR}/pch_host.cpp)
target_link_libraries(zcgl_pch_host PUBLIC Qt6::Widgets)
target_compile_options(zcgl_pch_host PRIVATE -Wall -Wextra)
target_precompile_headers(zcgl_pch_host PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
