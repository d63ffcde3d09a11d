# The demo's code-signing key pair, made once in the build folder (never in the sources) before any folder is
# configured, so its public key becomes the build's TRAVOK_CODE_PUBLIC_KEY unless one was given. The demo content
# is signed with DEMO_SIGNING_KEY (another private key: -DTRAVOK_DEMO_SIGNING_KEY=<pem>).
set(TRAVOK_DEMO_SIGNING_KEY "" CACHE FILEPATH "Private key (PEM, Ed25519) the demo content is signed with; empty: one made in the build folder")
if(TRAVOK_DEMO_SIGNING_KEY)
  set(DEMO_SIGNING_KEY ${TRAVOK_DEMO_SIGNING_KEY})
else()
  set(DEMO_SIGNING_KEY ${CMAKE_BINARY_DIR}/demo-signing/private.pem)
  if(NOT EXISTS ${DEMO_SIGNING_KEY})
    find_program(DEMO_OPENSSL openssl REQUIRED)
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/demo-signing)
    execute_process(COMMAND ${DEMO_OPENSSL} genpkey -algorithm ed25519 -out ${DEMO_SIGNING_KEY}
                    RESULT_VARIABLE demo_key_result ERROR_VARIABLE demo_key_error)
    if(NOT demo_key_result EQUAL 0)
      message(FATAL_ERROR "The demo signing key cannot be made: ${demo_key_error}")
    endif()
  endif()
endif()
find_program(DEMO_OPENSSL openssl REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/demo-signing)
# The raw public key: the last 32 bytes of the key's DER SubjectPublicKeyInfo.
execute_process(COMMAND ${DEMO_OPENSSL} pkey -in ${DEMO_SIGNING_KEY} -pubout -outform DER
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/demo-signing/public.der RESULT_VARIABLE demo_pub_result)
if(NOT demo_pub_result EQUAL 0)
  message(FATAL_ERROR "The demo signing key '${DEMO_SIGNING_KEY}' is not an Ed25519 private key")
endif()
file(READ ${CMAKE_BINARY_DIR}/demo-signing/public.der demo_public_der HEX)
string(LENGTH "${demo_public_der}" demo_public_length)
math(EXPR demo_public_offset "${demo_public_length} - 64")
string(SUBSTRING "${demo_public_der}" ${demo_public_offset} 64 DEMO_PUBLIC_KEY)
# An empty value counts as not given (a build folder configured before the key existed holds one).
if(NOT TRAVOK_CODE_PUBLIC_KEY)
  set(TRAVOK_CODE_PUBLIC_KEY "${DEMO_PUBLIC_KEY}" CACHE STRING "Public key of the code manifest signature, as 64 hex digits" FORCE)
endif()
if(NOT TRAVOK_CODE_PUBLIC_KEY STREQUAL DEMO_PUBLIC_KEY)
  message(WARNING "TRAVOK_CODE_PUBLIC_KEY is not the demo signing key's: the demo's code will be refused")
endif()
