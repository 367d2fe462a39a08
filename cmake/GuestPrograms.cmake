# Programs for the emulated processors, built from source with the GNU cross tools.

set(KESH_FIXTURES ${PROJECT_BINARY_DIR}/fixtures)
file(MAKE_DIRECTORY ${KESH_FIXTURES})

set(KESH_m68k_TOOLS m68k-linux-gnu-)
set(KESH_m68k_ASFLAGS -m68000 --register-prefix-optional --bitwise-or --noexecstack)
set(KESH_z80_TOOLS z80-unknown-coff-)
set(KESH_z80_ASFLAGS -march=z80+full)
set(KESH_sh2_TOOLS sh-elf-)
set(KESH_sh2_ASFLAGS --isa=sh2 --big)

# kesh_add_guest_program(<name> CPU <m68k|z80|sh2> SOURCES <file>...
#                        [ORIGIN <address> | LINKER_SCRIPT <file>]
#                        [INCLUDES <file>...] [EMBEDS <name>...])
#
# Builds fixtures/<name>.bin, the image of the sections .text and .data, and the target
# guest_<name>. Sources are assembly, or C for the 68000. INCLUDES are the files that the sources
# include, and EMBEDS the guest programs that they take in with `.incbin "<name>.bin"`.
function(kesh_add_guest_program name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "CPU;ORIGIN;LINKER_SCRIPT" "SOURCES;INCLUDES;EMBEDS")
    set(tools ${KESH_${arg_CPU}_TOOLS})
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.dir)
    file(MAKE_DIRECTORY ${work})

    set(inputs)
    set(search -I${KESH_FIXTURES})
    foreach(include IN LISTS arg_INCLUDES)
        cmake_path(ABSOLUTE_PATH include)
        cmake_path(GET include PARENT_PATH folder)
        list(APPEND inputs ${include})
        list(APPEND search -I${folder})
    endforeach()
    foreach(embedded IN LISTS arg_EMBEDS)
        list(APPEND inputs guest_${embedded} ${KESH_FIXTURES}/${embedded}.bin)
    endforeach()

    set(objects)
    foreach(source IN LISTS arg_SOURCES)
        cmake_path(ABSOLUTE_PATH source)
        cmake_path(GET source FILENAME file)
        if(file MATCHES "\\.c$")
            # Store merging would write words at odd addresses.
            set(translate ${tools}gcc -c -m68000 -O2 -ffreestanding -fno-store-merging -fno-pic
                -fomit-frame-pointer -Wall -Wextra -Werror)
        else()
            set(translate ${tools}as ${KESH_${arg_CPU}_ASFLAGS})
        endif()
        add_custom_command(
            OUTPUT ${work}/${file}.o
            COMMAND ${translate} ${search} -o ${work}/${file}.o ${source}
            DEPENDS ${source} ${inputs}
            VERBATIM)
        list(APPEND objects ${work}/${file}.o)
    endforeach()

    if(arg_LINKER_SCRIPT)
        cmake_path(ABSOLUTE_PATH arg_LINKER_SCRIPT)
        set(layout -T ${arg_LINKER_SCRIPT})
    elseif(arg_ORIGIN)
        set(layout -Ttext=${arg_ORIGIN} -e ${arg_ORIGIN})
    else()
        set(layout -Ttext=0 -e 0)
    endif()
    add_custom_command(
        OUTPUT ${KESH_FIXTURES}/${name}.bin
        COMMAND ${tools}ld ${layout} -o ${work}/linked ${objects}
        COMMAND ${tools}objcopy -O binary -j .text -j .data ${work}/linked
                ${KESH_FIXTURES}/${name}.bin
        DEPENDS ${objects} ${arg_LINKER_SCRIPT}
        VERBATIM)
    add_custom_target(guest_${name} ALL DEPENDS ${KESH_FIXTURES}/${name}.bin)
endfunction()
