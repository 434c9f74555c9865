# libpng, zlib and TinyXML: Debian's packages natively, the setup script's
# builds (in .deps/<triple>) for the Windows targets.

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)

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
