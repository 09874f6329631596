# The core libraries share one precompiled QtCore.
function(ostrelin_core_pch)
  if(NOT TARGET ostrelin_core_pch)
    file(WRITE ${PROJECT_BINARY_DIR}/core_pch.cpp "// Holds the core libraries' precompiled headers.\n")
    add_library(ostrelin_core_pch OBJECT ${PROJECT_BINARY_DIR}/core_pch.cpp)
    set_target_properties(ostrelin_core_pch PROPERTIES AUTOMOC OFF)
    target_link_libraries(ostrelin_core_pch PRIVATE Qt6::Core)
    target_precompile_headers(ostrelin_core_pch PRIVATE <QtCore>)
  endif()
endfunction()

# ostrelin_core(<sub> [DEPENDS <targets>...] [QT <components>...])
# A GUI-free static library of the sources listed in <sub>/CMakeLists.txt.
function(ostrelin_core sub)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;QT" ${ARGN})
  set(name ostrelin_${sub}_core)
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    ostrelin_core_pch()
    target_precompile_headers(${name} REUSE_FROM ostrelin_core_pch)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC Qt6::Core ${ARG_DEPENDS})
    foreach(c IN LISTS ARG_QT)
      target_link_libraries(${name} PUBLIC Qt6::${c})
    endforeach()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE Qt6::Core ${ARG_DEPENDS})
  endif()
endfunction()

# Window sources go into ostrelin_lib, which may reach every window.
function(ostrelin_ui)
  set(list ${OSTRELIN_UI_SOURCES})
  foreach(f IN LISTS ARGN)
    list(APPEND list ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set(OSTRELIN_UI_SOURCES "${list}" CACHE INTERNAL "")
endfunction()

# Test code is compiled for build speed: GCC's -O2 takes minutes over
# large tables of cases, while the code under test keeps its own flags.
# Sanitized, even -O1 doubles that time, so the tests get -O0 there.
function(ostrelin_quick_compile target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    if(OSTRELIN_SANITIZE)
      target_compile_options(${target} PRIVATE -O0 -g0)
    else()
      target_compile_options(${target} PRIVATE -O1 -g0)
    endif()
  endif()
endfunction()

# ostrelin_test(<name> SOURCES ... LIBS ... [GUI] [NO_DISCOVERY])
# A GoogleTest executable run through ctest with a timeout, so an
# unanswered modal box cannot hang the suite. NO_DISCOVERY leaves the
# gtest_discover_tests call to the caller (to run it in other settings).
# A test without GUI joins the target core_tests and its cases carry the
# ctest label "core": the set that .ci/run also runs sanitized. In a
# sanitized build such a test is one ctest test, the whole executable:
# a sanitized start-up costs about 70 ms, three thousand of them minutes.
function(ostrelin_test name)
  cmake_parse_arguments(ARG "GUI;NO_DISCOVERY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ostrelin_quick_compile(${name})
  set(labels "")
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE ostrelin_testmain_gui)
    target_precompile_headers(${name} REUSE_FROM ostrelin_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE ostrelin_testmain_core)
    target_precompile_headers(${name} REUSE_FROM ostrelin_testmain_core)
    add_dependencies(core_tests ${name})
    set(labels LABELS core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE OSTRELIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_NO_DISCOVERY)
    return()
  endif()
  if(OSTRELIN_SANITIZE AND NOT ARG_GUI)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${labels})
    return()
  endif()
  # Parameterised rows carry their own names; the printed value would only
  # repeat them.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${labels})
endfunction()
