# Shared build settings and the helpers every folder uses.

# GCC 12 reports false -Wrestrict positives inside std::string at -O2 and above.
set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers
    $<$<CXX_COMPILER_ID:GNU>:-Woverloaded-virtual -Wsuggest-override>
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)

if(VELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
if(VELMORA_FUZZ)
    # Coverage for the fuzzers everywhere; only fuzz targets link the libFuzzer main.
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()

# Sources compile in batches of eight per target: most of a source's time goes to the shared headers,
# so this takes about a third of the CPU. A source whose file-local names clash with a neighbour's is
# marked in its folder with SKIP_UNITY_BUILD_INCLUSION.
option(VELMORA_UNITY "Compile each target's sources in batches" ON)
function(velmora_batches name)
    if(VELMORA_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

# velmora_library(<name> [DEPS ...]): a static library of every source in the calling folder.
function(velmora_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    velmora_batches(${name})
endfunction()

# The client's subsystems call each other freely (screens of one open screens of another), so
# every client library links every other one; static libraries may form such cycles.
set(VELMORA_CLIENT_FOLDERS shell uikit account richtext posts postpage channels composer audio messaging
    social wallet channeladmin discover me)

# velmora_client_library(<folder>): the library velmora_<folder> of one client subsystem.
function(velmora_client_library folder)
    set(others "")
    foreach(other ${VELMORA_CLIENT_FOLDERS})
        if(NOT other STREQUAL folder AND EXISTS ${PROJECT_SOURCE_DIR}/src/${other}/CMakeLists.txt)
            list(APPEND others velmora_${other})
        endif()
    endforeach()
    velmora_library(velmora_${folder} DEPS ${others} velmora_core velmora_media velmora_kits velmora_ui
        velmora_gfx velmora_net velmora_base)
    set_target_properties(velmora_${folder} PROPERTIES LINK_INTERFACE_MULTIPLICITY 3)
endfunction()

# Every client library, for executables that need the whole client.
function(velmora_client_libraries out)
    set(libs "")
    foreach(folder ${VELMORA_CLIENT_FOLDERS})
        if(EXISTS ${PROJECT_SOURCE_DIR}/src/${folder}/CMakeLists.txt)
            list(APPEND libs velmora_${folder})
        endif()
    endforeach()
    set(${out} ${libs} PARENT_SCOPE)
endfunction()

# velmora_test(<name> DEPS ...): one GoogleTest executable of every source in the calling folder.
function(velmora_test name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PRIVATE velmora_testsupport ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    velmora_batches(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "VELMORA_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
endfunction()

# velmora_fuzz(<name> <source> DEPS ...): one libFuzzer target.
function(velmora_fuzz name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS} -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# velmora_bench(<name> DEPS ...): one Google Benchmark executable of every source in the calling folder.
function(velmora_bench name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
