# The installed layout: bin/tessel; share/tessel/content/ with the game's data and
# a copy of its font (so it runs without the font package); the menu entry and
# the icon. The program finds share/tessel/content beside itself.
include(GNUInstallDirs)

set(TESSEL_FONT_DIR "/usr/share/fonts/truetype/dejavu" CACHE PATH "Folder of the DejaVu fonts to bundle")

install(TARGETS tessel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessel/content
        PATTERN "README.md" EXCLUDE)
install(FILES ${TESSEL_FONT_DIR}/DejaVuSans.ttf ${TESSEL_FONT_DIR}/DejaVuSans-Bold.ttf
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessel/content/fonts)
# The font's licence travels with the copy.
set(TESSEL_FONT_LICENSE "/usr/share/doc/fonts-dejavu-core/copyright" CACHE FILEPATH "Licence of the bundled font")
if(EXISTS ${TESSEL_FONT_LICENSE})
  install(FILES ${TESSEL_FONT_LICENSE} DESTINATION ${CMAKE_INSTALL_DATADIR}/tessel/content/fonts RENAME LICENSE)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tessel.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# A Debian package of the same layout under /usr: cpack -G DEB in a build folder.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tessel")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time strategy game of buildings and fighters")
set(CPACK_PACKAGE_DESCRIPTION "Capture every building on the map: drag from your buildings to send waves of fighters against up to seven computer opponents.")
set(CPACK_PACKAGE_CONTACT "Tessel maintainers <maintainers@tessel.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
# The library dependencies come from the program itself (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
