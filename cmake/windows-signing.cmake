# Authenticode signatures with a SHA-256 digest, for what the Windows build ships (tollwick.exe and
# its installers). They are made with a self-signed development code-signing certificate that the
# build makes in its own folder; the key is readable by its owner only and never leaves the folder.
find_program(TOLLWICK_OPENSSL openssl REQUIRED)
find_program(TOLLWICK_OSSLSIGNCODE osslsigncode REQUIRED)
set(TOLLWICK_SIGNING_DIR ${CMAKE_BINARY_DIR}/signing)
set(TOLLWICK_SIGNING_KEY ${TOLLWICK_SIGNING_DIR}/development.key)
set(TOLLWICK_SIGNING_CERT ${TOLLWICK_SIGNING_DIR}/development.crt)
add_custom_command(OUTPUT ${TOLLWICK_SIGNING_KEY} ${TOLLWICK_SIGNING_CERT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLLWICK_SIGNING_DIR}
    COMMAND ${TOLLWICK_OPENSSL} genpkey -quiet -algorithm RSA -pkeyopt rsa_keygen_bits:3072 -out ${TOLLWICK_SIGNING_KEY}
    COMMAND ${TOLLWICK_OPENSSL} req -new -x509 -key ${TOLLWICK_SIGNING_KEY} -sha256 -days 3650 -batch
            -subj "/CN=Tollwick development code signing" -addext "basicConstraints=critical,CA:FALSE"
            -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=critical,codeSigning"
            -out ${TOLLWICK_SIGNING_CERT}
    COMMENT "Making the development code-signing certificate" VERBATIM)

# Signs INPUT (made by the targets or files in DEPENDS) into OUTPUT, with DESCRIPTION as the
# signature's program name. Called from the folder that includes this file, where the certificate's
# rule lives.
function(tollwick_sign)
    cmake_parse_arguments(PARSE_ARGV 0 SIGN "" "INPUT;OUTPUT;DESCRIPTION" "DEPENDS")
    get_filename_component(name ${SIGN_OUTPUT} NAME)
    add_custom_command(OUTPUT ${SIGN_OUTPUT}
        COMMAND ${CMAKE_COMMAND} -E rm -f ${SIGN_OUTPUT}.signing
        COMMAND ${TOLLWICK_OSSLSIGNCODE} sign -h sha256 -certs ${TOLLWICK_SIGNING_CERT} -key ${TOLLWICK_SIGNING_KEY}
                -n ${SIGN_DESCRIPTION} -in ${SIGN_INPUT} -out ${SIGN_OUTPUT}.signing
        COMMAND ${CMAKE_COMMAND} -E rename ${SIGN_OUTPUT}.signing ${SIGN_OUTPUT}
        DEPENDS ${SIGN_DEPENDS} ${TOLLWICK_SIGNING_KEY} ${TOLLWICK_SIGNING_CERT}
        COMMENT "Signing ${name}" VERBATIM)
endfunction()
