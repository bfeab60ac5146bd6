# Reads the table of modules (modules/table.cmake) and makes from it what the
# build needs, when the build is configured:
#   ${PROJECT_BINARY_DIR}/generated/modules/table.h, the table as C++ rows
#     (from modules/table.h.in), for the main menu, the notes and --help;
#   VIRELDON_MODULE_KEYS       the keys that run a module, "1 to 8";
#   VIRELDON_MANUAL_MODULES    the manual page's MODULES entries, roff;
#   VIRELDON_APPSTREAM_MODULES the AppStream metadata's list items;
#   VIRELDON_PACKAGE_MODULES   the packages' description's list, "a, b, and c".
# The build is configured again when the table or the header's template
# changes.

set(VIRELDON_MODULES "")

# One row of the table; see modules/table.cmake for its arguments.
function(vireldon_module key title entry)
  cmake_parse_arguments(PARSE_ARGV 3 module "CALCULATION" "HELP;PACKAGE;APPSTREAM" "MANUAL")
  set(where "modules/table.cmake, the module with key '${key}'")
  if(module_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${where}: '${module_UNPARSED_ARGUMENTS}' is no argument of vireldon_module")
  endif()
  list(LENGTH VIRELDON_MODULES count)
  math(EXPR expected_key "${count} + 1")
  if(NOT key STREQUAL expected_key OR key GREATER 9)
    message(FATAL_ERROR "${where}: the modules' keys are the digits 1 to 9 in order, "
                        "so this one's key is ${expected_key}")
  endif()
  if(title STREQUAL "" OR NOT entry MATCHES "^[a-z0-9_]+::[A-Za-z0-9]+$")
    message(FATAL_ERROR "${where}: give it a title and an entry procedure (namespace::Name)")
  endif()
  if(NOT DEFINED module_HELP OR NOT DEFINED module_MANUAL)
    message(FATAL_ERROR "${where}: give it its HELP words and its MANUAL lines")
  endif()
  set(prefix VIRELDON_MODULE_${key})
  set(${prefix}_TITLE "${title}" PARENT_SCOPE)
  set(${prefix}_ENTRY "${entry}" PARENT_SCOPE)
  set(${prefix}_CALCULATION ${module_CALCULATION} PARENT_SCOPE)
  foreach(words HELP PACKAGE APPSTREAM)
    set(${prefix}_${words} "${module_${words}}" PARENT_SCOPE)
  endforeach()
  string(JOIN "\n" manual ${module_MANUAL})
  set(${prefix}_MANUAL "${manual}" PARENT_SCOPE)
  set(VIRELDON_MODULES ${VIRELDON_MODULES} ${key} PARENT_SCOPE)
endfunction()

# The words as a C++ string literal.
function(vireldon_cxx_literal out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The words as XML text.
function(vireldon_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The list as a sentence's words: "a, b, and c" with LAST ", and ", "a, b and
# c" with LAST " and ".
function(vireldon_join_words out last)
  set(words ${ARGN})
  list(POP_BACK words final)
  if(words)
    string(JOIN ", " text ${words})
    set(text "${text}${last}${final}")
  else()
    set(text "${final}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The text in lines of at most `width` characters, broken at spaces, a word
# longer than that on a line of its own.
function(vireldon_wrap out width text)
  string(REPLACE " " ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      list(APPEND lines "${line}")
      set(line "${word}")
    else()
      set(line "${line} ${word}")
    endif()
  endforeach()
  list(APPEND lines "${line}")
  string(JOIN "\n" text ${lines})
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

include(${PROJECT_SOURCE_DIR}/modules/table.cmake)
if(NOT VIRELDON_MODULES)
  message(FATAL_ERROR "modules/table.cmake names no module")
endif()

set(rows "")
set(manual "")
set(appstream "")
set(package_words "")
foreach(key IN LISTS VIRELDON_MODULES)
  set(prefix VIRELDON_MODULE_${key})
  if(${prefix}_CALCULATION)
    set(calculation true)
  else()
    set(calculation false)
  endif()
  set(row "    {.key = \"${key}\",\n")
  foreach(field TITLE HELP PACKAGE APPSTREAM MANUAL)
    string(TOLOWER ${field} member)
    vireldon_cxx_literal(literal "${${prefix}_${field}}")
    string(APPEND row "     .${member} = ${literal},\n")
  endforeach()
  string(APPEND row "     .calculation = ${calculation},\n")
  string(APPEND row "     .entry = ${${prefix}_ENTRY}},\n")
  string(APPEND rows "${row}")

  string(APPEND manual ".TP\n.B \"${key}  ${${prefix}_TITLE}\"\n${${prefix}_MANUAL}\n")
  if(NOT ${prefix}_APPSTREAM STREQUAL "")
    vireldon_xml_text(item "${${prefix}_APPSTREAM}")
    string(APPEND appstream "      <li>${item}</li>\n")
  endif()
  if(NOT ${prefix}_PACKAGE STREQUAL "")
    list(APPEND package_words "${${prefix}_PACKAGE}")
  endif()
endforeach()

string(REGEX REPLACE "\n$" "" VIRELDON_MODULE_ROWS "${rows}")
configure_file(${PROJECT_SOURCE_DIR}/modules/table.h.in
  ${PROJECT_BINARY_DIR}/generated/modules/table.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)

list(GET VIRELDON_MODULES 0 first_key)
list(GET VIRELDON_MODULES -1 last_key)
set(VIRELDON_MODULE_KEYS "${first_key} to ${last_key}")
string(STRIP "${manual}" VIRELDON_MANUAL_MODULES)
string(STRIP "${appstream}" VIRELDON_APPSTREAM_MODULES)
vireldon_join_words(VIRELDON_PACKAGE_MODULES ", and " ${package_words})
