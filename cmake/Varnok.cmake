# Helpers shared by every folder of the project.

# varnok_library(<target> [STATIC|SHARED|INTERFACE] SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# Headers are included by their path from the project root ("platform/wintypes.h"); generated ones
# by their path in the build tree ("varnok/Version.h").
function(varnok_library target)
    cmake_parse_arguments(ARG "STATIC;SHARED;INTERFACE" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    if(ARG_INTERFACE)
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${target} INTERFACE ${ARG_LIBS})
        return()
    endif()
    set(kind STATIC)
    if(ARG_SHARED)
        set(kind SHARED)
    endif()
    add_library(${target} ${kind} ${ARG_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# varnok_tests(<folder> SOURCES ... [LIBS ...])
# Builds the test program of a folder ("store/client" -> store_client_tests) and registers its tests
# with the folder as their label, so that "ctest -L store/client" runs one subsystem.
function(varnok_tests folder)
    if(NOT VARNOK_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    string(REPLACE "/" "_" target "${folder}_tests")
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} platform_testing GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            LABELS "${folder}"
            TIMEOUT 300
            # One variable only: the discovery script of this CMake splits a list of them apart. Qt tests
            # choose the offscreen platform themselves.
            ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp")
endfunction()

# varnok_fuzz_target(<target> SOURCES ... [LIBS ...] [SEEDS <folder>])
# A libFuzzer program, built only in the fuzz configuration (VARNOK_FUZZ) and never run by ctest;
# scripts/fuzz runs every one of them, starting from the inputs in the seed folder when there is one.
function(varnok_fuzz_target target)
    if(NOT VARNOK_FUZZ)
        return()
    endif()
    cmake_parse_arguments(ARG "" "SEEDS" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    set(line ${target})
    if(ARG_SEEDS)
        string(APPEND line " ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_SEEDS}")
    endif()
    set_property(GLOBAL APPEND PROPERTY VARNOK_FUZZ_TARGETS "${line}")
endfunction()
