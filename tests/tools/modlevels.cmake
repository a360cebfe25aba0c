# modlevels: the copy of a module with parts left unheard, and its arithmetic of levels.
target_sources(mag_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/modlevels_test.cpp)
target_link_libraries(mag_tests PRIVATE mag_modlevels mag_modcompose)
