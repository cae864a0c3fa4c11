# What a package installs, and the Debian package made of it (scripts/package.sh):
#   bin/enginelab                         the program
#   share/enginelab/assets/               the shipped content
#   share/enginelab/generated/            what the build made from it (narration, cards, videos)
#   share/applications/, share/icons/hicolor/, share/metainfo/, share/man/man1/
# The program finds share/enginelab/ from its own place (../share/enginelab), so an unpacked
# package runs where it lies.
include(GNUInstallDirs)

set(ENGINELAB_APP_ID org.enginelab.EngineLab)
set(packaging_src ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS enginelab RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/enginelab/assets)
# The icons go to the desktop's icon theme instead.
install(DIRECTORY ${ENGINELAB_GENERATED}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/enginelab/generated
        PATTERN icons EXCLUDE)

install(FILES ${packaging_src}/${ENGINELAB_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${ENGINELAB_ICON_SIZES})
  install(FILES ${ENGINELAB_GENERATED}/icons/${size}x${size}/enginelab.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ENGINELAB_APP_ID}.png)
endforeach()

configure_file(${packaging_src}/${ENGINELAB_APP_ID}.metainfo.xml
               ${packaging_out}/${ENGINELAB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging_out}/${ENGINELAB_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, compressed as Debian wants it.
configure_file(${packaging_src}/enginelab.1 ${packaging_out}/enginelab.1 @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${packaging_out}/enginelab.1.gz
                   COMMAND ${GZIP_PROGRAM} -9 -n -c ${packaging_out}/enginelab.1 > ${packaging_out}/enginelab.1.gz
                   DEPENDS ${packaging_out}/enginelab.1
                   COMMENT "Compressing the manual page")
add_custom_target(manpage ALL DEPENDS ${packaging_out}/enginelab.1.gz)
install(FILES ${packaging_out}/enginelab.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME enginelab)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "EngineLab")
set(CPACK_PACKAGE_CONTACT "EngineLab developers <enginelab@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "learn the parts of a four-stroke engine and how it works")
set(CPACK_PACKAGE_DESCRIPTION
    "EngineLab teaches the parts and the working of a four-stroke engine, in English and in\nMalay. A camera pointed at the printed markers and part cards shows the part in 3D\nwith its name, a spoken description, a video and an exploded view. It has notes and\nvideos on six topics, three kinds of quiz, an animation of the four strokes and a\ntimed assembly game.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries it links come from dpkg-shlibdeps; SDL opens the OpenGL library at run time, and
# Mesa's drivers draw where there is no other (software rendering does).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, xdg-utils")
# The build folder's own packages (scripts/package.sh uses build-package/).
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)
