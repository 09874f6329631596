# ostrelin_core(<sub> [DEPENDS <targets>...] [QT <components>...])
# A GUI-free static library of the sources listed in <sub>/CMakeLists.txt.
function(ostrelin_core sub)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;QT" ${ARGN})
  set(name ostrelin_${sub}_core)
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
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
function(ostrelin_quick_compile target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O1 -g0)
  endif()
endfunction()

# Qt Test defines the test folder as a macro, and a precompiled header is
# only taken where every macro matches, so each folder of GUI tests gets
# one of its own.
macro(ostrelin_gui_pch)
  get_filename_component(_dir ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(OSTRELIN_GUI_PCH ostrelin_gui_pch_${_dir})
  if(NOT TARGET ${OSTRELIN_GUI_PCH})
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/gui_pch.cpp "// Holds the folder's precompiled headers.\n")
    add_library(${OSTRELIN_GUI_PCH} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/gui_pch.cpp)
    set_target_properties(${OSTRELIN_GUI_PCH} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${OSTRELIN_GUI_PCH} PRIVATE ostrelin_testmain_gui)
    target_compile_definitions(${OSTRELIN_GUI_PCH} PRIVATE OSTRELIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
    ostrelin_quick_compile(${OSTRELIN_GUI_PCH})
    target_precompile_headers(${OSTRELIN_GUI_PCH} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <QtWidgets> <QtTest>)
  endif()
endmacro()

# ostrelin_test(<name> SOURCES ... LIBS ... [GUI] [NO_DISCOVERY])
# A GoogleTest executable run through ctest with a timeout, so an
# unanswered modal box cannot hang the suite. NO_DISCOVERY leaves the
# gtest_discover_tests call to the caller (to run it in other settings).
function(ostrelin_test name)
  cmake_parse_arguments(ARG "GUI;NO_DISCOVERY" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  ostrelin_quick_compile(${name})
  if(ARG_GUI)
    ostrelin_gui_pch()
    target_link_libraries(${name} PRIVATE ostrelin_testmain_gui)
    target_precompile_headers(${name} REUSE_FROM ${OSTRELIN_GUI_PCH})
  else()
    target_link_libraries(${name} PRIVATE ostrelin_testmain_core)
    target_precompile_headers(${name} REUSE_FROM ostrelin_testmain_core)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE OSTRELIN_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(ARG_NO_DISCOVERY)
    return()
  endif()
  # Parameterised rows carry their own names; the printed value would only
  # repeat them.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
