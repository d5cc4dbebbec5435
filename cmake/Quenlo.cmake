# Helpers shared by the layer folders.
#
# quenlo_layer(NAME DEPS ...): a static library of every .cpp/.h in the calling folder.
function(quenlo_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT srcs)
        # A layer that has no code yet still links, so the layers above it build.
        set(srcs ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
        file(WRITE ${srcs} "")
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_options(${name} PRIVATE -Wall -Wextra)
endfunction()

# quenlo_test(NAME DEPS ...): one GoogleTest executable of every .cpp in the calling
# folder, registered with CTest. Tests run offscreen and never touch the user's files.
function(quenlo_test name)
    cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} quenlo_testsupport GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        QUENLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        QUENLO_BINARY_DIR="${CMAKE_BINARY_DIR}"
        QUENLO_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures")
    if(QUENLO_SANITIZE)
        # The test code itself is seldom hot, and unoptimised it compiles in two thirds of the
        # time; the program's layers keep their optimisation.
        target_compile_options(${name} PRIVATE -O0)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENLO_BIN_DIR=${CMAKE_BINARY_DIR}/bin" ${ARG_PROPERTIES})
endfunction()
