# SPDX-License-Identifier: MIT
# Installs the build in BUILD_DIR under PREFIX and checks that the program, its menu entry, its
# icon, its manual page and its licence land in the standard places, and that the installed
# entry is valid.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(file bin/clicker share/applications/clicker.desktop
             share/icons/hicolor/scalable/apps/clicker.svg share/man/man1/clicker.1
             share/doc/clicker/copyright)
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(READ ${PREFIX}/share/doc/clicker/copyright copyright)
file(READ ${SOURCE_DIR}/LICENSE licence)
if(NOT copyright STREQUAL licence)
    message(FATAL_ERROR "share/doc/clicker/copyright is not the licence")
endif()
execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/clicker.desktop
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed desktop entry is not valid")
endif()
