# The Debian package: `cmake --build build --target package` writes privanto_<version>_<arch>.deb.
# dpkg-shlibdeps works out the library dependencies from the installed binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME privanto)
set(CPACK_PACKAGE_VENDOR "Kalvera UG")
set(CPACK_PACKAGE_CONTACT "Kalvera UG <privanto@kalvera.de>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The keyring keeps the language-model key; without it the key lives for one session only.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS gnome-keyring)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.kalvera.de/privanto)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Datenschutz-Dokumentation nach DSGVO und BDSG / GDPR compliance records")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kalvera Privanto dokumentiert den Datenschutz eines Unternehmens: Verarbeitungsverzeichnis,
TOM, Auftragsverarbeiter, DSFA, Betroffenenanfragen, Vorfälle und Berichte als Word- und
PDF-Dokumente für die Aufsichtsbehörde.

Kalvera Privanto documents a company's compliance with the GDPR and the German BDSG, from the
record of processing to breach notifications, as Word and PDF documents.")
# Debug information stays in the build folder.
set(CPACK_STRIP_FILES ON)
include(CPack)
