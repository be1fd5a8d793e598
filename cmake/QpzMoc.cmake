# moc reads every file a header includes that it finds on the include path, to learn the macros
# defined there. With the Qt and system folders on that path it parses all of Qt's headers for
# each header it reads: about 2 s of CPU a file, some 240 s a build, for code that comes out the
# same without them (the one macro moc must see from elsewhere, the plug-in interface's id, is
# defined in the tree). So moc runs with only the tree's own include folders.
get_target_property(QPZ_REAL_MOC Qt6::moc IMPORTED_LOCATION)
configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-tree-includes.sh.in
               ${CMAKE_BINARY_DIR}/moc-tree-includes.sh
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)

function(qpz_use_tree_includes_moc)
  qpz_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES
        AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/moc-tree-includes.sh)
    endif()
  endforeach()
endfunction()
