# The web page from a native build: a nested build, configured with emscripten's emcmake, that
# links the reader for the browser with this build's issue and its tools (web/). It is
# there when emscripten is installed. The browser tests need it, so a build with the tests
# makes it every time; otherwise on demand, `cmake --build <build> --target web_page`. The
# page lands in <build>/web/site.
find_program(MAG_EMCMAKE emcmake)
if(MAG_EMCMAKE)
    include(ExternalProject)
    set(MAG_WEB_SITE ${CMAKE_BINARY_DIR}/web/site)
    if(MAG_TESTS)
        set(web_page_on_demand OFF)
    else()
        set(web_page_on_demand ON)
    endif()
    # Under make the nested build shares the outer one's job slots; ninja keeps its own.
    if(CMAKE_GENERATOR MATCHES "Makefiles")
        set(web_page_build $(MAKE))
    else()
        set(web_page_build ${CMAKE_COMMAND} --build <BINARY_DIR>)
    endif()
    ExternalProject_Add(web_page
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${CMAKE_BINARY_DIR}/web
        CONFIGURE_COMMAND ${MAG_EMCMAKE} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR>
            -G ${CMAKE_GENERATOR} -DCMAKE_BUILD_TYPE=Release -DMAG_WEB=ON
            -DMAG_HOST_TOOLS_DIR=${CMAKE_BINARY_DIR} -DMAG_ISSUE=${MAG_ISSUE}
        BUILD_COMMAND ${web_page_build}
        INSTALL_COMMAND ""
        # emcmake's own lines go to the step's log, which is shown should the step fail.
        LOG_CONFIGURE ON
        LOG_OUTPUT_ON_FAILURE ON
        # The nested build knows its own sources; it is asked every time and does what is due.
        BUILD_ALWAYS ON
        EXCLUDE_FROM_ALL ${web_page_on_demand}
        DEPENDS mag_issue_packed lantern_mod mag-pack mag-preview web_icons_made)
endif()
