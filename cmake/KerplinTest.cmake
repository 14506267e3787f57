# kerplin_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [DISPLAY] [LABELS <labels...>])
#
# One executable per library or cohesive group. Every test class in it registers itself with
# KERPLIN_TEST (tests/support/TestMain.h) and the shared main runs them all. Tests run on the
# offscreen platform unless they ask for the X display that scripts/test provides.
function(kerplin_add_test)
    cmake_parse_arguments(T "DISPLAY" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    # Tests of the layers below the widgets run on a QGuiApplication and never link Qt Widgets.
    set(support kerplin_test_support)
    foreach(lib IN LISTS T_LIBS)
        if(lib MATCHES "^(kerplin_(test_)?(desktop|pixel|pet|ui|friends_views|customize|popover|app)|Qt6::Widgets)$")
            set(support kerplin_test_support_widgets)
        endif()
    endforeach()
    target_link_libraries(${T_NAME} PRIVATE ${support} ${T_LIBS})
    kerplin_include_rules(${T_NAME} SOURCES ${T_SOURCES} LIBS ${T_LIBS})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env "QT_QPA_PLATFORM=offscreen")
    if(T_DISPLAY)
        set(env "QT_QPA_PLATFORM=xcb")
    endif()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env};QT_LOGGING_RULES=qt.qpa.*=false")
    if(T_LABELS)
        set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
    endif()
endfunction()

# kerplin_include_rules(<name> SOURCES <files...> LIBS <targets...>)
#
# Records which layers the sources of a test executable may include: those its libraries link.
# scripts/check-includes reads these records beside its own table of the layers in src/.
function(kerplin_include_rules name)
    cmake_parse_arguments(R "" "" "SOURCES;LIBS" ${ARGN})
    set(lines "dir\t${CMAKE_CURRENT_SOURCE_DIR}\t${R_LIBS}\n")
    foreach(s IN LISTS R_SOURCES)
        get_filename_component(path ${s} ABSOLUTE)
        string(APPEND lines "file\t${path}\t${R_LIBS}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/include-rules/${name}.txt "${lines}")
endfunction()

# kerplin_add_test_fixtures(<layer> LIBS <targets...>)
#
# The fixtures the tests of several folders share for one layer live in tests/support/<the layer's
# folder>, behind the header-only target kerplin_test_<layer>: a test lists it among its LIBS and
# includes a fixture by its name. LIBS are what the fixtures need, the layer first; the headers
# reach their users as sources too, so that a fixture with Q_OBJECT is moc'ed in each.
# scripts/check-includes checks the fixtures' own includes against LIBS.
function(kerplin_add_test_fixtures layer)
    cmake_parse_arguments(F "" "" "LIBS" ${ARGN})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(target kerplin_test_${layer})
    add_library(${target} INTERFACE)
    target_sources(${target} INTERFACE ${headers})
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${F_LIBS})
    string(JOIN ";" libs ${F_LIBS})
    file(WRITE ${CMAKE_BINARY_DIR}/include-rules/${target}.txt
        "dir\t${CMAKE_CURRENT_SOURCE_DIR}\t${libs}\ntarget\t${target}\t${libs}\n")
endfunction()
