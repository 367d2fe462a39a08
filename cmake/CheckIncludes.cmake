# Fails when one of SOURCES includes a header of the project that is neither in one of FOLDERS
# nor one of them itself, or the header of an outside library that is not among LIBRARIES.
#
# The headers of these libraries lie where the compiler looks anyway, so that no include path keeps
# them out of a layer: each pattern of header names, and what the name of the library holds.
set(outside_libraries
    "Q[A-Za-z]" "Qt6::"
    "SDL" "SDL2"
    "xcb/" "XCB"
    "lua|lauxlib|lualib" "LUA"
    "archive" "LibArchive"
    "png" "PNG"
    "zlib" "ZLIB"
    "mpg123" "MPG123")

list(JOIN FOLDERS "|" visible)
foreach(source IN LISTS SOURCES)
    file(STRINGS ${source} includes REGEX "^#include [\"<]")
    foreach(include IN LISTS includes)
        if(include MATCHES "^#include \"" AND NOT include MATCHES "^#include \"(${visible})[/\"]")
            message(SEND_ERROR "${source}: ${include} is not in this layer or one below it")
        endif()
        set(pairs ${outside_libraries})
        while(pairs)
            list(POP_FRONT pairs headers library)
            if(include MATCHES "^#include <(${headers})" AND NOT LIBRARIES MATCHES "${library}")
                message(SEND_ERROR "${source}: ${include} belongs to a library that this layer "
                                   "doesn't link")
            endif()
        endwhile()
    endforeach()
endforeach()
