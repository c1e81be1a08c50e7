install(TARGETS tapdown tapdown-notify RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TAPDOWN_PACKAGE_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tapdown)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tapdown.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The icon drawn for each of the theme's sizes, so the desktop never has to shrink a large one.
foreach(size 16 24 32 48 64 128 256 512)
    install(FILES ${TAPDOWN_PACKAGE_DIR}/assets/icons/icon-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tapdown.png OPTIONAL)
endforeach()
