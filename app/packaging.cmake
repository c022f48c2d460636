# The files a distribution expects beside the program (AppStream metainfo,
# manual page, copyright, changelog), and the Debian package made by CPack:
#   cpack -G DEB   (in the build folder)  ->  vadodozav_<version>_<arch>.deb

# Manual pages and changelogs go compressed, without a name or time stamp in
# the gzip header, so the package is the same from one build to the next.
set(VADODOZAV_PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)
set(vdz_gzipped)
foreach(file vadodozav.6 changelog)
  add_custom_command(
    OUTPUT ${VADODOZAV_PACKAGE_FILES}/${file}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${file} ${VADODOZAV_PACKAGE_FILES}/${file}
    COMMAND gzip -9nf ${VADODOZAV_PACKAGE_FILES}/${file}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${file}
    VERBATIM)
  list(APPEND vdz_gzipped ${VADODOZAV_PACKAGE_FILES}/${file}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${vdz_gzipped})

# The project's web address, for the metainfo (its screenshots lie below it,
# as in the source tree's docs/) and the package: a packager sets the real one.
set(VADODOZAV_HOMEPAGE "https://vadodozav.example.org" CACHE STRING "The project's web address")
configure_file(${CMAKE_CURRENT_LIST_DIR}/org.vadodozav.vadodozav.metainfo.xml.in
               ${VADODOZAV_PACKAGE_FILES}/org.vadodozav.vadodozav.metainfo.xml @ONLY)
install(FILES ${VADODOZAV_PACKAGE_FILES}/org.vadodozav.vadodozav.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VADODOZAV_PACKAGE_FILES}/vadodozav.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${VADODOZAV_PACKAGE_FILES}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vadodozav)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vadodozav)
set(CPACK_PACKAGE_VENDOR "Vadodozav team")
set(CPACK_PACKAGE_CONTACT "Vadodozav team <team@vadodozav.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "game catalog for the Arvoline emulator")
set(CPACK_PACKAGE_DESCRIPTION [=[
Lists the game files of the Arvoline emulator, a separate program, shows a
preview picture of the selected game, keeps the emulator's settings in a small
options file edited in an Options dialog, and starts the emulator with the
chosen game. A demo collection with a stand-in emulator is included.]=])
# The install rules write the real prefix into the desktop entry, so CPack
# installs into /usr below a staging DESTDIR rather than into a staging prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VADODOZAV_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the libraries the programs link, not a hand-written list.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The emulator is usually a Windows program, started through Wine; SDL 2 is
# loaded at run time for game controllers only, so the libraries the program
# links do not bring it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, libsdl2-2.0-0")
# SQLite is loaded at run time too, at the first library file opened: the
# records need it, so it is named here.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsqlite3-0")
# Packed relative relocations need a C library that reads them (2.36), which
# the symbols the programs use do not show.
if(VADODOZAV_HAS_RELR)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libc6 (>= 2.36)")
endif()
include(CPack)
