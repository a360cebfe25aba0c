# The window backend's parts that need no window: the key table and the keys' way to the
# keyboard (beside the page's), sharp scaling, the painting of the picture, the vsync watch.
target_sources(mag_tests PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/keys_in_window_and_page_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_paint_filtered_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_paint_scaled_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_scan_code_map_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_vsync_watch_test.cpp)
target_link_libraries(mag_tests PRIVATE mag_sdl mag_web_core mag_host)
