# Helpers shared by every folder of the project.

# What LeakSanitizer is told in every sanitized program the build and its tests run: the suppressions of
# third-party leaks, and no tracking of dynamic TLS blocks through __tls_get_addr. Up to GCC 13 the
# runtime takes a block that happens to start 16 bytes into a page (a heap chunk, when a library with TLS
# is loaded late, as the OpenGL driver is) for one of glibc 2.19 and reads its bounds from the chunk's
# header: the leak check's tracer then crashes scanning them. Without the tracking the blocks are still
# scanned, as allocations of the dynamic loader.
set(VARNOK_LSAN_OPTIONS "suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp:intercept_tls_get_addr=0")

# The precompiled headers. A precompiled header is valid only for compiles with the flags it was made
# with (a program's -fPIE or -fPIC, a library's visibility), so each kind is made once, by a target with
# its users' flags, and reused by all of them: the standard headers the code uses most, for the
# libraries; GoogleTest and GoogleMock with them, for the test programs. Qt's headers stay out, since
# their keyword macros (slots, signals, emit) would reach sources that never include Qt; project headers
# too, so that a change to one rebuilds only its own users.
set(VARNOK_PCH_HEADERS
    <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstdint> <cstdlib>
    <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set>
    <span> <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>)
set(VARNOK_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> ${VARNOK_PCH_HEADERS})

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
    if(VARNOK_PCH)
        varnok_at_end(varnok_attach_library_pch ${target})
    endif()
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
    if(VARNOK_PCH)
        varnok_attach_test_pch(${target})
    endif()
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES
            LABELS "${folder}"
            TIMEOUT 300
            # One variable only: the discovery script of this CMake splits a list of them apart. Qt tests
            # choose the offscreen platform themselves.
            ENVIRONMENT "LSAN_OPTIONS=${VARNOK_LSAN_OPTIONS}")
endfunction()

# Calls <command> with <target> at the end of the configuration, when every property of the target and
# of the libraries it links is set.
function(varnok_at_end command target)
    # A deferred call expands variables only when it runs: the arguments go in as text.
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL ${command} [[${target}]])")
endfunction()

# One header for each visibility the libraries choose: clang takes a precompiled header only with the
# visibility it was made with.
function(varnok_attach_library_pch target)
    set(host varnok_pch)
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(inlines_hidden ${target} VISIBILITY_INLINES_HIDDEN)
    if(visibility)
        string(APPEND host _${visibility})
    endif()
    if(inlines_hidden)
        string(APPEND host _inlines_hidden)
    endif()
    if(NOT TARGET ${host})
        add_library(${host} STATIC ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
        if(visibility)
            set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET ${visibility})
        endif()
        if(inlines_hidden)
            set_target_properties(${host} PROPERTIES VISIBILITY_INLINES_HIDDEN ON)
        endif()
        target_precompile_headers(${host} PRIVATE ${VARNOK_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
endfunction()

# Every test program compiles with -fPIC, as Qt's programs must (Qt's targets do not bring it to all of
# their users), so that one precompiled header fits all of them. Its maker is an empty test program.
function(varnok_attach_test_pch target)
    if(NOT TARGET varnok_test_pch)
        add_executable(varnok_test_pch ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
        set_target_properties(varnok_test_pch PROPERTIES RUNTIME_OUTPUT_DIRECTORY
            ${PROJECT_BINARY_DIR}/CMakeFiles)
        target_link_libraries(varnok_test_pch PRIVATE GTest::gmock GTest::gtest_main)
        target_compile_options(varnok_test_pch PRIVATE -fPIC)
        target_precompile_headers(varnok_test_pch PRIVATE ${VARNOK_TEST_PCH_HEADERS})
    endif()
    target_compile_options(${target} PRIVATE -fPIC)
    target_precompile_headers(${target} REUSE_FROM varnok_test_pch)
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
