# Installing and packaging. The layout is fixed: the programs look for their
# installed files at ../share/kelvida beside their own executable, so the
# prefix can be anything and can be moved as a whole.
install(TARGETS kelvida kv-tool RUNTIME DESTINATION bin)
install(FILES ${KV_DIST_FILES} DESTINATION share/kelvida)
install(FILES ${CMAKE_SOURCE_DIR}/doc/kelvida.1 ${CMAKE_SOURCE_DIR}/doc/kv-tool.1
  DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/HANDBOOK.TXT ${CMAKE_SOURCE_DIR}/README.md
  DESTINATION share/doc/kelvida)

# cpack -G DEB gives kelvida_<version>_<arch>.deb. dpkg-shlibdeps finds the
# libraries the programs link; the PDF library and the wide-character curses
# are named as well, so the package asks for them whatever the build found.
set(CPACK_PACKAGE_NAME kelvida)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "urea kinetic modelling for haemodialysis, on an 80x25 text terminal")
set(CPACK_PACKAGE_CONTACT "KELVIDA developers <kelvida@localhost>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The package carries stripped programs; the build tree keeps the debug info.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libhpdf-2.3.0, libncursesw6")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "man-db")
include(CPack)

if(BUILD_TESTING)
  # The installed programs, run from a moved prefix on a fresh working directory.
  add_test(NAME installed_programs
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/installed_run.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
  find_program(KV_DPKG_DEB dpkg-deb)
  if(KV_DPKG_DEB)
    add_test(NAME debian_package
      COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/package_contents.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
  endif()
endif()
