# zorva_subsystem(NAME [BUILDS_ON subsystems...] [RULES_DIRS dirs...] [WINDOWS_DIRS dirs...]
#                 [RULES_LIBS libs...] [LIBS libs...])
#
# A subsystem folder is two static libraries:
#   NAME_rules  rules/ (and RULES_DIRS): decisions, statements and computations over
#               QtCore, the data layer, the money type and the frame's routines, never a
#               widget;
#   NAME        windows/, hooks/ (and WINDOWS_DIRS): the windows and the factories the
#               module installs, over NAME_rules and the frame.
# Every include is spelled from the repository root, the one include directory.
function(zorva_subsystem name)
  cmake_parse_arguments(S "" "" "BUILDS_ON;RULES_DIRS;WINDOWS_DIRS;RULES_LIBS;LIBS" ${ARGN})
  set(_dir ${CMAKE_CURRENT_SOURCE_DIR})

  set(_rules)
  foreach(_d rules ${S_RULES_DIRS})
    file(GLOB _g CONFIGURE_DEPENDS ${_dir}/${_d}/*.cpp ${_dir}/${_d}/*.h)
    list(APPEND _rules ${_g})
  endforeach()
  add_library(${name}_rules STATIC ${_rules})
  target_include_directories(${name}_rules PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_rules PUBLIC frame_routines platform_data platform_money Qt6::Core ${S_RULES_LIBS})
  foreach(_b ${S_BUILDS_ON})
    target_link_libraries(${name}_rules PUBLIC ${_b}_rules)
  endforeach()
  set_target_properties(${name}_rules PROPERTIES AUTOUIC OFF AUTORCC OFF)
  zorva_check_rules(${name}_rules ${_rules})

  set(_windows)
  foreach(_d windows hooks ${S_WINDOWS_DIRS})
    file(GLOB _g CONFIGURE_DEPENDS ${_dir}/${_d}/*.cpp ${_dir}/${_d}/*.h ${_dir}/${_d}/*.ui)
    list(APPEND _windows ${_g})
  endforeach()
  # A subsystem whose windows are still to come gets an empty source, so that its
  # library (which the module links) exists all the same.
  if(NOT _windows)
    set(_windows ${CMAKE_CURRENT_BINARY_DIR}/${name}_windows_empty.cpp)
    file(CONFIGURE OUTPUT ${_windows} CONTENT "// ${name}: no windows yet\n")
  endif()
  # A rule may include none of these (zorva_check_rules).
  foreach(_f ${_windows})
    file(RELATIVE_PATH _r ${CMAKE_SOURCE_DIR} ${_f})
    set_property(GLOBAL APPEND PROPERTY ZORVA_WINDOW_FILES ${_r})
  endforeach()
  add_library(${name} STATIC ${_windows})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${name}_rules frame ${S_BUILDS_ON} ${S_LIBS})
endfunction()

# zorva_check_rules(TARGET sources...): the build of TARGET stops when one of its
# sources includes a widget: a Qt Widgets or Qt Gui header, platform/widgets or
# platform/reports, the frame's bases and dialogs, or any file that a windows library
# of a subsystem builds (ZORVA_WINDOW_FILES_LIST, written by zorva_write_window_files
# once every subsystem is configured).
set(ZORVA_WINDOW_FILES_LIST ${CMAKE_BINARY_DIR}/zorva_window_files.txt)
function(zorva_check_rules target)
  set(_stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_check.stamp)
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_check.txt)
  file(CONFIGURE OUTPUT ${_list} CONTENT "${ARGN}\n")
  file(CONFIGURE OUTPUT ${_list}.qt CONTENT "${ZORVA_WIDGET_HEADER_DIRS}\n")
  set_property(GLOBAL APPEND PROPERTY ZORVA_RULES_FILES ${ARGN})
  add_custom_command(OUTPUT ${_stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCES_FILE=${_list} -DSTAMP=${_stamp}
            -DWINDOW_FILES=${ZORVA_WINDOW_FILES_LIST}
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckRules.cmake
    DEPENDS ${ARGN} ${CMAKE_SOURCE_DIR}/cmake/CheckRules.cmake ${ZORVA_WINDOW_FILES_LIST}
    COMMENT "Checking that the rules of ${target} include no widget"
    VERBATIM)
  add_custom_target(${target}_check DEPENDS ${_stamp})
  add_dependencies(${target} ${target}_check)
endfunction()

# zorva_write_window_files(): the files of every windows library, one a line, for the
# rule check; and the files of every rules library (ZORVA_RULES_FILES_LIST), for the
# build test that no rule compiles with a widget header folder.
set(ZORVA_RULES_FILES_LIST ${CMAKE_BINARY_DIR}/zorva_rules_files.txt)
function(zorva_write_window_files)
  get_property(_w GLOBAL PROPERTY ZORVA_WINDOW_FILES)
  list(JOIN _w "\n" _text)
  file(CONFIGURE OUTPUT ${ZORVA_WINDOW_FILES_LIST} CONTENT "${_text}\n")
  get_property(_r GLOBAL PROPERTY ZORVA_RULES_FILES)
  list(FILTER _r INCLUDE REGEX "\\.cpp$")
  list(JOIN _r "\n" _text)
  file(CONFIGURE OUTPUT ${ZORVA_RULES_FILES_LIST} CONTENT "${_text}\n")
endfunction()
