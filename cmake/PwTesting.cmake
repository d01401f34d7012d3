# What the sanitizer build checks at run time (the variables are ignored by other builds): leaks,
# with reports from third-party internals suppressed by cmake/lsan.supp, and globals defined in
# more than one module.
set(PW_SANITIZER_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:detect_odr_violation=2"
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")

# pw_add_test(NAME <exe> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable per library, run by ctest on the offscreen Qt platform.
function(pw_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    if(NOT PW_BUILD_TESTS OR NOT T_SOURCES)
        return()
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE pwtestmain ${T_LIBS})
    target_compile_definitions(${T_NAME} PRIVATE
        PW_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${PW_SANITIZER_ENVIRONMENT}"
        TIMEOUT 1800)
endfunction()

# pw_sources(<var> <dir>): the library's .cpp files in <dir> (not its tests).
# Globbed so that a new class pair needs no edit here; CONFIGURE_DEPENDS re-globs on build.
function(pw_sources var dir)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(${var} ${found} PARENT_SCOPE)
endfunction()
