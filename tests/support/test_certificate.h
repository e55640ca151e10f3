/*
 * Builds an RSA key and an X.509 certificate in memory through OpenSSL, writes both out, then
 * frees the OpenSSL objects, so only the two paths outlive the constructor. The folder must
 * already exist, because nothing here creates it.
 */
#pragma once
// A key and a self-signed certificate for 127.0.0.1, made when a test asks
// for them and written as PEM files into a folder of the test's own.
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace vt::test {

struct TestCertificate {
  std::filesystem::path cert, key;

  explicit TestCertificate(const std::filesystem::path& folder) : cert(folder / "cert.pem"), key(folder / "key.pem") {
    EVP_PKEY* pkey = EVP_RSA_gen(2048);
    X509* x = X509_new();
    // X.509 versions count from zero, so 2 means version 3, the one that allows the extensions
    // added below.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
    // Starting a minute in the past tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(x), -60);
    X509_gmtime_adj(X509_getm_notAfter(x), 3600);
    X509_set_pubkey(x, pkey);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(x, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x, x, nullptr, nullptr, 0);
    // The alternative name lets clients match the IP address, and CA:TRUE lets the certificate act
    // as its own trust anchor.
    for (auto [nid, value] :
         {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value)) {
        X509_add_ext(x, ext, -1);
        X509_EXTENSION_free(ext);
      }
    }
    X509_sign(x, pkey, EVP_sha256());
    if (std::FILE* f = std::fopen(cert.c_str(), "w")) {
      PEM_write_X509(f, x);
      std::fclose(f);
    }
    if (std::FILE* f = std::fopen(key.c_str(), "w")) {
      PEM_write_PrivateKey(f, pkey, nullptr, nullptr, 0, nullptr, nullptr);
      std::fclose(f);
    }
    X509_free(x);
    EVP_PKEY_free(pkey);
  }
};

}  // namespace vt::test
