# libpng, zlib and TinyXML: Debian's packages natively, the setup script's
# builds (in .deps/<triple>) for the Windows targets.

find_package(ZLIB REQUIRED)

# The fuzz build compiles libpng from the Debian source package that the setup
# script fetched, instrumented like our own code, so the fuzzer's feedback
# reaches into the decoder. Without that source the PNG target would fuzz an
# uninstrumented library blind, so the fuzz build stops instead.
set(tolvenar_png_source "")
if(TOLVENAR_FUZZ)
    set(png_fetched ${PROJECT_SOURCE_DIR}/.deps/src/libpng1.6/.fetched)
    if(NOT EXISTS ${png_fetched})
        message(FATAL_ERROR "The fuzz build compiles libpng from Debian's source package, which is not "
            "in .deps/src/libpng1.6: run scripts/setup.sh first (scripts/build.sh and scripts/test.sh do).")
    endif()
    file(STRINGS ${png_fetched} png_dir LIMIT_COUNT 1)
    set(tolvenar_png_source ${PROJECT_SOURCE_DIR}/.deps/src/libpng1.6/${png_dir})
endif()
if(tolvenar_png_source)
    message(STATUS "libpng: instrumented, from ${tolvenar_png_source}")
    configure_file(${tolvenar_png_source}/scripts/pnglibconf.h.prebuilt
        ${CMAKE_BINARY_DIR}/libpng/pnglibconf.h COPYONLY)
    set(png_files png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil
        pngset pngtrans pngwio pngwrite pngwtran pngwutil)
    list(TRANSFORM png_files PREPEND ${tolvenar_png_source}/)
    list(TRANSFORM png_files APPEND .c)
    add_library(tolvenar_libpng STATIC ${png_files})
    target_include_directories(tolvenar_libpng PUBLIC ${CMAKE_BINARY_DIR}/libpng ${tolvenar_png_source})
    target_link_libraries(tolvenar_libpng PUBLIC ZLIB::ZLIB)
    # Address checks only: undefined-behaviour reports inside libpng are not ours to fix.
    target_compile_options(tolvenar_libpng PRIVATE -w -fsanitize=fuzzer-no-link,address)
    add_library(PNG::PNG ALIAS tolvenar_libpng)
else()
    find_package(PNG REQUIRED)
endif()

find_path(TINYXML_INCLUDE_DIR tinyxml.h REQUIRED)
find_library(TINYXML_LIBRARY NAMES tinyxml REQUIRED)
add_library(tolvenar_tinyxml INTERFACE)
target_include_directories(tolvenar_tinyxml INTERFACE ${TINYXML_INCLUDE_DIR})
target_link_libraries(tolvenar_tinyxml INTERFACE ${TINYXML_LIBRARY})
target_compile_definitions(tolvenar_tinyxml INTERFACE TIXML_USE_STL)

set(TOLVENAR_HAVE_BENCHMARK OFF)
if(NOT CMAKE_CROSSCOMPILING)
    find_package(benchmark QUIET)
    if(benchmark_FOUND)
        set(TOLVENAR_HAVE_BENCHMARK ON)
    endif()
endif()
