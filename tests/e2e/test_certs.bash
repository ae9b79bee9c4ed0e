# Certificates for the HTTPS checks, made at test time with openssl (source
# it, then make_test_certs DIR): a root CA, an intermediate CA under it, and
# the peers' certificates, each as NAME.pem (the chain the peer sends) and
# NAME.key. Nothing of it outlives the test.
#   good       localhost, signed by the root
#   wrongname  otro.example, signed by the root
#   selfsigned localhost, signed by itself
#   nointer    localhost, signed by the intermediate, sent without it
#   withinter  localhost, signed by the intermediate, sent with it
#   expired    localhost, signed by the root, valid for one day in 2020
# ca.pem is the root; other-ca.pem a root that signed none of them.
make_test_certs() (
  cd "$1" || exit 1
  set -e
  q() { "$@" >/dev/null 2>&1; }
  key() { q openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1.key"; }
  printf 'basicConstraints=critical,CA:true\nkeyUsage=critical,keyCertSign,cRLSign\nsubjectKeyIdentifier=hash\n' > ca.ext
  root() {  # NAME CN
    key "$1"
    q openssl req -new -x509 -key "$1.key" -out "$1.pem" -days 30 -subj "/O=Vorlix tests/CN=$2" \
      -addext basicConstraints=critical,CA:true -addext keyUsage=critical,keyCertSign,cRLSign
  }
  root ca "Vorlix Test Root"
  root other-ca "Vorlix Other Root"
  key inter
  q openssl req -new -key inter.key -out inter.csr -subj "/O=Vorlix tests/CN=Vorlix Test Intermediate"
  q openssl x509 -req -in inter.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out inter.pem -days 30 -extfile ca.ext
  leaf() {  # NAME DNS ISSUER
    key "$1"
    printf 'basicConstraints=CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:%s\n' "$2" > "$1.ext"
    q openssl req -new -key "$1.key" -out "$1.csr" -subj "/CN=$2"
    q openssl x509 -req -in "$1.csr" -CA "$3.pem" -CAkey "$3.key" -CAcreateserial -out "$1.pem" -days 30 -extfile "$1.ext"
  }
  leaf good localhost ca
  leaf wrongname otro.example ca
  leaf nointer localhost inter
  leaf withinter localhost inter
  cat inter.pem >> withinter.pem
  key selfsigned
  q openssl req -new -x509 -key selfsigned.key -out selfsigned.pem -days 30 -subj "/CN=localhost" \
    -addext subjectAltName=DNS:localhost
  # The expired one needs dates in the past: openssl ca takes them.
  key expired
  q openssl req -new -key expired.key -out expired.csr -subj "/CN=localhost"
  : > index.txt
  echo 01 > serial
  printf '[ca]\ndefault_ca=d\n[d]\ndatabase=index.txt\nnew_certs_dir=.\nserial=serial\ndefault_md=sha256\npolicy=p\n[p]\ncommonName=supplied\n' > ca.cnf
  q openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in expired.csr -out expired.pem -notext \
    -startdate 20200101000000Z -enddate 20200102000000Z -extfile good.ext
)

# cert_pin FILE: the SHA-256 fingerprint of the first certificate in FILE.
cert_pin() { openssl x509 -in "$1" -outform DER | sha256sum | cut -d' ' -f1; }
