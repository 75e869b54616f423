# Extra libraries of the host: the grid writes .xlsx workbooks through libxlsxwriter.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XLSX REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(otchost PUBLIC PkgConfig::XLSX)

# Operator passwords are hashed with Argon2id from libsodium.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(otchost PRIVATE PkgConfig::SODIUM)

# The server engine: Debian's libpq.
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
target_link_libraries(otchost PUBLIC PkgConfig::PQ)
