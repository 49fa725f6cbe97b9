# Installing and packaging. The layout is fixed: the programs look for their
# installed files at ../share/kelvida beside their own executable, so the
# prefix can be anything and can be moved as a whole.
install(TARGETS kelvida kv-tool RUNTIME DESTINATION bin)
install(FILES ${KV_DIST_FILES} DESTINATION share/kelvida)
# The man pages and the changelog compressed as Debian wants them (gzip -9n:
# no name or time stamp inside, so a build gives the same bytes), the
# copyright beside the handbook.
set(KV_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package-docs)
configure_file(${CMAKE_SOURCE_DIR}/doc/changelog.in ${KV_PACKAGE_DOCS}/changelog @ONLY)
set(KV_COMPRESSED_DOCS)
foreach(doc ${CMAKE_SOURCE_DIR}/doc/kelvida.1 ${CMAKE_SOURCE_DIR}/doc/kv-tool.1 ${KV_PACKAGE_DOCS}/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${KV_PACKAGE_DOCS}/${name}.gz
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${doc} ${KV_PACKAGE_DOCS}/${name}.gz
    DEPENDS ${doc} VERBATIM)
  list(APPEND KV_COMPRESSED_DOCS ${KV_PACKAGE_DOCS}/${name}.gz)
endforeach()
add_custom_target(kv_package_docs ALL DEPENDS ${KV_COMPRESSED_DOCS})
install(FILES ${KV_PACKAGE_DOCS}/kelvida.1.gz ${KV_PACKAGE_DOCS}/kv-tool.1.gz DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/dist/HANDBOOK.TXT ${CMAKE_SOURCE_DIR}/README.md
  ${CMAKE_SOURCE_DIR}/doc/copyright ${KV_PACKAGE_DOCS}/changelog.gz
  DESTINATION share/doc/kelvida)

# cpack -G DEB gives kelvida_<version>_<arch>.deb. dpkg-shlibdeps finds the
# libraries the programs link; the PDF library and the wide-character curses
# are named as well, so the package asks for them whatever the build found.
set(CPACK_PACKAGE_NAME kelvida)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "urea kinetic modelling for haemodialysis, on an 80x25 text terminal")
set(CPACK_PACKAGE_CONTACT "KELVIDA developers <kelvida@example.org>")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "KELVIDA keeps haemodialysis patient studies in binary patient files, solves\n"
  "a single-pool, variable-volume urea kinetic model for each, and prints\n"
  "individual and summary reports as PDF pages; KV-TOOL holds the settings,\n"
  "the dialyzer table and small calculators.")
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
