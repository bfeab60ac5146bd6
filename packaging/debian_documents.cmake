# The documents a Debian package carries beside the program, made at configure
# time from the source tree: the copyright file in Debian's machine-readable
# format from LICENSE, and the changelog in Debian's format from NEWS.md. Both
# are plain functions of their inputs, so that the same sources give the same
# bytes wherever they are built.

find_program(VIRELDON_GZIP gzip REQUIRED)

# Compresses INPUT into OUTPUT as Debian wants a changelog or a manual page:
# at the best compression, with neither the file's name nor a time in the
# gzip header.
function(vireldon_gzip input output)
  execute_process(COMMAND ${VIRELDON_GZIP} -n -9 -c ${input}
    OUTPUT_FILE ${output} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip could not compress ${input}")
  endif()
endfunction()

# Takes the first line off the text in TEXT_VAR into LINE_VAR. The lines are
# taken out as substrings, never as list elements, so that a semicolon or a
# bracket in a line stays as it is.
macro(vireldon_pop_line text_var line_var)
  string(FIND "${${text_var}}" "\n" vireldon_line_end)
  if(vireldon_line_end EQUAL -1)
    set(${line_var} "${${text_var}}")
    set(${text_var} "")
  else()
    string(SUBSTRING "${${text_var}}" 0 ${vireldon_line_end} ${line_var})
    math(EXPR vireldon_line_end "${vireldon_line_end} + 1")
    string(SUBSTRING "${${text_var}}" ${vireldon_line_end} -1 ${text_var})
  endif()
endmacro()

# The day YEAR-MONTH-DAY (UTC) as OUT_EPOCH, its seconds since 1970-01-01, and
# as OUT_RFC2822, the form a Debian changelog's trailer line gives, at midnight.
function(vireldon_date year month day out_epoch out_rfc2822)
  # Days since 1970-01-01 in the proleptic Gregorian calendar, counting years
  # from March so that the leap day falls at the end of a year.
  math(EXPR month "${month}")  # "07" to 7
  math(EXPR day "${day}")
  if(month LESS_EQUAL 2)
    math(EXPR y "${year} - 1")
    math(EXPR m "${month} + 9")
  else()
    set(y ${year})
    math(EXPR m "${month} - 3")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR year_of_era "${y} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${m} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
    "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")
  math(EXPR epoch "${days} * 86400")

  # 1970-01-01 was a Thursday.
  math(EXPR weekday "(${days} + 4) % 7")
  set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
  list(GET weekday_names ${weekday} weekday_name)
  math(EXPR month_index "${month} - 1")
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET month_names ${month_index} month_name)
  string(LENGTH "${day}" day_length)
  if(day_length EQUAL 1)
    set(day "0${day}")
  endif()
  set(${out_epoch} ${epoch} PARENT_SCOPE)
  set(${out_rfc2822} "${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# Makes OUTPUT, the Debian changelog, from NEWS (NEWS.md). There a release is a
# heading "## VERSION (YYYY-MM-DD)" followed by a list: "- " begins an item and
# two blanks continue it. Anything before the first heading is the file's own
# introduction and is left out. Each release becomes an entry signed by
# MAINTAINER on its date. Sets OUT_VERSION, OUT_DATE (YYYY-MM-DD) and OUT_EPOCH
# to those of the newest release.
function(vireldon_debian_changelog news output package maintainer
         out_version out_date out_epoch)
  file(READ ${news} text)
  set(changelog "")
  set(entry_open FALSE)
  set(entry_items 0)
  set(newest_version "")
  set(line_number 0)
  while(NOT text STREQUAL "")
    vireldon_pop_line(text line)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "^## ([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      set(date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
      vireldon_date(${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4} epoch rfc2822)
      if(entry_open)
        if(entry_items EQUAL 0)
          message(FATAL_ERROR "${news}: release ${entry_version} lists nothing")
        endif()
        string(APPEND changelog "\n -- ${maintainer}  ${entry_trailer_date}\n\n")
      endif()
      if(newest_version STREQUAL "")
        set(newest_version ${version})
        set(newest_date ${date})
        set(newest_epoch ${epoch})
      endif()
      string(APPEND changelog "${package} (${version}) unstable; urgency=medium\n\n")
      set(entry_open TRUE)
      set(entry_items 0)
      set(entry_version ${version})
      set(entry_trailer_date "${rfc2822}")
    elseif(NOT entry_open OR line STREQUAL "")
      # The introduction, and the blank lines around a list.
    elseif(line MATCHES "^- (.+)$")
      set(changelog_line "  * ${CMAKE_MATCH_1}")
      math(EXPR entry_items "${entry_items} + 1")
    elseif(line MATCHES "^  ([^ ].*)$" AND entry_items GREATER 0)
      set(changelog_line "    ${CMAKE_MATCH_1}")
    else()
      message(FATAL_ERROR "${news}:${line_number}: a release holds only a list, "
                          "each item \"- \" and its further lines indented by two blanks:\n${line}")
    endif()
    if(DEFINED changelog_line)
      # Debian wants a changelog's lines within 80 columns.
      string(LENGTH "${changelog_line}" length)
      if(length GREATER 80)
        message(FATAL_ERROR "${news}:${line_number}: too long for the changelog's "
                            "80 columns: wrap the list at 76")
      endif()
      string(APPEND changelog "${changelog_line}\n")
      unset(changelog_line)
    endif()
  endwhile()
  if(NOT entry_open)
    message(FATAL_ERROR "${news} has no release heading \"## VERSION (YYYY-MM-DD)\"")
  endif()
  if(entry_items EQUAL 0)
    message(FATAL_ERROR "${news}: release ${entry_version} lists nothing")
  endif()
  string(APPEND changelog "\n -- ${maintainer}  ${entry_trailer_date}\n")
  file(WRITE ${output} "${changelog}")
  set(${out_version} ${newest_version} PARENT_SCOPE)
  set(${out_date} ${newest_date} PARENT_SCOPE)
  set(${out_epoch} ${newest_epoch} PARENT_SCOPE)
endfunction()

# Makes OUTPUT, the copyright file in Debian's machine-readable format, from
# LICENSE: the MIT licence (Debian's name for it is Expat), its title line, its
# copyright lines, then the licence's text, which goes in whole.
function(vireldon_debian_copyright license output upstream_name)
  file(READ ${license} text)
  vireldon_pop_line(text title)
  if(NOT title STREQUAL "MIT License")
    message(FATAL_ERROR "${license} does not begin \"MIT License\", "
                        "so its Debian copyright file cannot be made from it")
  endif()
  set(holders "")
  set(body "")
  while(NOT text STREQUAL "")
    vireldon_pop_line(text line)
    if(body STREQUAL "" AND line MATCHES "^Copyright (\\([cC]\\) )?(.+)$")
      if(holders STREQUAL "")
        set(holders "${CMAKE_MATCH_2}")
      else()
        # A further holder on a continuation line, aligned under the first.
        string(APPEND holders "\n           ${CMAKE_MATCH_2}")
      endif()
    elseif(body STREQUAL "" AND line STREQUAL "")
      # The blank lines around the copyright lines.
    elseif(line STREQUAL "")
      string(APPEND body " .\n")
    else()
      string(APPEND body " ${line}\n")
    endif()
  endwhile()
  if(holders STREQUAL "" OR body STREQUAL "")
    message(FATAL_ERROR "${license} has no copyright line or no licence text")
  endif()
  file(WRITE ${output}
    "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
    "Upstream-Name: ${upstream_name}\n"
    "\n"
    "Files: *\n"
    "Copyright: ${holders}\n"
    "License: Expat\n"
    "${body}")
endfunction()
