# The layers of src/: one static library per folder (kerplin_add_layer), and the records
# scripts/check-includes reads to tell which layer may include which. Included before anything
# writes a record (cmake/KerplinTest.cmake's kerplin_include_rules among them).

# Each configure writes the include records afresh.
file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/include-rules)

# Once the whole tree is configured, every target's links as the build will have them, wherever
# they were added (kerplin_add_layer or any target_link_libraries): scripts/check-includes reads
# the layers' links, and their cycles, from <build>/include-rules/links.txt.
function(kerplin_write_links)
    set(lines "")
    set(dirs ${CMAKE_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND dirs ${subdirs})
        foreach(target IN LISTS targets)
            set(links "")
            foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
                get_target_property(values ${target} ${property})
                if(values)
                    list(APPEND links ${values})
                endif()
            endforeach()
            string(APPEND lines "${target}\t${links}\n")
        endforeach()
    endwhile()
    file(WRITE ${CMAKE_BINARY_DIR}/include-rules/links.txt "${lines}")
endfunction()
cmake_language(DEFER CALL kerplin_write_links)

# kerplin_add_layer(<name> [DEPS <targets...>] [PRIVATE <targets...>] [FOLDERS <subfolders...>])
#
# A layer is every .cpp/.h directly in its folder and in the FOLDERS named (a large layer's parts
# by area; a subfolder not named is a layer of its own), built as the static library
# kerplin_<name>.
# Sources are globbed so that adding a class is adding its two files. DEPS are what the layer's
# headers expose to the layers above; PRIVATE ones stay out of their include paths.
function(kerplin_add_layer name)
    cmake_parse_arguments(L "" "" "DEPS;PRIVATE;FOLDERS" ${ARGN})
    set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(sub IN LISTS L_FOLDERS)
        list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${globs})
    set(target kerplin_${name})
    # scripts/check-includes reads the layers' folders from here; a layer may include what it links
    # (kerplin_write_links).
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    file(APPEND ${CMAKE_BINARY_DIR}/include-rules/layers.txt "${name}\t${folder}\n")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    set(has_cpp FALSE)
    foreach(s IN LISTS sources)
        if(s MATCHES "\\.cpp$")
            set(has_cpp TRUE)
        endif()
    endforeach()
    if(has_cpp)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE})
    else()
        add_library(${target} INTERFACE ${sources})
        target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${L_DEPS})
    endif()
endfunction()
