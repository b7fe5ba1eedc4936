# The release: its version and date, read from the first entry of debian/changelog, the one
# place that names them. The version is the package's (a native package: no Debian
# revision); the date is the entry's, from which Debian's build also dates every packaged
# file (SOURCE_DATE_EPOCH). Included before project(), which takes the version:
#   BETA_VERSION        0.1
#   BETA_RELEASE_DATE   2026-12-17
function(betarelease changelogfile)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelogfile})
  file(READ ${changelogfile} changelog)
  if(NOT changelog MATCHES "^beta-reduction \\(([0-9]+(\\.[0-9]+)*)\\) ")
    message(FATAL_ERROR "debian/changelog must begin with 'beta-reduction (VERSION) ', "
                        "the version being numbers and dots")
  endif()
  set(version ${CMAKE_MATCH_1})
  # The entry's trailer: " -- Name <address>  Thu, 17 Dec 2026 00:00:00 +0000".
  if(NOT changelog MATCHES "\n -- [^\n]+>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "debian/changelog: the first entry has no trailer with a date")
  endif()
  set(day ${CMAKE_MATCH_1})
  set(year ${CMAKE_MATCH_3})
  set(monthnames Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(FIND monthnames ${CMAKE_MATCH_2} month)
  if(month LESS 0)
    message(FATAL_ERROR "debian/changelog: '${CMAKE_MATCH_2}' is no month")
  endif()
  math(EXPR month "${month} + 1")
  if(month LESS 10)
    set(month 0${month})
  endif()
  string(LENGTH "${day}" length)  # "7" or "07": date -R writes the day with two digits
  if(length EQUAL 1)
    set(day 0${day})
  endif()
  set(BETA_VERSION ${version} PARENT_SCOPE)
  set(BETA_RELEASE_DATE ${year}-${month}-${day} PARENT_SCOPE)
endfunction()
betarelease(${CMAKE_CURRENT_LIST_DIR}/../debian/changelog)
