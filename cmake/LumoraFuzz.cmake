# lumora_add_fuzz_target(<name> <library> <source>...): a fuzz target over <library>.
#
# A fuzz target defines LLVMFuzzerTestOneInput. With clang it links libFuzzer and ctest runs
# it for a bounded time; with any other compiler it links a small driver that feeds it a
# bounded, seeded stream of random inputs, so the target is always built and always runs.
set(LUMORA_FUZZ_SECONDS 15 CACHE STRING "Seconds each libFuzzer target runs under ctest")

function(lumora_add_fuzz_target name library)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ${library} lumora_warnings)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        add_test(NAME ${name}
                 COMMAND ${name} -max_total_time=${LUMORA_FUZZ_SECONDS} -rss_limit_mb=2048
                         -timeout=10 -print_final_stats=0)
    else()
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/bounded_fuzz_driver.cpp)
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()
