# BABBLEWRIGHT_FUZZERS=ON (clang only) instruments everything for libFuzzer
# and builds one fuzz_<name> target per input surface.
if(BABBLEWRIGHT_FUZZERS)
  add_compile_options(-fsanitize=fuzzer-no-link)
  # The program itself links the coverage runtime too, without a main.
  add_link_options(-fsanitize=fuzzer-no-link)
  # Past the depth limit of the draws, so that both bounds stay reachable.
  add_compile_definitions(BABBLEWRIGHT_PRODUCER_BUDGET=256)
endif()

function(babblewright_fuzzers)
  foreach(name ${ARGN})
    add_executable(fuzz_${name} tools/fuzz/fuzz_${name}.cc
                   tools/fuzz/fuzz_support.cc)
    target_include_directories(fuzz_${name} PRIVATE tools/fuzz)
    target_link_libraries(fuzz_${name} PRIVATE babblewright_core
                          babblewright_temp_files)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    babblewright_warnings(fuzz_${name})
  endforeach()
endfunction()
