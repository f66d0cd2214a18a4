# Installation and the Debian package: `cmake --build BUILD --target package` writes
# ridodor_<version>_<arch>.deb. Everything of the program lives in lib/ridodor (the launcher finds
# the application library and the host beside itself); bin/ridodor points there.
include(GNUInstallDirs)
set(RIDODOR_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/ridodor)

install(TARGETS ridodor RUNTIME DESTINATION ${RIDODOR_INSTALL_LIBDIR})
install(TARGETS ridodor-app LIBRARY DESTINATION ${RIDODOR_INSTALL_LIBDIR})
install(TARGETS ridodor-host LIBRARY DESTINATION ${RIDODOR_INSTALL_LIBDIR})
# Training runs the simulator as the program's child: beside it, not on the PATH.
if(TARGET ridodor-devserver)
  install(TARGETS ridodor-devserver RUNTIME DESTINATION ${RIDODOR_INSTALL_LIBDIR})
endif()
if(TARGET ridodor-balcao)
  install(TARGETS ridodor-balcao RUNTIME DESTINATION ${RIDODOR_INSTALL_LIBDIR})
endif()
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(CREATE_LINK ../${CMAKE_INSTALL_LIBDIR}/ridodor/ridodor
       \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/ridodor\" SYMBOLIC)")

# The menu entry, which also makes the program the handler of ridodor: links.
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/ridodor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# Icons in the hicolor theme at the usual sizes, scaled from the logo at build time.
find_program(RIDODOR_PYTHON_FOR_ICONS NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(RIDODOR_ICON_FILES "")
foreach(size 16 24 32 48 64 128 256 512)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/ridodor.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${RIDODOR_PYTHON_FOR_ICONS} ${CMAKE_SOURCE_DIR}/cmake/make_icon.py ${CMAKE_SOURCE_DIR}/assets/images/logo.png ${size} ${icon}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/images/logo.png ${CMAKE_SOURCE_DIR}/cmake/make_icon.py
    COMMENT "Icon ${size}x${size}")
  list(APPEND RIDODOR_ICON_FILES ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(ridodor-icons ALL DEPENDS ${RIDODOR_ICON_FILES})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ridodor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ridodor")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Central de pedidos para restaurantes e lojas")
set(CPACK_PACKAGE_DESCRIPTION "Todos os pedidos do iFood, Delivery Much, Anota AI, UaiRango, Mais Delivery, AiPede e do cardápio próprio num só painel, com impressão automática na cozinha.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ridodor <suporte@ridodor.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ridodor.com.br")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
# Linked libraries come from the shlibs; what Qt loads at run time (plugins, its own translations,
# the Secret Service library the keychain opens) is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/src/app)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-image-formats-plugins, libqt6svg6, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core, qt6-translations-l10n, libsecret-1-0")
# The menu cache that makes us the handler of ridodor: links, and xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, xdg-utils")
# Purging takes back the autostart entries the program made in its users' homes.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/cmake/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
