# debian/changelog is the one place a release's version is written. Everything that names
# the version (the window title, the About window, the application object, the man page,
# the help, the AppStream release list) takes it from there at configure time, and a change
# of the changelog configures the build again.
#
#   numeon_read_changelog(<changelog> <prefix>)
#
# sets, in the caller's scope:
#   <prefix>_VERSION   the newest entry's version
#   <prefix>_MONTH     the newest entry's month and year, as a man page dates itself
#                      ("December 2026")
#   <prefix>_RELEASES  AppStream <release> elements for every entry, newest first, each with
#                      the date its trailer line gives (as written there, in the author's
#                      time zone)
function(numeon_read_changelog changelog prefix)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
  # Each entry starts with "numeon (VERSION) ..." and ends with " -- NAME <ADDRESS>  DATE".
  # The matches are taken from the whole text (file(STRINGS) would split lines at ';').
  file(READ ${changelog} text)
  string(REGEX MATCHALL
         "\nnumeon \\([^)\n]+\\)|\n -- [^\n;[]*  [A-Z][a-z][a-z], [0-9]?[0-9] [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9]"
         marks "\n${text}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(month_names January February March April May June July August September October
      November December)
  set(releases "")
  set(newest_version "")
  set(newest_month "")
  set(version "")
  foreach(mark IN LISTS marks)
    if(mark MATCHES "^\nnumeon \\((.+)\\)$")
      set(version ${CMAKE_MATCH_1})
      # The version is pasted into C++ strings, XML attributes and roff: Debian's own
      # characters only.
      if(NOT version MATCHES "^[0-9][A-Za-z0-9.+~:-]*$")
        message(FATAL_ERROR "${changelog}: '${version}' is not a Debian version")
      endif()
    elseif(mark MATCHES ", ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])$")
      set(day ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_3})
      list(FIND months ${CMAKE_MATCH_2} month)
      if(version STREQUAL "" OR month EQUAL -1)
        message(FATAL_ERROR "${changelog}: cannot read the release of this line:${mark}")
      endif()
      if(newest_version STREQUAL "")
        set(newest_version ${version})
        list(GET month_names ${month} month_name)
        set(newest_month "${month_name} ${year}")
      endif()
      math(EXPR month "${month} + 1")
      string(LENGTH "${day}" day_length)
      if(day_length EQUAL 1)
        set(day 0${day})
      endif()
      if(month LESS 10)
        set(month 0${month})
      endif()
      if(NOT releases STREQUAL "")
        string(APPEND releases "\n    ")
      endif()
      string(APPEND releases "<release version=\"${version}\" date=\"${year}-${month}-${day}\" />")
      set(version "")
    endif()
  endforeach()
  if(releases STREQUAL "")
    message(FATAL_ERROR "${changelog} names no release")
  endif()
  set(${prefix}_VERSION ${newest_version} PARENT_SCOPE)
  set(${prefix}_MONTH ${newest_month} PARENT_SCOPE)
  set(${prefix}_RELEASES ${releases} PARENT_SCOPE)
endfunction()
