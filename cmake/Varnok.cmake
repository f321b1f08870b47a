# Helpers shared by every folder of the project.

# The precompiled headers. A precompiled header is valid only for compiles with the flags it was made
# with (a program's -fPIE, Qt's -fPIC and definitions), so each kind is made once, by a target with its
# users' flags, and reused by all of them: the standard headers the code uses most, for the libraries;
# GoogleTest and GoogleMock with them for the test programs, and Qt's widget headers too for the test
# programs that link Qt's widgets. Project headers stay out, so that a change to one rebuilds only its
# own users.
set(VARNOK_PCH_HEADERS
    <algorithm> <array> <atomic> <charconv> <chrono> <cmath> <condition_variable> <cstdint> <cstdlib>
    <cstring> <deque> <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set>
    <span> <sstream> <stdexcept> <string> <string_view> <thread> <utility> <vector>)
set(VARNOK_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h> ${VARNOK_PCH_HEADERS})
set(VARNOK_TEST_PCH_QT_HEADERS <QApplication> <QImage> <QPainter> <QString> <QWidget>)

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
        varnok_test_flags(${target})
        varnok_at_end(varnok_attach_test_pch ${target})
    endif()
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

# The targets <target> links, directly or through the libraries' public links.
function(varnok_linked_targets target out)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(linked "")
    while(pending)
        list(POP_FRONT pending item)
        # Generator expressions ($<LINK_ONLY:...>) name links that carry no compile flags.
        if(NOT TARGET "${item}" OR item IN_LIST linked)
            continue()
        endif()
        list(APPEND linked ${item})
        get_target_property(aliased ${item} ALIASED_TARGET)
        if(aliased)
            list(APPEND linked ${aliased})
            set(item ${aliased})
        endif()
        get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND pending ${interface})
        endif()
    endwhile()
    set(${out} ${linked} PARENT_SCOPE)
endfunction()

# Every test program compiles position-independent as Qt's programs must (-fPIC, which Qt's targets do
# not bring to every program that links them), so that the precompiled headers fit all of them.
function(varnok_test_flags target)
    target_compile_options(${target} PRIVATE -fPIC)
endfunction()

# Makes the precompiled header <host> of test programs that also link <LIBS>.
function(varnok_test_pch_host host)
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    if(TARGET ${host})
        return()
    endif()
    # An empty test program, so that its compile flags are a test program's; without the project's
    # libraries, which its users wait for before they compile.
    add_executable(${host} ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
    set_target_properties(${host} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/CMakeFiles)
    target_link_libraries(${host} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    varnok_test_flags(${host})
    target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
endfunction()

function(varnok_attach_test_pch target)
    varnok_linked_targets(${target} linked)
    if("Qt6::Widgets" IN_LIST linked)
        varnok_test_pch_host(varnok_test_pch_qt
            HEADERS ${VARNOK_TEST_PCH_HEADERS} ${VARNOK_TEST_PCH_QT_HEADERS} LIBS Qt6::Widgets)
        target_precompile_headers(${target} REUSE_FROM varnok_test_pch_qt)
    elseif("Qt6::Core" IN_LIST linked)
        # Qt without its widgets: flags of its own, so a header of its own.
        target_precompile_headers(${target} PRIVATE ${VARNOK_TEST_PCH_HEADERS})
    else()
        varnok_test_pch_host(varnok_test_pch HEADERS ${VARNOK_TEST_PCH_HEADERS})
        target_precompile_headers(${target} REUSE_FROM varnok_test_pch)
    endif()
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
