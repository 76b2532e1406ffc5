if(APPLE)
  # The bundle, with the app's own library inside it; tools/package-macos then
  # brings in Qt and the engine's helper process with macdeployqt.
  set_target_properties(zarvona-uz PROPERTIES INSTALL_RPATH "@executable_path/../Frameworks")
  install(TARGETS zarvona-uz BUNDLE DESTINATION .)
  install(TARGETS zarvona_app LIBRARY DESTINATION "${ZV_APP_NAME}.app/Contents/Frameworks")
  return()
endif()

# Installing on a desktop and the Debian package: the program, its private
# library, the desktop entry and the icon in the hicolor theme.
include(GNUInstallDirs)
set(ZV_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zarvona-uz)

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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvona-uz)
set(CPACK_PACKAGE_VENDOR Zarvona)
set(CPACK_PACKAGE_CONTACT "Zarvona Uz developers <dev@zarvona.test>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browser for the Zarvona platform and nothing else")
set(CPACK_PACKAGE_DESCRIPTION
    "Zarvona Uz opens the services of the Zarvona platform in tabs and admits only secure pages of the platform domain.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${ZV_PRIVATE_LIBDIR})
# A plug-in the linker cannot see: the history database needs it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
include(CPack)
