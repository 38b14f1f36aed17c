# The Debian package of the installed tree (scripts/package): CPack's DEB generator, with the
# dependencies that dpkg-shlibdeps reads off the executables, plus what they load at run time
# without linking it (Qt's platform plugins, Mesa's GL and EGL drivers).

include(GNUInstallDirs)

set(VYR_HOMEPAGE "https://vyr-viewer.example.org" CACHE STRING
  "The project's home page, named in the package and the software centre's entry")
set(VYR_APPSTREAM_ID "org.example.VyrViewer" CACHE STRING
  "The software centre's id of the viewer (reverse DNS of the home page)")
set(VYR_MAINTAINER "Vyr Viewer developers <vyr-viewer@example.org>" CACHE STRING
  "The package's maintainer")

# What software centres list: share/metainfo/ID.metainfo.xml.
set(VYR_METAINFO ${PROJECT_BINARY_DIR}/${VYR_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/desktop/vyr-viewer.metainfo.xml.in ${VYR_METAINFO}
  @ONLY)
install(FILES ${VYR_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vyr-viewer)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Vyr Viewer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for 3D models in the Vyr text format")
set(CPACK_PACKAGE_DESCRIPTION
  "A fast, solid desktop viewer for 3D models kept in the Vyr text format: it\n"
  "draws the models on a turntable with per-pixel lighting and their texture\n"
  "images, and lets you turn, zoom and pan them by hand.\n"
  "\n"
  "With it come vyr-info, which prints what a model file holds and why a load\n"
  "failed, vyr-convert, which brings models in from the common formats and takes\n"
  "them out again, and the thumbnailer that file managers call.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${VYR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VYR_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian's own files: the copyright, the changelog and compressed manual pages, made in the
# staged tree just before it is packed.
set(VYR_PACKAGE_DOCS ${PROJECT_SOURCE_DIR}/resources/package)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package_debian_files.cmake)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
  "set(VYR_PACKAGE_DOCS \"${VYR_PACKAGE_DOCS}\")\n"
  "set(VYR_MAINTAINER \"${VYR_MAINTAINER}\")\n")
include(CPack)
