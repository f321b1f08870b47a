# The test of the ring check (cmake -P): a scratch project configures without a ring and stops, naming
# the ring, when its lowest library links its highest. Run with -DVARNOK_CMAKE_DIR and with the generator,
# make program and C compiler of the build that runs it (-DVARNOK_GENERATOR, -DVARNOK_MAKE_PROGRAM,
# -DVARNOK_C_COMPILER): CMake's default generator needs a make tool that the build may not have. The
# scratch builds go into a folder of the test's own under the temporary folder, removed at the end.
function(configure_ring ring result output)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${VARNOK_CMAKE_DIR}/tests/ring -B ${WORK}/ring-${ring}
            -G "${VARNOK_GENERATOR}" -DCMAKE_MAKE_PROGRAM=${VARNOK_MAKE_PROGRAM}
            -DCMAKE_C_COMPILER=${VARNOK_C_COMPILER}
            -DVARNOK_CMAKE_DIR=${VARNOK_CMAKE_DIR} -DVARNOK_RING=${ring}
        RESULT_VARIABLE code OUTPUT_VARIABLE printed ERROR_VARIABLE printed)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${printed}" PARENT_SCOPE)
endfunction()

set(temporary $ENV{TMPDIR})
if(NOT temporary)
    set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 name)
set(WORK ${temporary}/link-ring-${name})
configure_ring(OFF plain_code plain_printed)
configure_ring(ON ring_code ring_printed)
file(REMOVE_RECURSE ${WORK})

if(NOT plain_code EQUAL 0)
    message(FATAL_ERROR "the project without a ring did not configure:\n${plain_printed}")
endif()
string(REGEX REPLACE "[ \n]+" " " ring_printed "${ring_printed}")
if(ring_code EQUAL 0)
    message(FATAL_ERROR "the ring was not found:\n${ring_printed}")
endif()
if(NOT ring_printed MATCHES "ring: ring_a -> ring_b -> ring_headers -> ring_c -> ring_a\\.")
    message(FATAL_ERROR "the report does not name the ring:\n${ring_printed}")
endif()
