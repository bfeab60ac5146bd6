# The program's icon is drawn once, as packaging/vireldon.svg; every size the
# browser page, the packages and the Windows program carry is made from it at
# build time with librsvg's rsvg-convert (Debian's librsvg2-bin), and the
# Windows icon file with icoutils' icotool. The program itself needs neither:
# without them configuring still works, and only building an icon fails,
# saying what to install.
set(VIRELDON_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/vireldon.svg)
find_program(VIRELDON_RSVG_CONVERT rsvg-convert)
find_program(VIRELDON_ICOTOOL icotool)

# Sets `out` to the command that runs `tool` (found as `program`), or, where
# it was not found, to one that fails saying which package has it.
function(vireldon_icon_tool out program tool package)
  if(program)
    set(${out} ${program} PARENT_SCOPE)
  else()
    set(${out} ${CMAKE_COMMAND} -E env
        "VIRELDON_MISSING=${tool} is not installed (apt-get install ${package}, then configure again)"
        ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/missing_tool.cmake PARENT_SCOPE)
  endif()
endfunction()

# Makes `output`, the icon as a square PNG of `size` pixels. Given a
# background colour as well, it is a maskable icon: that colour to every
# edge, and the icon in the middle three fifths, inside the circle that a
# mask of any shape leaves.
function(vireldon_icon_png size output)
  vireldon_icon_tool(rsvg_convert "${VIRELDON_RSVG_CONVERT}" rsvg-convert librsvg2-bin)
  get_filename_component(folder ${output} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  set(drawn --width ${size} --height ${size})
  if(ARGC GREATER 2)
    math(EXPR inside "${size} * 3 / 5")
    math(EXPR margin "(${size} - ${inside}) / 2")
    set(drawn --width ${inside} --height ${inside} --page-width ${size} --page-height ${size}
              --left ${margin} --top ${margin} --background-color ${ARGV2})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${rsvg_convert} ${drawn} --output ${output} ${VIRELDON_ICON_SVG}
    DEPENDS ${VIRELDON_ICON_SVG}
    COMMENT "Icon, ${size} pixels"
    VERBATIM)
endfunction()

# Makes `output`, a Windows icon file with the icon in each of the sizes that
# follow, in pixels, each made by vireldon_icon_png beside it. The sizes below
# 64 pixels go in as bitmaps, which every part of Windows draws; the larger
# ones as PNG, which keeps them small.
function(vireldon_icon_ico output)
  vireldon_icon_tool(icotool "${VIRELDON_ICOTOOL}" icotool icoutils)
  get_filename_component(folder ${output} DIRECTORY)
  set(entries "")
  set(pngs "")
  foreach(size IN LISTS ARGN)
    set(png ${folder}/vireldon-${size}.png)
    vireldon_icon_png(${size} ${png})
    list(APPEND pngs ${png})
    if(size LESS 64)
      list(APPEND entries ${png})
    else()
      list(APPEND entries --raw=${png})
    endif()
  endforeach()
  string(JOIN ", " sizes ${ARGN})
  add_custom_command(OUTPUT ${output}
    COMMAND ${icotool} --create --output=${output} ${entries}
    DEPENDS ${pngs}
    COMMENT "Windows icon, ${sizes} pixels"
    VERBATIM)
endfunction()
