/*
 * Drives the openssl command line as a small certificate authority inside one folder. Make writes
 * the authority's config, database and serial files, creates the self-signed CA, then has Maker
 * produce each server pair as a key, a request and a signed certificate. The steps hand results on
 * through files in that folder, so their order matters, and the first failure ends the chain.
 */
#include "tests/support/TestCertificates.h"

#include "tests/support/Programs.h"
#include "tests/support/TempDir.h"

#include <arpa/inet.h>

namespace tovix::test
{
namespace
{

// Valid from 2000 to 2099, so that the test clock's days pass the validity check too.
constexpr const char* kLongAgo = "20000101000000Z";
constexpr const char* kFarAhead = "20991231235959Z";
// One year after kLongAgo, so the certificate has a proper validity period that is simply over.
constexpr const char* kExpiredEnd = "20010101000000Z";

// unique_subject = no is needed because the valid, expired and self-signed certificates share
// hosts.front() as common name, and the database would otherwise refuse the second of them.
std::string CaConfig(const std::string& folder)
{
    return "[ca]\ndefault_ca = test_ca\n"
           "[test_ca]\ndir = " +
           folder +
           "\ndatabase = $dir/index.txt\nnew_certs_dir = $dir\nserial = $dir/serial\ndefault_md = sha256\n"
           "policy = any\nunique_subject = no\nemail_in_dn = no\n"
           "[any]\ncommonName = supplied\n"
           "[ca_ext]\nbasicConstraints = critical,CA:TRUE\nkeyUsage = critical,keyCertSign,cRLSign\n"
           "subjectKeyIdentifier = hash\n";
}

std::string ServerExtensions(const std::vector<std::string>& hosts)
{
    std::string names;
    for (const std::string& host : hosts)
    {
        in_addr address{};
        names += (names.empty() ? "" : ",") +
                 std::string(inet_pton(AF_INET, host.c_str(), &address) == 1 ? "IP:" : "DNS:") + host;
    }
    return "basicConstraints = CA:FALSE\nkeyUsage = critical,digitalSignature\nextendedKeyUsage = "
           "serverAuth\n"
           "subjectAltName = " +
           names + "\n";
}

class Maker
{
public:
    explicit Maker(std::string folder) : m_folder(std::move(folder)) {}

    std::string Path(const std::string& name) const { return m_folder + "/" + name; }

    // A key and a request for it, named after base.
    bool Request(const std::string& base, const std::string& commonName)
    {
        return RunProgram({"openssl", "genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256",
                           "-out", Path(base + ".key")}) == 0 &&
               RunProgram({"openssl", "req", "-new", "-key", Path(base + ".key"), "-subj",
                           "/CN=" + commonName, "-out", Path(base + ".csr")}) == 0;
    }

    // Signs base's request with the CA (or with its own key), with the extensions of extensionsFile.
    bool Sign(const std::string& base, const std::string& end, bool self, const std::string& extensionsFile)
    {
        // openssl ca takes both dates outright, so a certificate can be made already expired;
        // -batch keeps it from stopping to ask for confirmation.
        std::vector<std::string> args = {"openssl",    "ca",
                                         "-batch",     "-notext",
                                         "-config",    Path("ca.cnf"),
                                         "-startdate", kLongAgo,
                                         "-enddate",   end,
                                         "-in",        Path(base + ".csr"),
                                         "-out",       Path(base + ".pem")};
        if (self)
            args.insert(args.end(), {"-selfsign", "-keyfile", Path(base + ".key")});
        else
            args.insert(args.end(), {"-cert", Path("ca.pem"), "-keyfile", Path("ca.key")});
        // Only the CA's own certificate comes without a file; it takes the ca_ext section of
        // ca.cnf.
        if (extensionsFile.empty())
            args.insert(args.end(), {"-extensions", "ca_ext"});
        else
            args.insert(args.end(), {"-extfile", extensionsFile});
        return RunProgram(args) == 0;
    }

    bool Server(const std::string& base, const std::vector<std::string>& hosts, const std::string& end,
                bool self, TestCertificates::Pair& pair)
    {
        const std::string extensions = Path(base + ".ext");
        // Filled in before anything is made, so after a failure these paths may name files that do
        // not exist.
        pair = {Path(base + ".pem"), Path(base + ".key")};
        return WriteFileBytes(extensions, ServerExtensions(hosts)) && Request(base, hosts.front()) &&
               Sign(base, end, self, extensions);
    }

private:
    std::string m_folder;
};

} // namespace

bool TestCertificates::Make(const std::string& folder, const std::vector<std::string>& hosts)
{
    Maker maker(folder);
    // Server calls hosts.front(), so an empty list is refused here. openssl ca needs its database
    // and serial file to exist before the first signing.
    if (hosts.empty() || !WriteFileBytes(maker.Path("ca.cnf"), CaConfig(folder)) ||
        !WriteFileBytes(maker.Path("index.txt"), "") || !WriteFileBytes(maker.Path("serial"), "1000\n"))
        return false;
    ca = maker.Path("ca.pem");
    // The CA must come first: Sign uses ca.pem and ca.key for the three pairs that are not
    // self-signed.
    return maker.Request("ca", "TOVIX Test CA") && maker.Sign("ca", kFarAhead, true, "") &&
           maker.Server("valid", hosts, kFarAhead, false, valid) &&
           maker.Server("wrong-host", {"other.invalid"}, kFarAhead, false, wrongHost) &&
           maker.Server("expired", hosts, kExpiredEnd, false, expired) &&
           maker.Server("self-signed", hosts, kFarAhead, true, selfSigned);
}

} // namespace tovix::test
