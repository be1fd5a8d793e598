# Nearly all the compile time of a file here goes to parsing the Qt and standard headers it
# includes, the same in every file. With clang, one precompiled header built once serves every
# target of the tree (the compile options are the same everywhere) and saves about two thirds
# of a file's time. GCC reads its far larger precompiled headers whole into every compile,
# about a second each, which eats the gain: there it is off by default.
# A file still names what it uses: a build with -DQPZ_PRECOMPILED_HEADERS=OFF shows a missing
# include.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(precompiled_headers_default ON)
else()
  set(precompiled_headers_default OFF)
endif()
option(QPZ_PRECOMPILED_HEADERS "Compile the common Qt and standard headers once"
       ${precompiled_headers_default})

if(QPZ_PRECOMPILED_HEADERS)
  add_library(qpz_precompiled_headers STATIC ${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cpp)
  # Only QtCore's compile definitions, which every target has: a precompiled header built with
  # a definition that a target lacks is refused for that target. The other modules' headers
  # need no definitions of their own, just their folders.
  target_link_libraries(qpz_precompiled_headers PRIVATE Qt6::Core)
  foreach(module Gui Widgets Network)
    target_include_directories(qpz_precompiled_headers SYSTEM PRIVATE
      $<TARGET_PROPERTY:Qt6::${module},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  target_precompile_headers(qpz_precompiled_headers PRIVATE
    <algorithm> <array> <functional> <memory> <optional> <span> <vector>
    <QtCore>
    <QColor> <QImage> <QPainter>
    <QHostAddress> <QTcpServer> <QTcpSocket> <QUdpSocket>
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGroupBox> <QHBoxLayout> <QLabel>
    <QLineEdit> <QPushButton> <QVBoxLayout> <QWidget>)
endif()

# Lets every target defined in DIRECTORY and below that compiles C++ use the precompiled header.
function(qpz_use_precompiled_headers directory)
  if(NOT QPZ_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(target STREQUAL qpz_precompiled_headers OR type STREQUAL INTERFACE_LIBRARY
       OR type STREQUAL UTILITY)
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM qpz_precompiled_headers)
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    qpz_use_precompiled_headers(${subdirectory})
  endforeach()
endfunction()
