# What `cmake --install` puts beside the Linux program (the manual page, and
# under share/doc/vorlix the README, the example gateways file, the
# copyright and the changelog), and the Debian package CPack makes of it:
#   cpack -G DEB --config build/native/CPackConfig.cmake   (scripts/package)

# Compressed as man reads them and as Debian wants them.
set(VORLIX_MAN_PAGE ${CMAKE_BINARY_DIR}/doc/vorlix.1.gz)
set(VORLIX_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${VORLIX_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/doc/vorlix.1 ${VORLIX_MAN_PAGE}
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/vorlix.1 VERBATIM)
add_custom_command(OUTPUT ${VORLIX_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/packaging/debian/changelog ${VORLIX_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/debian/changelog VERBATIM)
add_custom_target(vorlix_docs ALL DEPENDS ${VORLIX_MAN_PAGE} ${VORLIX_CHANGELOG})

install(FILES ${VORLIX_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/doc/pasarelas-ejemplos.txt ${VORLIX_CHANGELOG}
              ${CMAKE_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# zlib is inside the program on purpose: it then loads no library but the
# C library at start.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME vorlix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlix)
set(CPACK_PACKAGE_VERSION 2.0)
set(CPACK_PACKAGE_VENDOR Vorlix)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vorlix <vorlix@vorlix.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends comes from the libraries the program itself needs. The TLS
# library is opened only by an HTTPS send (the program runs without it),
# and the system's roots are what it trusts by default.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libssl3, ca-certificates")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "send SMS text messages from the command line")
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vorlix sends a text message to a Spanish mobile number. It cuts a long
message into numbered parts and sends each through an SMS gateway of the
user's own (the sendsms interface of a Kannel box, or an HTTP request
template such as a phone's SMS-gateway app takes, over HTTP or HTTPS) or
through the web forms of ten services, with three attempts on each,
directly or through an HTTP proxy. Every attempt is recorded in log.html
in the working folder.

The window of the program is the Windows build's, vorlix.exe.")
include(CPack)
