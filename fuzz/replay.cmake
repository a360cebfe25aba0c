# Every input a fuzz target found is kept in fuzz/regressions/TARGET/ and replayed here, through
# the target's own entry, in the test build with its sanitizers; the tests of tests/music and
# tests/tools say what each must give (fuzz_regressions_test.cpp).
set(MAG_FUZZ_REGRESSIONS ${PROJECT_SOURCE_DIR}/fuzz/regressions)

add_executable(fuzz_replay_load_module
    ${PROJECT_SOURCE_DIR}/fuzz/load_module_fuzzer.cpp ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
target_link_libraries(fuzz_replay_load_module PRIVATE mag_music mag_warnings)

add_executable(fuzz_replay_issue_sources
    ${PROJECT_SOURCE_DIR}/fuzz/issue_sources_fuzzer.cpp ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
target_include_directories(fuzz_replay_issue_sources PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
target_link_libraries(fuzz_replay_issue_sources
    PRIVATE mag_packer mag_modcompose mag_music mag_warnings)

foreach(target load_module issue_sources)
    add_test(NAME fuzz_findings_replay_${target}
        COMMAND fuzz_replay_${target} ${MAG_FUZZ_REGRESSIONS}/${target})
endforeach()
