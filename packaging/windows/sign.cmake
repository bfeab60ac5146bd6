# Signs FILE, a Windows program or installer, in place with Debian's
# osslsigncode: an Authenticode signature (SHA-256) by CERTIFICATE with KEY,
# each a PEM or DER file.
#
#   cmake -DFILE=... -DCERTIFICATE=... -DKEY=... -DOSSLSIGNCODE=... -P sign.cmake
foreach(setting FILE CERTIFICATE KEY OSSLSIGNCODE)
  if(NOT ${setting})
    message(FATAL_ERROR "sign.cmake needs ${setting}")
  endif()
endforeach()
set(signed "${FILE}.signed")
file(REMOVE "${signed}")
execute_process(COMMAND "${OSSLSIGNCODE}" sign -certs "${CERTIFICATE}" -key "${KEY}"
  -h sha256 -n Vireldon -in "${FILE}" -out "${signed}"
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  file(REMOVE "${signed}")
  message(FATAL_ERROR "osslsigncode could not sign ${FILE}:\n${output}")
endif()
file(RENAME "${signed}" "${FILE}")
# osslsigncode writes a new file; a program stays executable, as the linker
# made it.
if(FILE MATCHES "\\.exe$")
  file(CHMOD "${FILE}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
       GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
