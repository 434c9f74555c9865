# Compiler settings shared by every target, and the helpers the folders use.

add_library(tolvenar_options INTERFACE)
target_compile_options(tolvenar_options INTERFACE
    -Wall -Wextra -Wno-unused-parameter
    # GCC 12 reports reads through list elements that may be null as overreads
    # of a zero-sized region even where the index was checked.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-stringop-overread>
    $<$<BOOL:${TOLVENAR_WERROR}>:-Werror>)
target_include_directories(tolvenar_options INTERFACE ${PROJECT_SOURCE_DIR})

if(WIN32)
    # printf-family formatting like the native C library, so display texts match.
    target_compile_definitions(tolvenar_options INTERFACE
        __USE_MINGW_ANSI_STDIO=1 WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
    target_link_options(tolvenar_options INTERFACE -static -static-libgcc -static-libstdc++)
    # Every aligned vector move assembled as its unaligned form. 64-bit Windows
    # keeps the stack only 16-byte aligned and GCC cannot realign it there, so
    # a 256-bit value spilled with an aligned move (as an unchanged GCC emits
    # them; Debian's emits unaligned ones) faults depending on the caller's
    # stack. Unaligned moves of aligned data cost nothing. scripts/test-dist.sh
    # checks the 64-bit modules (scripts/check-wide-moves).
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-Wa,-muse-unaligned-vector-move TOLVENAR_AS_UNALIGNED_VECTOR_MOVE)
    if(NOT TOLVENAR_AS_UNALIGNED_VECTOR_MOVE)
        message(FATAL_ERROR "The Windows builds assemble with -muse-unaligned-vector-move, which this "
            "assembler does not take (${CMAKE_CXX_COMPILER}); it needs binutils 2.38 or later.")
    endif()
    target_compile_options(tolvenar_options INTERFACE -Wa,-muse-unaligned-vector-move)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # SSE2 doubles: the 32-bit build rounds like the 64-bit and native ones.
        target_compile_options(tolvenar_options INTERFACE -msse2 -mfpmath=sse)
    endif()
endif()

if(TOLVENAR_SANITIZE OR TOLVENAR_FUZZ)
    target_compile_options(tolvenar_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(tolvenar_options INTERFACE -fsanitize=address,undefined)
    # g++ checks no index into an array that ends a struct (it might be a
    # flexible one); clang checks those beyond one element by default. Host
    # records declare short trailing arrays, so both builds check them all.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(tolvenar_options INTERFACE -fsanitize=bounds-strict)
    endif()
endif()
if(TOLVENAR_FUZZ)
    # libFuzzer's coverage feedback in everything a fuzz target links.
    target_compile_options(tolvenar_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# tolvenar_library(name SOURCES ... LIBS ...)
function(tolvenar_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC tolvenar_options ${ARG_LIBS})
endfunction()

# tolvenar_test(name SOURCES ... LIBS ...): one gtest program, one ctest entry.
# The cross builds run it under Wine through CMAKE_CROSSCOMPILING_EMULATOR.
function(tolvenar_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tolvenar_options ${ARG_LIBS} tolvenar_gtest_main)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

# tolvenar_benchmark(name SOURCES ... LIBS ...)
function(tolvenar_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE tolvenar_options ${ARG_LIBS} benchmark::benchmark_main)
endfunction()

# tolvenar_vst_module(target OUTPUT_NAME name SOURCES ... LIBS ...): one VST 2
# module (Windows builds): a self-contained DLL that exports exactly
# VSTPluginMain (ordinal 1) and main (ordinal 2). SOURCES are the product's
# sources with its factory registration; they see the VST wrapper as
# IFxWrapper. The entry points are compiled into the module itself.
function(tolvenar_vst_module name)
    cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES}
        ${PROJECT_SOURCE_DIR}/vst/VSTEntry.cpp ${PROJECT_SOURCE_DIR}/vst/VSTExports.def)
    target_link_libraries(${name} PRIVATE tolvenar_options tolvenar_vst_wrapper ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${ARG_OUTPUT_NAME})
endfunction()

# The Windows path (drive Z: under Wine) of a file of the build machine.
function(tolvenar_wine_path out path)
    set(${out} "Z:${path}" PARENT_SCOPE)
endfunction()

