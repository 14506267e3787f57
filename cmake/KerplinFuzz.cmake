# KERPLIN_FUZZ builds the libFuzzer targets in fuzz/ with clang; scripts/fuzz runs them.
# Every library they link is then built with coverage and the address and undefined-behaviour
# checks, so keep such a build in a folder of its own (scripts/fuzz uses build-fuzz/).
option(KERPLIN_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(KERPLIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "KERPLIN_FUZZ needs clang (CXX=clang++): libFuzzer is clang's")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
