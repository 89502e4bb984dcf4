# Install rules and the Debian package (CPack's DEB generator, on the build that is
# already there: a second build of the whole project for packaging would double the
# CI's compile time). `cmake --install` lays the files out as /usr expects;
# scripts/package.sh makes driftmark_<version>_<arch>.deb from them.
include(GNUInstallDirs)

set(PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(GENERATED_DOC_DIR ${CMAKE_BINARY_DIR}/generated/doc)

# Compressed without names or times (gzip -n), so two builds give the same bytes.
foreach(doc driftmark.6 changelog)
  add_custom_command(OUTPUT ${GENERATED_DOC_DIR}/${doc}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GENERATED_DOC_DIR}
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${PACKAGING_DIR}/${doc} ${GENERATED_DOC_DIR}/${doc}.gz
    DEPENDS ${PACKAGING_DIR}/${doc}
    VERBATIM)
endforeach()
add_custom_target(package_docs ALL
  DEPENDS ${GENERATED_DOC_DIR}/driftmark.6.gz ${GENERATED_DOC_DIR}/changelog.gz)

install(TARGETS driftmark RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PACKAGING_DIR}/driftmark.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/org.driftmark.driftmark.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The package is built on the release it is for. From Debian 13 on, lintian reports
# AppStream's warning that the AppStream file names no homepage (driftmark has no web
# site), and the package answers it with an override; Debian 12's lintian has no such
# tag and would call the override itself an error.
cmake_host_system_information(RESULT OS_ID QUERY DISTRIB_ID)
cmake_host_system_information(RESULT OS_VERSION_ID QUERY DISTRIB_VERSION_ID)
if(OS_ID STREQUAL "debian" AND (OS_VERSION_ID STREQUAL "" OR OS_VERSION_ID VERSION_GREATER_EQUAL 13))
  install(FILES ${PACKAGING_DIR}/driftmark.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME driftmark)
endif()
install(FILES ${GENERATED_DOC_DIR}/driftmark.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PACKAGING_DIR}/copyright ${GENERATED_DOC_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(TARGET makedata)
  # The icons: the show's chrome ball, rendered by the content builder at each size.
  set(ICONS_DIR ${CMAKE_BINARY_DIR}/icons)
  add_custom_command(OUTPUT ${ICONS_DIR}/512x512/driftmark.png
    COMMAND makedata --icons ${ICONS_DIR}
    DEPENDS makedata
    COMMENT "Rendering the icons"
    VERBATIM)
  add_custom_target(icons ALL DEPENDS ${ICONS_DIR}/512x512/driftmark.png)
  foreach(size 48 128 256 512)
    install(FILES ${ICONS_DIR}/${size}x${size}/driftmark.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${CMAKE_BINARY_DIR}/driftmark.dat ${CMAKE_BINARY_DIR}/lanternfall.dat
          DESTINATION ${CMAKE_INSTALL_DATADIR}/driftmark)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME driftmark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "driftmark developers <maintainers@users.noreply.c-seed-804d79d4.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time OpenGL demo with music")
# The extended description (the summary above is its first line); CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A small start-up dialog, then a full-screen show of eleven OpenGL scenes
cut to a streamed Ogg Vorbis track, driven by a timeline script. All of its
pictures, models and music are made from source by the project's content
builder. The show can also be rendered offline to PNG frames or, with
ffmpeg, to a video with its music.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "games" would want the binary in /usr/games; a demo is watched, not played.
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Depends from what the binary really links (dpkg-shlibdeps); ffmpeg only for video.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
