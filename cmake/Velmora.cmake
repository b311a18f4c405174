# Shared build settings and the helpers every folder uses.

# The same warnings from g++ and clang, so that ./test's one clang build fails on what a g++ build
# does. GCC 12 reports false -Wrestrict positives inside std::string at -O2 and above, and in optimised
# builds, where the precompiled header lets it inline all of std::string, false -Wstringop-overflow,
# -Wstringop-overread and -Warray-bounds ones on a literal + a temporary string or a literal pushed
# into a vector. Its -Wmaybe-uninitialized at -O3 flags values that are plainly set (a struct of a
# table of cases copied through inlined std::string), so there it stays a warning, not an error;
# clang's and the debug build's checks still fail on a real one.
set(VELMORA_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers -Woverloaded-virtual
    -Wsuggest-override $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>
    $<$<AND:$<CXX_COMPILER_ID:GNU>,$<NOT:$<CONFIG:Debug>>>:-Wno-stringop-overflow$<SEMICOLON>-Wno-stringop-overread$<SEMICOLON>-Wno-array-bounds$<SEMICOLON>-Wno-error=maybe-uninitialized>)

if(VELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
set(VELMORA_TEST_OPTIONS "")
if(VELMORA_FUZZ)
    # Coverage for the fuzzers everywhere but in the tests' own code (VELMORA_TEST_OPTIONS), which no
    # fuzzer runs: it compiles a third faster without. Only fuzz targets link the libFuzzer main.
    add_compile_options(-fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
    set(VELMORA_TEST_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# lld links our large test and fuzz executables about four times faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELMORA_HAVE_LLD)
if(VELMORA_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Executables export their symbols: the web engine module (src/platform/ui/webkit) runs on the
# client's own code in the executable that loads it.
set(CMAKE_ENABLE_EXPORTS ON)

# Every target is compiled for threads (most link threaded libraries anyway), so that one precompiled
# header fits them all: clang refuses a header compiled with other thread support.
add_compile_options(-pthread)

# The standard library, JSON and test framework headers are compiled once (two headers: one for the
# client's targets, one with the test framework for the tests), not again in every batch: they cost
# several seconds of every compilation. Only outside headers go in, so a missing include of our own
# still shows.
option(VELMORA_PCH "Precompile the standard library, JSON and test framework headers" ON)
set(VELMORA_PCH_HEADERS <algorithm> <chrono> <cstdint> <functional> <map> <memory> <mutex> <optional> <set>
    <string> <string_view> <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)

# velmora_pch(<name> [HEADERS ...] [DEPS ...] [OPTIONS ...]): a target that only owns a precompiled
# header of VELMORA_PCH_HEADERS and HEADERS; DEPS give their include folders, OPTIONS the compile
# options of the targets that use it (a precompiled header fits only those compiled alike).
function(velmora_pch name)
    cmake_parse_arguments(ARG "" "" "HEADERS;DEPS;OPTIONS" ${ARGN})
    if(NOT VELMORA_PCH)
        return()
    endif()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// The owner of a precompiled header; nothing else.\n")
    endif()
    add_library(${name} STATIC ${source})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS} ${ARG_OPTIONS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    target_precompile_headers(${name} PRIVATE ${VELMORA_PCH_HEADERS} ${ARG_HEADERS})
endfunction()

# velmora_use_pch(<target> <owner>): compiles the target with the owner's precompiled header.
function(velmora_use_pch name owner)
    if(VELMORA_PCH)
        target_precompile_headers(${name} REUSE_FROM ${owner})
    endif()
endfunction()

# Sources compile in batches of sixteen per target: most of a source's time goes to the shared headers
# and to the standard library's templates each batch instantiates again, so a batch of sixteen costs
# about a fifth less than two of eight. A file-local name that clashes with a neighbour's is renamed,
# or the source is marked in its folder with SKIP_UNITY_BUILD_INCLUSION.
option(VELMORA_UNITY "Compile each target's sources in batches" ON)
function(velmora_batches name)
    if(VELMORA_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
endfunction()

# velmora_library(<name> [DEPS ...]): a static library of every source in the calling folder and
# its sub-folders.
function(velmora_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # A sub-folder with a CMakeLists.txt of its own is another library (rich text's core).
    file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file ${nested})
        get_filename_component(folder ${list_file} DIRECTORY)
        string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" folder "${folder}")
        list(FILTER sources EXCLUDE REGEX "^${folder}/")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/platform)
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    velmora_batches(${name})
    velmora_use_pch(${name} velmora_pch)
endfunction()

# The client's floors above core, lowest first: the widgets and screen bases (uikit), rich text's
# core, the web floor, the community's models (src/models: the records several features read, their
# readers and the followed-channels store), then the features (which reach each other only through
# public faces and the screen router), then the shell.
set(VELMORA_FLOOR_FOLDERS uikit richtext/core web models)
set(VELMORA_FEATURE_FOLDERS account richtext posts postpage channels composer audio messaging
    social wallet channeladmin discover me)

# velmora_uikit_library(): the widgets, screen bases, navigation and the screen router, over core.
function(velmora_uikit_library)
    velmora_library(velmora_uikit DEPS velmora_core)
endfunction()

# velmora_models_library(): the community's records and their readers, over rich text's core (post
# text) and core; no views.
function(velmora_models_library)
    velmora_library(velmora_models DEPS velmora_richtext_core velmora_core)
endfunction()

# velmora_feature_library(<folder> [DEPS <feature> ...]): the library velmora_<folder> of one
# feature, over the models and web floors (and so uikit); DEPS names the features whose public
# faces it includes.
function(velmora_feature_library folder)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    set(features "")
    foreach(feature ${ARG_DEPS})
        list(APPEND features velmora_${feature})
    endforeach()
    velmora_library(velmora_${folder} DEPS ${features} velmora_models velmora_web velmora_uikit velmora_media)
endfunction()

# Every feature library that exists, for the shell and for executables that need the whole client.
function(velmora_feature_libraries out)
    set(libs "")
    foreach(folder ${VELMORA_FEATURE_FOLDERS})
        if(EXISTS ${PROJECT_SOURCE_DIR}/src/${folder}/CMakeLists.txt)
            list(APPEND libs velmora_${folder})
        endif()
    endforeach()
    set(${out} ${libs} PARENT_SCOPE)
endfunction()

# velmora_test(<name> [HARNESS <library>] [COST <seconds>] DEPS ...): one GoogleTest executable of every
# source in the calling folder. It links the harness with the stand-in service (velmora_testservice,
# which runs on core) unless it names a smaller part (tests/support/CMakeLists.txt), as the platform's
# tests do. COST, about the seconds its longest shard takes under the sanitizers, starts it among the
# first: on a fresh clone ctest knows no test's time and would otherwise leave a long one for the end.
function(velmora_test name)
    cmake_parse_arguments(ARG "" "HARNESS;COST" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${name} ${sources})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS} ${VELMORA_TEST_OPTIONS})
    set(harness velmora_testservice)
    if(ARG_HARNESS)
        set(harness ${ARG_HARNESS})
    endif()
    target_link_libraries(${name} PRIVATE ${harness} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    velmora_batches(${name})
    velmora_use_pch(${name} velmora_test_pch)
    set(environment "VELMORA_RESOURCES=${PROJECT_SOURCE_DIR}/resources")
    if(VELMORA_TEST_SHARDS GREATER 0)
        # A process per test costs a second or more under the sanitizers (loading and the leak scan
        # at exit); a few shards per executable keep the cores busy without paying that every test.
        math(EXPR last "${VELMORA_TEST_SHARDS} - 1")
        foreach(shard RANGE ${last})
            add_test(NAME ${name}/${shard} COMMAND ${name} --gtest_brief=1)
            set_tests_properties(${name}/${shard} PROPERTIES ENVIRONMENT
                "${environment};GTEST_TOTAL_SHARDS=${VELMORA_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
            if(ARG_COST)
                set_tests_properties(${name}/${shard} PROPERTIES COST ${ARG_COST})
            endif()
        endforeach()
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES ENVIRONMENT "${environment}")
    endif()
endfunction()

# velmora_fuzz(<name> <source> DEPS ...): one libFuzzer target. Its code has the coverage of every
# other target (VELMORA_FUZZ); only its link adds the libFuzzer main.
function(velmora_fuzz name source)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    velmora_use_pch(${name} velmora_pch)
endfunction()

# The benchmarks build one source at a time, so that what a neighbour in a batch brings cannot change
# the code a pair times; scripts/check-gcc, which only reads them, compiles them in batches (each
# benchmark's code in a namespace named after its file).
option(VELMORA_BENCH_BATCHES "Compile the benchmarks in batches (for checks that build nothing)" OFF)

# velmora_bench(<name> DEPS ...): one Google Benchmark executable of every source in the calling folder
# and in its sub-folders named after a feature (bench/<feature>/, whose sources may reach that feature's
# insides); those sources find the calling folder's helpers by name.
function(velmora_bench name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(feature ${VELMORA_FEATURE_FOLDERS})
        file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${feature}/*.cpp)
        list(APPEND sources ${more})
    endforeach()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
    velmora_use_pch(${name} velmora_pch)
    if(VELMORA_BENCH_BATCHES)
        velmora_batches(${name})
    endif()
endfunction()
