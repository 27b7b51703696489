# kq_layer(NAME LINKS ... [DEFINES ...] [MODULES sub-folder ...]): one static library per
# layer folder, built from every source in that folder (sub-folders included,
# except those named in MODULES, which kq_module builds). Headers are reached
# as "layer/File.h" from the repository root. A layer with headers only is an
# interface library.
function(kq_layer name)
    cmake_parse_arguments(ARG "" "" "LINKS;DEFINES;MODULES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    foreach(modulo IN LISTS ARG_MODULES)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${modulo}/")
    endforeach()
    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|c)$")
    if(compiled)
        add_library(kq_${name} STATIC ${sources})
        target_include_directories(kq_${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(kq_${name} PUBLIC ${ARG_LINKS})
        target_compile_definitions(kq_${name} PUBLIC ${ARG_DEFINES})
    else()
        add_library(kq_${name} INTERFACE)
        target_include_directories(kq_${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(kq_${name} INTERFACE ${ARG_LINKS})
        target_compile_definitions(kq_${name} INTERFACE ${ARG_DEFINES})
    endif()
endfunction()

# kq_module(NAME LAYER layer FOLDER sub-folder [SOURCES ...] LINKS ...): the
# loadable module kq_NAME (core/ModuloCargable), built from the layer's
# sub-folder and the further SOURCES of the layer it needs, into the modules'
# folder of the build and of the installation. Only its C entry points are
# exported; the layer's library is built after it, so whatever links the
# layer finds the module beside it.
function(kq_module name)
    cmake_parse_arguments(ARG "" "LAYER;FOLDER" "SOURCES;LINKS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_FOLDER}/*.h)
    add_library(kq_${name} MODULE ${sources} ${ARG_SOURCES})
    target_include_directories(kq_${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kq_${name} PRIVATE ${ARG_LINKS})
    target_link_options(kq_${name} PRIVATE -Wl,--no-undefined)
    set_target_properties(kq_${name} PROPERTIES
        PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KQ_MODULOS_BUILD}
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    add_dependencies(kq_${ARG_LAYER} kq_${name})
    install(TARGETS kq_${name} LIBRARY DESTINATION ${KQ_MODULOS_DESTINO})
endfunction()

# kq_pg_fixture(): CTest fixture "pg", a throwaway PostgreSQL cluster started
# before the tests that require it and stopped after them. Those tests find
# the superuser conninfo in the file named by KQ_PG_CONNINFO_FILE.
set(KQ_PG_DIR ${CMAKE_BINARY_DIR}/pg-cluster)
set(KQ_PG_CONNINFO_FILE ${KQ_PG_DIR}/conninfo)
function(kq_pg_fixture)
    get_property(hecho GLOBAL PROPERTY KQ_PG_FIXTURE_DEFINED)
    if(hecho)
        return()
    endif()
    set_property(GLOBAL PROPERTY KQ_PG_FIXTURE_DEFINED TRUE)
    add_test(NAME pg_cluster_start COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/pg-cluster start ${KQ_PG_DIR})
    add_test(NAME pg_cluster_stop COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/pg-cluster stop ${KQ_PG_DIR})
    set_tests_properties(pg_cluster_start PROPERTIES FIXTURES_SETUP pg TIMEOUT 120)
    set_tests_properties(pg_cluster_stop PROPERTIES FIXTURES_CLEANUP pg TIMEOUT 120)
endfunction()

# kq_tests(LAYER LINKS ... [FIXTURES pg]): every tst_*.cpp in the calling folder
# becomes one QtTest executable registered with CTest, run on the offscreen
# platform. Fixtures beside the tests are reached through KQ_TEST_DATA. With
# FIXTURES pg the tests named in PG_TESTS (all when none is named) run with
# the PostgreSQL cluster.
function(kq_tests layer)
    cmake_parse_arguments(ARG "" "" "LINKS;LABELS;FIXTURES;PG_TESTS" ${ARGN})
    if("pg" IN_LIST ARG_FIXTURES)
        kq_pg_fixture()
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(src IN LISTS tests)
        get_filename_component(base ${src} NAME_WE)
        set(target ${layer}_${base})
        add_executable(${target} ${src})
        target_link_libraries(${target} PRIVATE ${ARG_LINKS} Qt6::Test)
        target_compile_definitions(${target} PRIVATE
            KQ_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data"
            KQ_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
        set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        add_test(NAME ${target} COMMAND ${target})
        set_tests_properties(${target} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;KQ_PG_CONNINFO_FILE=${KQ_PG_CONNINFO_FILE}"
            LABELS "${layer};${ARG_LABELS}" TIMEOUT 600)
        if("pg" IN_LIST ARG_FIXTURES AND (NOT ARG_PG_TESTS OR base IN_LIST ARG_PG_TESTS))
            set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED pg)
        endif()
    endforeach()
endfunction()