# tolvenar_fuzz_target(name SOURCES ... LIBS ... [SEEDS path ...] [RUNS n])
# One fuzz program, fuzz_<name>, whose sources define LLVMFuzzerTestOneInput.
# Its seeds are the files in tests/fuzz/corpus/<name>/ (when present) and
# those that SEEDS names: files, folders (every file in them) or patterns
# such as ${PROJECT_SOURCE_DIR}/resources/*.xml.
# - fuzz build (preset fuzz, clang): linked with libFuzzer; the test
#   fuzz_<name> runs RUNS inputs (default 20000) from the seeds, and
#   scripts/fuzz.sh runs it for as long as asked.
# - native builds: linked with a small main; the test fuzz_<name>_seeds runs
#   every seed once, so an input that once failed and was added to the seeds
#   is checked in every native build.
# - cross builds: nothing.
function(tolvenar_fuzz_target name)
    cmake_parse_arguments(ARG "" "RUNS" "SOURCES;LIBS;SEEDS" ${ARGN})
    if(CMAKE_CROSSCOMPILING)
        return()
    endif()
    if(NOT ARG_RUNS)
        set(ARG_RUNS 20000)
    endif()
    set(target fuzz_${name})
    set(work ${CMAKE_BINARY_DIR}/fuzz/${name})

    set(patterns ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${name}/*)
    foreach(seed ${ARG_SEEDS})
        if(IS_DIRECTORY ${seed})
            list(APPEND patterns ${seed}/*)
        else()
            list(APPEND patterns ${seed})
        endif()
    endforeach()
    file(GLOB seeds LIST_DIRECTORIES false CONFIGURE_DEPENDS ${patterns})
    if(NOT seeds)
        message(FATAL_ERROR "fuzz target ${name} has no seeds")
    endif()
    file(REMOVE_RECURSE ${work}/seeds)
    foreach(seed ${seeds})
        get_filename_component(file ${seed} NAME)
        configure_file(${seed} ${work}/seeds/${file} COPYONLY)
    endforeach()

    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE tolvenar_options ${ARG_LIBS})
    if(TOLVENAR_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        add_dependencies(tolvenar_fuzz_targets ${target})
        add_test(NAME ${target}
            COMMAND ${PROJECT_SOURCE_DIR}/scripts/fuzz-run $<TARGET_FILE:${target}> ${work} ${ARG_RUNS})
        set_tests_properties(${target} PROPERTIES LABELS fuzz)
    else()
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/FuzzSeedMain.cpp)
        add_test(NAME ${target}_seeds COMMAND ${target} ${work}/seeds)
        set_tests_properties(${target}_seeds PROPERTIES TIMEOUT 600)
    endif()
endfunction()

# tolvenar_product(target PRODUCT EQ|COMPRESSOR WRAPPER wrapper-target): one
# product compiled on one wrapper. The wrapper target is the one place where a
# build chooses its host format: it puts the folder of its IFxWrapper.h on the
# include path (tolvenar_vst_wrapper; the RTAS wrapper brings its own). An
# object library, so that the product's objects, its factory registration
# among them, go straight into the module or program that links the target.
function(tolvenar_product name)
    cmake_parse_arguments(ARG "" "PRODUCT;WRAPPER" "" ${ARGN})
    add_library(${name} OBJECT ${TOLVENAR_${ARG_PRODUCT}_PRODUCT_SOURCES})
    target_link_libraries(${name} PUBLIC tolvenar_options ${ARG_WRAPPER} ${TOLVENAR_${ARG_PRODUCT}_PRODUCT_LIBS})
endfunction()

# tolvenar_rtas_module(target OUTPUT_NAME name SOURCES ... LIBS ...): one RTAS
# module (32-bit Windows builds): a self-contained .dpm that exports exactly
# NewPlugIn, _PI_GetRoutineDescriptor, WinPlugInOpen and WinPlugInClose and
# imports no host library. SOURCES are the product's sources with its factory
# registration; they see the RTAS wrapper as IFxWrapper. The module's side of
# the host interface is compiled into the module itself.
function(tolvenar_rtas_module name)
    cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${ARG_SOURCES} ${TOLVENAR_RTAS_ENTRY} ${TOLVENAR_RTAS_EXPORTS})
    target_link_libraries(${name} PRIVATE tolvenar_options tolvenar_rtas_wrapper ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".dpm" OUTPUT_NAME ${ARG_OUTPUT_NAME})
endfunction()
