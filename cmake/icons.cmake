# The program's icon is drawn once, as packaging/vireldon.svg; every size the
# browser page, the packages and the Windows program carry is made from it at
# build time with librsvg's rsvg-convert (Debian's librsvg2-bin).
set(VIRELDON_ICON_SVG ${PROJECT_SOURCE_DIR}/packaging/vireldon.svg)
find_program(VIRELDON_RSVG_CONVERT rsvg-convert)

# Makes `output`, the icon as a square PNG of `size` pixels. Given a
# background colour as well, it is a maskable icon: that colour to every
# edge, and the icon in the middle three fifths, inside the circle that a
# mask of any shape leaves.
function(vireldon_icon_png size output)
  if(NOT VIRELDON_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert (Debian's librsvg2-bin) makes the icon's sizes; it is not installed")
  endif()
  set(drawn --width ${size} --height ${size})
  if(ARGC GREATER 2)
    math(EXPR inside "${size} * 3 / 5")
    math(EXPR margin "(${size} - ${inside}) / 2")
    set(drawn --width ${inside} --height ${inside} --page-width ${size} --page-height ${size}
              --left ${margin} --top ${margin} --background-color ${ARGV2})
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${VIRELDON_RSVG_CONVERT} ${drawn} --output ${output} ${VIRELDON_ICON_SVG}
    DEPENDS ${VIRELDON_ICON_SVG}
    COMMENT "Icon, ${size} pixels"
    VERBATIM)
endfunction()
