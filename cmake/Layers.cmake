# kesh_add_layer(<name> SOURCES <file>... [USES <layer>...] [LIBRARIES <target>...])
#
# Makes the library kesh_<name> of the current folder. Its sources, headers among them, may include
# only this folder and the layers that it uses, directly or through others: the build checks that.
# LIBRARIES are outside libraries, which stay private to the layer; only it includes their headers.
function(kesh_add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES;LIBRARIES")
    list(TRANSFORM arg_USES PREPEND kesh_)

    file(RELATIVE_PATH folders ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(layer IN LISTS arg_USES)
        get_target_property(below ${layer} KESH_VISIBLE_FOLDERS)
        list(APPEND folders ${below})
    endforeach()
    list(REMOVE_DUPLICATES folders)

    kesh_check_includes(${name} stamp FOLDERS ${folders} SOURCES ${arg_SOURCES}
                        LIBRARIES ${arg_LIBRARIES})
    add_library(kesh_${name} STATIC ${arg_SOURCES} ${stamp})
    target_include_directories(kesh_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(kesh_${name} PUBLIC ${arg_USES} PRIVATE ${arg_LIBRARIES})
    set_target_properties(kesh_${name} PROPERTIES
        LINKER_LANGUAGE CXX
        KESH_VISIBLE_FOLDERS "${folders}")
endfunction()

# kesh_check_includes(<name> <stamp variable> FOLDERS <folder or header>... SOURCES <file>...
#                     [LIBRARIES <target>...])
#
# Sets the variable to a file whose making checks that SOURCES include only the project's FOLDERS
# and headers, and only those outside libraries that are among LIBRARIES; a target that lists the
# file among its sources is not built while the check fails.
function(kesh_check_includes name stamp_variable)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "FOLDERS;SOURCES;LIBRARIES")
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}_includes.stamp)
    add_custom_command(
        OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} "-DFOLDERS=${arg_FOLDERS}" "-DSOURCES=${arg_SOURCES}"
                "-DLIBRARIES=${arg_LIBRARIES}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        COMMENT "Checking the includes of ${name}"
        VERBATIM)
    set(${stamp_variable} ${stamp} PARENT_SCOPE)
endfunction()
