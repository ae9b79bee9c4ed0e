// Puts a PEM certificate into the Wine prefix's root store: the "system's
// roots" case of the HTTPS checks, with a CA made by the test. (The test
// takes it out again through the registry, by its SHA-1 key.)
// Usage: trust_root add FILE.pem
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::FILE* f = std::fopen(argv[2], "rb");
  if (f == nullptr) return 1;
  std::vector<char> text(65536);
  const DWORD n = static_cast<DWORD>(std::fread(text.data(), 1, text.size(), f));
  std::fclose(f);
  DWORD size = 0;
  if (!CryptStringToBinaryA(text.data(), n, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) return 1;
  std::vector<BYTE> der(size);
  if (!CryptStringToBinaryA(text.data(), n, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr)) return 1;
  // The user's own root store, kept in the prefix's registry.
  HCERTSTORE root = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
  if (root == nullptr) return 1;
  PCCERT_CONTEXT cert = CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), size);
  bool ok = cert != nullptr;
  if (ok && std::strcmp(argv[1], "add") == 0) {
    ok = CertAddCertificateContextToStore(root, cert, CERT_STORE_ADD_REPLACE_EXISTING, nullptr) != FALSE;
  }
  if (cert != nullptr) CertFreeCertificateContext(cert);
  CertCloseStore(root, 0);
  return ok ? 0 : 1;
}
