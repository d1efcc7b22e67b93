# SPDX-License-Identifier: MIT
# Makes the installer, the same bytes from the same sources whenever and
# wherever it is built (cmake -P, from the build's installer target): every
# file it carries is staged with the release's date; wixl and msibuild run on
# a clock stopped at that date; the package code comes from the version and
# the program's own bytes, so that it changes with what is inside and only
# then. Takes WIXL, MSIBUILD, FAKETIME, SOURCE (the source tree), PROGRAM,
# VERSION, PRODUCT_CODE, RELEASE_TIME ("2026-12-14 12:00:00", UTC), STAGE
# and MSI.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE}/pictures)
file(COPY ${PROGRAM} DESTINATION ${STAGE})
file(COPY ${SOURCE}/LICENSE DESTINATION ${STAGE})
file(GLOB pictures ${SOURCE}/assets/pictures/*.bmp)
file(COPY ${pictures} DESTINATION ${STAGE}/pictures)
file(COPY ${SOURCE}/assets/covarella.ico DESTINATION ${STAGE})
file(GLOB_RECURSE staged ${STAGE}/*)
execute_process(COMMAND touch -d "${RELEASE_TIME} UTC" ${staged} COMMAND_ERROR_IS_FATAL ANY)

get_filename_component(program_name ${PROGRAM} NAME)
file(SHA256 ${PROGRAM} program_hash)
string(UUID package_code NAMESPACE ${PRODUCT_CODE} NAME "${VERSION} ${program_hash}" TYPE SHA1 UPPER)
set(at_release ${CMAKE_COMMAND} -E env TZ=UTC ${FAKETIME} -f "@${RELEASE_TIME}")
# wixl takes only paths relative to where it runs.
execute_process(COMMAND ${at_release} ${WIXL} -a x64 -D Version=${VERSION} -D ProductCode=${PRODUCT_CODE}
    -D Assets=. -D Licence=LICENSE -D Program=${program_name} -o ${MSI} ${SOURCE}/assets/windows/covarella.wxs
  WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
# The pictures folder's rights, which wixl does not write: users read,
# administrators change.
execute_process(COMMAND ${at_release} ${MSIBUILD} ${MSI} -i ${SOURCE}/assets/windows/MsiLockPermissionsEx.idt
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${at_release} ${MSIBUILD} ${MSI} -s "Covarella, un pulcino da covare" "Officina Covarella"
    "x64;1040" "{${package_code}}"
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${STAGE})
