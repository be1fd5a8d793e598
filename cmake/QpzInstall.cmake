# The installed layout and the Debian package.
#
#   bin/qpz                         -> ../lib/qpz/qpz
#   bin/qpz-gallery, bin/qpz-convert
#   lib/qpz/                        the program folder: qpz, *.out.so, QPZ.bdf
#   share/qpz/                      the demo movies and demo.qpp
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1, share/doc/qpz
#
# The program is started through the link so that its own folder stays the private one, where
# it looks for its plug-ins and its font (config/ProgramFolders.h).

# The Debian package: "cmake --build build --target package" writes qpz_<version>_amd64.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qpz)
set(CPACK_PACKAGE_VENDOR "QuarnoLeds")
set(CPACK_PACKAGE_CONTACT "QPZ developers <qpz@quarnoleds.de>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for the QuarnoLeds LED matrix display")
set(CPACK_PACKAGE_DESCRIPTION "QuarnoPlayer ZORVIK plays playlists of movies, scroll texts,
clocks, a spectrum analyzer, a VU meter and random web-gallery movies on a
monochrome LED matrix of 18 by 8 LEDs, shows every frame in an on-screen
simulation and hands it to output plug-ins: printer port, serial port, serial
fairy lights, UDP, delay, the LED protocols DDP, E1.31 (sACN), Art-Net and
DRGB for LED strips and fixtures, and a movie recorder.

It takes frames from other programs over UDP, DDP, E1.31 and Art-Net, has a
remote control on TCP and a web page that shows the display live with the
transport buttons, the playlist and a JSON API, joins a home automation over
MQTT (with Home Assistant discovery), shows up in the desktop's media controls
(MPRIS) and lives in the system tray. qpz-convert and the player's import
dialog turn GIF, WebP, pictures and video clips into movies.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://quarnoleds.de/qpz/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so dpkg-shlibdeps cannot see them: the icons are SVG, and WebP
# animations are imported through the image formats plug-ins. (The FFmpeg libraries of the
# import are linked and found by dpkg-shlibdeps.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-image-formats-plugins")
# Qt's German texts for its standard dialogs. Recommended, not required: the player works
# without them (the dialogs are then English), and the headless service shows no dialog.
# The Wayland platform plug-in: without it Qt runs the window through XWayland, where the
# desktop cannot match it to its entry or let a second start raise it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-wayland")
# Maintainer scripts of the package's own: those CPack would write call ldconfig for the
# plug-ins in /usr/lib/qpz, which are private and need none.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${CMAKE_SOURCE_DIR}/packaging/maintscripts/postinst;${CMAKE_SOURCE_DIR}/packaging/maintscripts/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

set(QPZ_PACKAGING_SOURCE ${CMAKE_SOURCE_DIR}/packaging)
set(QPZ_PACKAGING_BINARY ${CMAKE_BINARY_DIR}/packaging)
set(QPZ_APP_ID de.quarnoleds.qpz)
file(MAKE_DIRECTORY ${QPZ_PACKAGING_BINARY})

# configure_file() turns a misspelt @NAME@ into nothing; a page must not name an unset variable.
function(qpz_configure_page source target)
  file(READ ${source} text)
  string(REGEX MATCHALL "@[A-Za-z_][A-Za-z_0-9]*@" placeholders "${text}")
  foreach(placeholder IN LISTS placeholders)
    string(REPLACE "@" "" variable ${placeholder})
    if(NOT DEFINED ${variable})
      message(FATAL_ERROR "${source} names the unset variable ${variable}")
    endif()
  endforeach()
  configure_file(${source} ${target} @ONLY)
endfunction()

install(TARGETS qpz RUNTIME DESTINATION ${QPZ_INSTALL_PROGRAM_DIR})
install(TARGETS udp_plugin lagwerk_plugin s_ql_p_plugin s_ql_s_plugin tannglanz_plugin ddp_plugin
                e131_plugin artnet_plugin wled_plugin movie_recorder_plugin
        LIBRARY DESTINATION ${QPZ_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/fonts/QPZ.bdf DESTINATION ${QPZ_INSTALL_PROGRAM_DIR})
install(TARGETS qpz-gallery qpz-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
file(RELATIVE_PATH qpz_link_target /${CMAKE_INSTALL_BINDIR} /${QPZ_INSTALL_PROGRAM_DIR}/qpz)
file(CREATE_LINK ${qpz_link_target} ${QPZ_PACKAGING_BINARY}/qpz SYMBOLIC)
install(FILES ${QPZ_PACKAGING_BINARY}/qpz DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB qpz_demo_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/movies/*.qlm
     ${CMAKE_SOURCE_DIR}/movies/*.qpp)
install(FILES ${qpz_demo_files} DESTINATION ${QPZ_INSTALL_DATA_DIR})

# Desktop integration.
qpz_configure_page(${QPZ_PACKAGING_SOURCE}/${QPZ_APP_ID}.metainfo.xml.in
                   ${QPZ_PACKAGING_BINARY}/${QPZ_APP_ID}.metainfo.xml)
install(FILES ${QPZ_PACKAGING_SOURCE}/${QPZ_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QPZ_PACKAGING_BINARY}/${QPZ_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QPZ_PACKAGING_SOURCE}/${QPZ_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The playlist and movie types, so that a file manager opens them with the player; the desktop's
# shared-mime-info trigger folds them into its database.
install(FILES ${QPZ_PACKAGING_SOURCE}/${QPZ_APP_ID}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${QPZ_APP_ID}.xml)

# Manual pages and the package's documents, compressed the way Debian wants them (gzip -9n: no
# name, no time stamp, so that two builds give the same bytes).
# The manual page names the folders of the package.
set(QPZ_PROGRAM_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${QPZ_INSTALL_PROGRAM_DIR})
set(QPZ_DATA_DIR ${CPACK_PACKAGING_INSTALL_PREFIX}/${QPZ_INSTALL_DATA_DIR})
set(qpz_compressed)
foreach(page qpz.1 qpz-gallery.1 qpz-convert.1 changelog)
  if(EXISTS ${QPZ_PACKAGING_SOURCE}/${page}.in)
    qpz_configure_page(${QPZ_PACKAGING_SOURCE}/${page}.in ${QPZ_PACKAGING_BINARY}/${page})
  else()
    qpz_configure_page(${QPZ_PACKAGING_SOURCE}/${page} ${QPZ_PACKAGING_BINARY}/${page})
  endif()
  add_custom_command(OUTPUT ${QPZ_PACKAGING_BINARY}/${page}.gz
    COMMAND gzip -9n -c ${QPZ_PACKAGING_BINARY}/${page} > ${QPZ_PACKAGING_BINARY}/${page}.gz
    DEPENDS ${QPZ_PACKAGING_BINARY}/${page})
  list(APPEND qpz_compressed ${QPZ_PACKAGING_BINARY}/${page}.gz)
endforeach()
add_custom_target(qpz_packaging_docs ALL DEPENDS ${qpz_compressed})
install(FILES ${QPZ_PACKAGING_BINARY}/qpz.1.gz ${QPZ_PACKAGING_BINARY}/qpz-gallery.1.gz
              ${QPZ_PACKAGING_BINARY}/qpz-convert.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QPZ_PACKAGING_BINARY}/changelog.gz ${QPZ_PACKAGING_SOURCE}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qpz)

# The headless player as a systemd user service, and an example system unit for a machine of
# its own. The user unit names the program where this installation puts it, and the prefix is
# known only while installing (the package's /usr, or what "cmake --install --prefix" says).
# A component of its own lets a test install the unit alone.
install(CODE "
  set(QPZ_INSTALLED_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  configure_file(\"${QPZ_PACKAGING_SOURCE}/systemd/qpz.service.in\"
                 \"${QPZ_PACKAGING_BINARY}/qpz.service\" @ONLY)
  " COMPONENT qpz_user_unit)
install(FILES ${QPZ_PACKAGING_BINARY}/qpz.service DESTINATION lib/systemd/user
        COMPONENT qpz_user_unit)
install(FILES ${QPZ_PACKAGING_SOURCE}/systemd/qpz-system.service
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qpz/examples)
