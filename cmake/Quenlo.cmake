# Helpers shared by the layer folders.

# Precompiled headers: the Qt, GoogleTest and standard headers that most files include are
# parsed once per kind of target instead of once per file. gcc takes a precompiled header only
# where it was made with the same optimisation, position independence (a library's -fPIC is not
# an executable's -fPIE) and at least its macros, so each kind has its own: the first target of
# a kind makes it and the later ones reuse it. With a compiler launcher (ccache), whose cache
# serves plain includes better, and with other compilers (clang for the fuzz targets) the build
# keeps plain includes.
set(QUENLO_PCH_core
    <QByteArray> <QFile> <QHash> <QObject> <QRegularExpression> <QString> <QStringList>
    <QTimer> <algorithm> <array> <cmath> <functional> <map> <memory> <optional> <string>
    <vector>)
set(QUENLO_PCH_widgets ${QUENLO_PCH_core}
    <QApplication> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel>
    <QLineEdit> <QPointer> <QPushButton> <QRadioButton> <QTableWidget> <QVBoxLayout> <QWidget>)
set(QUENLO_PCH_tests ${QUENLO_PCH_widgets} <QDir> <QTemporaryDir> <gtest/gtest.h>)

# quenlo_precompile(TARGET KIND): TARGET compiles with the precompiled headers of KIND (core,
# widgets or tests); every target of a kind must have the first one's flags and macros.
function(quenlo_precompile target kind)
    if(CMAKE_CXX_COMPILER_LAUNCHER OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    get_property(maker GLOBAL PROPERTY QUENLO_PCH_MAKER_${kind})
    if(maker)
        target_precompile_headers(${target} REUSE_FROM ${maker})
    else()
        target_precompile_headers(${target} PRIVATE ${QUENLO_PCH_${kind}})
        set_property(GLOBAL PROPERTY QUENLO_PCH_MAKER_${kind} ${target})
    endif()
endfunction()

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
    if(Qt6::Widgets IN_LIST ARG_DEPS)
        quenlo_precompile(${name} widgets)
    else()
        quenlo_precompile(${name} core)
    endif()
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
    quenlo_precompile(${name} tests)
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUENLO_BIN_DIR=${CMAKE_BINARY_DIR}/bin" ${ARG_PROPERTIES})
endfunction()
