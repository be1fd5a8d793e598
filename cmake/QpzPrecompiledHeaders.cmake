# Nearly all the compile time of a file here goes to parsing the Qt and standard headers it
# includes, the same in every file. With clang, one precompiled header built once serves every
# target of the tree (the compile options are the same everywhere; the plug-ins, which hide
# their symbols, get a second one) and saves about two thirds of a file's time. GCC reads its
# far larger precompiled headers whole into every compile, about a second each, which eats the
# gain: there it is off by default.
# A file still names what it uses: a build with -DQPZ_PRECOMPILED_HEADERS=OFF shows a missing
# include.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(precompiled_headers_default ON)
else()
  set(precompiled_headers_default OFF)
endif()
option(QPZ_PRECOMPILED_HEADERS "Compile the common Qt and standard headers once"
       ${precompiled_headers_default})

# Builds the precompiled header in a target of its own, for the targets whose symbols have the
# VISIBILITY given (empty: the default), as clang refuses a header built with another one.
function(qpz_add_precompiled_headers name visibility)
  add_library(${name} STATIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PrecompiledHeaders.cpp)
  if(visibility)
    set_target_properties(${name} PROPERTIES
      CXX_VISIBILITY_PRESET ${visibility} VISIBILITY_INLINES_HIDDEN ON)
  endif()
  # Only QtCore's compile definitions, which every target has: a precompiled header built with
  # a definition that a target lacks is refused for that target. The other modules' headers
  # need no definitions of their own, just their folders.
  target_link_libraries(${name} PRIVATE Qt6::Core)
  foreach(module Gui Widgets Network)
    target_include_directories(${name} SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(${name} PRIVATE
    <algorithm> <array> <functional> <memory> <optional> <span> <vector>
    <QtCore>
    <QColor> <QImage> <QPainter>
    <QHostAddress> <QTcpServer> <QTcpSocket> <QUdpSocket>
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QLabel>
    <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)
endfunction()

if(QPZ_PRECOMPILED_HEADERS)
  qpz_add_precompiled_headers(qpz_precompiled_headers "")
  qpz_add_precompiled_headers(qpz_precompiled_headers_hidden hidden)
endif()

# Lets every target of the tree that compiles C++ use the precompiled header.
function(qpz_use_precompiled_headers)
  if(NOT QPZ_PRECOMPILED_HEADERS)
    return()
  endif()
  qpz_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^qpz_precompiled_headers" OR type STREQUAL INTERFACE_LIBRARY
       OR type STREQUAL UTILITY)
      continue()
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(visibility STREQUAL hidden)
      target_precompile_headers(${target} REUSE_FROM qpz_precompiled_headers_hidden)
    else()
      target_precompile_headers(${target} REUSE_FROM qpz_precompiled_headers)
    endif()
  endforeach()
endfunction()
