/*
 * Describes a table of function pointers that stands in for linking to OpenSSL. One list of names,
 * TOVIX_OPENSSL_FUNCTIONS, is expanded twice: OpenSslLibrary turns each name into a pointer field,
 * and Open in OpenSslLibrary.cpp turns the same name into a dlsym search that fills that field.
 * LoadOpenSsl runs Open once and gives every later caller the same answer, a complete table or
 * nullptr, so a caller tests the result before it calls through a field. A failed load is
 * remembered too, and is not tried again in the same run.
 */
#pragma once

// OpenSSL, loaded at the first TLS connection or the first data protection call (libcurl brings it along as
// well): a run that needs neither maps none of it. The calls that OpenSSL's headers define as macros over
// others are kept by the names of those others (BIO_set_flags for BIO_set_retry_read, SSL_ctrl for
// SSL_set_tlsext_host_name, CRYPTO_get_ex_new_index for SSL_get_ex_new_index, CRYPTO_free for OPENSSL_free).

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace tovix::kernel
{

// X is the name of a macro that is applied to each entry in turn. An entry serves as a field name,
// as a function in the global namespace and, in the loader, as the text given to dlsym, so it has
// to be a function that the headers declare and the library exports, not a macro. A new call needs
// one more line here and nothing in the loader. Each line costs something as well: if the library
// lacks even one of these names, Open gives up the whole table. The entries have no commas between
// them, because the macro passed in brings its own semicolons, and their order does not matter, as
// both expansions go by name.
#define TOVIX_OPENSSL_FUNCTIONS(X)                                                                           \
    X(BIO_clear_flags)                                                                                       \
    X(BIO_free)                                                                                              \
    X(BIO_get_data)                                                                                          \
    X(BIO_get_new_index)                                                                                     \
    X(BIO_meth_new)                                                                                          \
    X(BIO_meth_set_create)                                                                                   \
    X(BIO_meth_set_ctrl)                                                                                     \
    X(BIO_meth_set_read_ex)                                                                                  \
    X(BIO_meth_set_write_ex)                                                                                 \
    X(BIO_new)                                                                                               \
    X(BIO_set_data)                                                                                          \
    X(BIO_set_flags)                                                                                         \
    X(BIO_set_init)                                                                                          \
    X(BIO_test_flags)                                                                                        \
    X(CRYPTO_free)                                                                                           \
    X(CRYPTO_get_ex_new_index)                                                                               \
    X(ERR_clear_error)                                                                                       \
    X(EVP_CIPHER_CTX_ctrl)                                                                                   \
    X(EVP_CIPHER_CTX_free)                                                                                   \
    X(EVP_CIPHER_CTX_new)                                                                                    \
    X(EVP_DecryptFinal_ex)                                                                                   \
    X(EVP_DecryptInit_ex)                                                                                    \
    X(EVP_DecryptUpdate)                                                                                     \
    X(EVP_EncryptFinal_ex)                                                                                   \
    X(EVP_EncryptInit_ex)                                                                                    \
    X(EVP_EncryptUpdate)                                                                                     \
    X(EVP_aes_256_gcm)                                                                                       \
    X(OPENSSL_init_crypto)                                                                                   \
    X(RAND_bytes)                                                                                            \
    X(SSL_CTX_get0_param)                                                                                    \
    X(SSL_CTX_get_cert_store)                                                                                \
    X(SSL_CTX_load_verify_locations)                                                                         \
    X(SSL_CTX_new)                                                                                           \
    X(SSL_CTX_set_default_verify_paths)                                                                      \
    X(SSL_CTX_set_options)                                                                                   \
    X(SSL_CTX_set_verify)                                                                                    \
    X(SSL_connect)                                                                                           \
    X(SSL_ctrl)                                                                                              \
    X(SSL_free)                                                                                              \
    X(SSL_get0_param)                                                                                        \
    X(SSL_get1_peer_certificate)                                                                             \
    X(SSL_get_error)                                                                                         \
    X(SSL_get_ex_data)                                                                                       \
    X(SSL_get_ex_data_X509_STORE_CTX_idx)                                                                    \
    X(SSL_get_verify_result)                                                                                 \
    X(SSL_new)                                                                                               \
    X(SSL_peek)                                                                                              \
    X(SSL_pending)                                                                                           \
    X(SSL_read)                                                                                              \
    X(SSL_set_bio)                                                                                           \
    X(SSL_set_connect_state)                                                                                 \
    X(SSL_set_ex_data)                                                                                       \
    X(SSL_write)                                                                                             \
    X(TLS_client_method)                                                                                     \
    X(X509_STORE_CTX_get_error)                                                                              \
    X(X509_STORE_CTX_get_ex_data)                                                                            \
    X(X509_STORE_load_file)                                                                                  \
    X(X509_VERIFY_PARAM_set1_host)                                                                           \
    X(X509_VERIFY_PARAM_set1_ip_asc)                                                                         \
    X(X509_VERIFY_PARAM_set_hostflags)                                                                       \
    X(X509_VERIFY_PARAM_set_time)                                                                            \
    X(X509_free)                                                                                             \
    X(i2d_X509)

// The OpenSSL calls the phone makes, each by its own name.
struct OpenSslLibrary
{
// X(RAND_bytes) becomes "decltype(&::RAND_bytes) RAND_bytes = nullptr;", a pointer with the very
// type the header declares, so arguments are checked as in a direct call. The leading :: names the
// global function and not the field being declared. Inside decltype the function is not used, only
// its type is read, so the field leaves no symbol for the linker to find and the program can start
// without the library.
#define TOVIX_OPENSSL_POINTER(name) decltype(&::name) name = nullptr;
    // The fields start null and are filled one by one in Open, which hands the table on only when
    // none is left null; a reader of the table from LoadOpenSsl therefore needs no test per field.
    // The helper macro is dropped straight after this expansion, while the list itself stays
    // defined because the loader expands it again.
    TOVIX_OPENSSL_FUNCTIONS(TOVIX_OPENSSL_POINTER)
#undef TOVIX_OPENSSL_POINTER
};

// The libraries, loaded on the first call and kept to the end; nullptr when they or a call are missing.
const OpenSslLibrary* LoadOpenSsl();

} // namespace tovix::kernel
