cmake_minimum_required(VERSION 3.25)
# Run by zorva_check_rules: fails when a rule includes a widget.
#   SOURCES_FILE  a file with the rule library's files (a ;-list); beside it, the same
#                 name with ".qt": the Qt Widgets and Qt Gui header folders
#   WINDOW_FILES  a file with the files that the windows libraries build, one a line,
#                 spelled from the repository root (optional)
#   STAMP         written when every file passes
file(READ ${SOURCES_FILE} SOURCES)
set(_window_files)
if(WINDOW_FILES AND EXISTS ${WINDOW_FILES})
  file(STRINGS ${WINDOW_FILES} _window_files)
endif()
string(STRIP "${SOURCES}" SOURCES)
file(READ ${SOURCES_FILE}.qt QT_HEADERS)
string(STRIP "${QT_HEADERS}" QT_HEADERS)
set(_qt_names)
foreach(_d ${QT_HEADERS})
  file(GLOB _h RELATIVE ${_d} ${_d}/*)
  list(APPEND _qt_names ${_h})
endforeach()
set(_failures)
foreach(_f ${SOURCES})
  file(STRINGS ${_f} _lines REGEX "^[ \t]*#[ \t]*include")
  foreach(_l ${_lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" _inc "${_l}")
    get_filename_component(_base ${_inc} NAME)
    set(_bad FALSE)
    if(_inc STREQUAL "platform/widgets/MessageKinds.h" OR _inc STREQUAL "platform/widgets/SilentAbort.h")
      # The kinds of a message (enums only): a rule's decision names them; the silent
      # abort is a plain exception that a rule may end an operation with.
    elseif(_inc MATCHES "^(QtWidgets|QtGui)/" OR _inc MATCHES "^platform/(widgets|reports)/"
       OR _inc MATCHES "^frame/(bases|dialogs)/" OR _inc MATCHES "^frame/[^/]+$"
       OR _inc MATCHES "/windows/" OR _inc MATCHES "/hooks/" OR _inc MATCHES "^ui_")
      set(_bad TRUE)
    elseif(NOT _inc MATCHES "/" AND _base IN_LIST _qt_names)
      set(_bad TRUE)
    elseif(_inc IN_LIST _window_files)
      set(_bad TRUE)
    endif()
    if(_bad)
      list(APPEND _failures "${_f}: ${_inc}")
    endif()
  endforeach()
endforeach()
if(_failures)
  list(JOIN _failures "\n  " _text)
  message(FATAL_ERROR "A rule includes a widget or a file of a windows library (rules use "
                      "QtCore, the data layer and the frame's routines only):\n  ${_text}")
endif()
file(TOUCH ${STAMP})
