# cw_module(<target> [DEPS ...]): one library per folder, sources globbed from it.
function(cw_module target)
  cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(srcs)
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()
endfunction()

# cw_test(<name> LABELS ... DEPS ... [SOURCES ...]): a GoogleTest binary run by ctest.
# Without SOURCES every *.cpp of the current folder is taken.
function(cw_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "LABELS;DEPS;SOURCES;ENV" ${ARGN})
  if(NOT T_SOURCES)
    file(GLOB T_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${T_SOURCES})
  cw_sanitizer_defaults(${name})
  target_link_libraries(${name} PRIVATE ${T_DEPS} cw_test_identity GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE CW_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             CW_BINARY_DIR="${PROJECT_BINARY_DIR}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT}
                       ENVIRONMENT "SDL_AUDIODRIVER=dummy;${T_ENV}")
endfunction()

# cw_bench(<name> DEPS ... ): a Google Benchmark binary (not run by ctest).
function(cw_bench name)
  cmake_parse_arguments(B "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT B_SOURCES)
    file(GLOB B_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_DEPS} cw_test_identity benchmark::benchmark)
endfunction()

# Adds every subfolder that has a CMakeLists.txt (tests/, bench/, fuzz/ mirror the modules).
function(cw_add_subfolders)
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT lists)
  foreach(f ${lists})
    get_filename_component(d "${f}" DIRECTORY)
    add_subdirectory("${d}")
  endforeach()
endfunction()
