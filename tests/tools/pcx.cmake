# The picture library's tests; the tools' own CMakeLists.txt includes this file.
target_sources(mag_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pcx_test.cpp)
target_link_libraries(mag_tests PRIVATE mag_pcx)
