# Compiles the help project into NUMEON.CHM; run as
#   cmake -DSOURCE_DIR=... -DSTAGE_DIR=... -DOUTPUT=... -DCHMCMD=... -DICONV=... -DSTAMP=...
#         -DVERSION=... "-DFILES=numeon.hhp;index.html;..." -P build_chm.cmake
#
# @NUMEON_VERSION@ in a page becomes VERSION, the newest entry of debian/changelog.
#
# The sources are UTF-8, but CHM viewers decode the table of contents, the index and the
# topic titles in the code page of the help file's language (Windows-1251 for 0x419), so
# every file is recoded into a staging folder first and its charset declaration changed
# to match. chmcmd is not trusted to fail loudly: it returns 0 after some errors and can
# leave an empty file behind, so the result is checked before it replaces OUTPUT.
#
# chmcmd writes the time of day of the build into the file twice. When SOURCE_DATE_EPOCH
# is set (dpkg-buildpackage sets it from debian/changelog), STAMP (chm_stamp) replaces
# both with that moment's time of day in UTC, so that the same sources give the same file
# whenever, wherever and in whatever time zone they are built. Without it the file keeps
# the compiler's own times.

foreach(var SOURCE_DIR STAGE_DIR OUTPUT CHMCMD ICONV STAMP VERSION FILES)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "build_chm.cmake: ${var} is not set")
  endif()
endforeach()

set(utf8_declaration "charset=utf-8")
set(cp1251_declaration "charset=windows-1251")

file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")

foreach(name IN LISTS FILES)
  file(READ "${SOURCE_DIR}/${name}" text)
  if(name MATCHES "\\.(html|hhc|hhk)$")
    string(FIND "${text}" "${utf8_declaration}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "help/${name}: no '${utf8_declaration}' declaration to recode")
    endif()
    string(REPLACE "${utf8_declaration}" "${cp1251_declaration}" text "${text}")
    string(REPLACE "@NUMEON_VERSION@" "${VERSION}" text "${text}")
  endif()
  file(WRITE "${STAGE_DIR}/${name}.utf8" "${text}")
  execute_process(COMMAND "${ICONV}" -f UTF-8 -t WINDOWS-1251 "${STAGE_DIR}/${name}.utf8"
                  OUTPUT_FILE "${STAGE_DIR}/${name}"
                  ERROR_VARIABLE iconv_error
                  RESULT_VARIABLE iconv_result)
  if(NOT iconv_result EQUAL 0)
    message(FATAL_ERROR "help/${name} has a character outside Windows-1251 "
                        "(write it as an HTML entity): ${iconv_error}")
  endif()
  file(REMOVE "${STAGE_DIR}/${name}.utf8")
endforeach()

execute_process(COMMAND "${CHMCMD}" --verbosity 1 numeon.hhp
                WORKING_DIRECTORY "${STAGE_DIR}"
                OUTPUT_VARIABLE chm_output
                ERROR_VARIABLE chm_output
                RESULT_VARIABLE chm_result)
set(chm "${STAGE_DIR}/NUMEON.CHM")
if(NOT chm_result EQUAL 0 OR chm_output MATCHES "(Error|Warning|exception)")
  message(FATAL_ERROR "chmcmd failed (exit status ${chm_result}):\n${chm_output}")
endif()
if(NOT EXISTS "${chm}")
  message(FATAL_ERROR "chmcmd wrote no NUMEON.CHM:\n${chm_output}")
endif()
file(SIZE "${chm}" chm_size)
file(READ "${chm}" magic LIMIT 4 HEX)
if(chm_size EQUAL 0 OR NOT magic STREQUAL "49545346")  # "ITSF"
  message(FATAL_ERROR "chmcmd wrote a broken NUMEON.CHM (${chm_size} bytes):\n${chm_output}")
endif()

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND "${STAMP}" "${chm}" "$ENV{SOURCE_DATE_EPOCH}"
                  ERROR_VARIABLE stamp_error
                  RESULT_VARIABLE stamp_result)
  if(NOT stamp_result EQUAL 0)
    message(FATAL_ERROR "cannot set the help file's build times from SOURCE_DATE_EPOCH:\n${stamp_error}")
  endif()
endif()

# Replace the old file only once the new one is known to be whole.
file(COPY_FILE "${chm}" "${OUTPUT}.tmp")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
