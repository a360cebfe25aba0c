# The composer of the issue's music: a tiny source composed in memory, and bad ones refused.
target_sources(mag_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/modcompose_test.cpp)
target_link_libraries(mag_tests PRIVATE mag_modcompose)
