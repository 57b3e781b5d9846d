# Build settings shared by the client and the reference server. Every value has a documented
# default (docs/ARCHITECTURE.md, "Build settings"); the ones marked overridable may also be
# changed at run time through the named environment variable, for tests.
set(ORVANTA_SERVER_HOST "127.0.0.1" CACHE STRING "Game server host (env ORVANTA_SERVER_HOST)")
set(ORVANTA_SERVER_PORT "8084" CACHE STRING "Game server port (env ORVANTA_SERVER_PORT)")
set(ORVANTA_AUTH_PREFIX "Orv#" CACHE STRING "Four-character prefix of the authorisation password")
set(ORVANTA_AUTH_SUFFIX "!q" CACHE STRING "Two-character suffix of the authorisation password")
set(ORVANTA_AUTH_SALT "Qn7@Lx" CACHE STRING "Six-character salt of the authorisation key")
set(ORVANTA_SOCIAL_TOKEN_KEY "orvanta-local-social-key" CACHE STRING "Key the local social network signs its access tokens with and the server checks them with (server option --social-key)")
set(ORVANTA_WEB_URL "https://orvanta.example/" CACHE STRING "Product web address")
set(ORVANTA_STORE_PAGE "market://details?id=com.quillon.orvantacasino" CACHE STRING "Store page opened by the update button")
set(ORVANTA_CLIENT_VERSION "60" CACHE STRING "Client version number")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.hpp.in
               ${CMAKE_BINARY_DIR}/generated/orvanta/BuildSettings.hpp @ONLY)
add_library(orv_build_settings INTERFACE)
target_include_directories(orv_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
