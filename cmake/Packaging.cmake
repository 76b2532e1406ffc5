if(APPLE)
  # The bundle, with the app's own library inside it; tools/package-macos then
  # brings in Qt and the engine's helper process with macdeployqt.
  set_target_properties(zarvona-uz PROPERTIES INSTALL_RPATH "@executable_path/../Frameworks")
  install(TARGETS zarvona-uz BUNDLE DESTINATION .)
  install(TARGETS zarvona_app LIBRARY DESTINATION "${ZV_APP_NAME}.app/Contents/Frameworks")
  return()
endif()

# Installing on a desktop and the Debian package: the program, its private
# library, the desktop entry, the icon in the hicolor theme, the AppStream
# metadata, the manual page, and the package's copyright and changelog.
include(GNUInstallDirs)
# The private library goes where Debian keeps a package's own libraries (below
# the architecture's folder, where nothing asks ldconfig to look).
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(ZV_PRIVATE_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/zarvona-uz)
else()
  set(ZV_PRIVATE_LIBDIR lib/zarvona-uz)
endif()
set(ZV_PACKAGE_NAME zarvona-uz)

set_target_properties(zarvona-uz PROPERTIES INSTALL_RPATH "$ORIGIN/../${ZV_PRIVATE_LIBDIR}")
install(TARGETS zarvona-uz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS zarvona_app LIBRARY DESTINATION ${ZV_PRIVATE_LIBDIR} NAMELINK_SKIP)
# Named by the application id, which the windows carry as their desktop file name.
configure_file(packaging/app.desktop.in ${PROJECT_BINARY_DIR}/packaging/${ZV_APP_ID}.desktop @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${ZV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/zarvona-uz.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${PROJECT_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# Named by the application id too, as software centres look it up.
set(ZV_SCREENSHOTS_XML "")
if(ZV_SCREENSHOT_BASE_XML)
  string(CONCAT ZV_SCREENSHOTS_XML
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>Bosh sahifa: platforma xizmatlari</caption>\n"
    "      <image>${ZV_SCREENSHOT_BASE_XML}home.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>Tablarda ochilgan uchta xizmat</caption>\n"
    "      <image>${ZV_SCREENSHOT_BASE_XML}browsing.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
configure_file(packaging/app.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${ZV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${ZV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the changelog, compressed as Debian keeps them (no name or
# time stamp in the gzip header, so the package builds the same each time).
configure_file(packaging/zarvona-uz.1.in ${PROJECT_BINARY_DIR}/packaging/zarvona-uz.1 @ONLY)
configure_file(packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
set(zv_gzipped)
foreach(name zarvona-uz.1 changelog)
  set(plain ${PROJECT_BINARY_DIR}/packaging/${name})
  add_custom_command(OUTPUT ${plain}.gz
    COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$1.gz\"" gzip ${plain}
    DEPENDS ${plain} VERBATIM)
  list(APPEND zv_gzipped ${plain}.gz)
endforeach()
add_custom_target(zv_packaging_docs ALL DEPENDS ${zv_gzipped})
install(FILES ${PROJECT_BINARY_DIR}/packaging/zarvona-uz.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ZV_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZV_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR Zarvona)
set(CPACK_PACKAGE_CONTACT "Zarvona Uz developers <dev@zarvona.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browser for the Zarvona platform and nothing else")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Zarvona Uz opens the services of the Zarvona platform in tabs and admits\n"
    "only secure pages of the platform domain. Its interface speaks Uzbek.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZVD_savdo_url}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ZV_PRIVATE_LIBDIR})
# A plug-in the linker cannot see: the history database needs it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
include(CPack)
