#pragma once

// Certificates made at run time with the openssl command line, for the HTTPS peers: a test CA, and server
// certificates signed by it (valid, for another host, expired) or by themselves.

#include <string>
#include <vector>

namespace tovix::test
{

struct TestCertificates
{
    struct Pair
    {
        std::string cert; // PEM files
        std::string key;
    };

    // Makes everything in folder; the valid, expired and self-signed certificates name every host of hosts
    // (DNS names, or addresses such as 127.0.0.1), the wrong-host one only "other.invalid". false when
    // openssl failed.
    bool Make(const std::string& folder, const std::vector<std::string>& hosts);

    std::string ca; // the CA's certificate, to name in the profile's [tls] section
    Pair valid;
    Pair wrongHost;
    Pair expired;
    Pair selfSigned;
};

} // namespace tovix::test
