#pragma once

#include <string>
#include <vector>

namespace norvex::veyra
{

/** The certificate authorities the service connection trusts: a CA file, or a PEM bundle collected from
    certificate folders, or neither (then the TLS library's own default store). */
struct TrustAnchors
{
    std::string file;
    std::string bundle;
    std::string source;
    int count = 0;
};

/** The process's anchors, worked out on the first call from SSL_CERT_FILE, SSL_CERT_DIR or the system's
    certificate folders, and the same record ever after. Thread: any. */
const TrustAnchors& trustAnchors();

/** The anchors for the environment as it is now, with these system certificate folders. Thread: any. */
TrustAnchors loadTrustAnchors(const std::vector<std::string>& systemDirs);

/** Every distinct certificate of the folders' files once, in folder, sorted name and file order. */
std::pair<std::string, int> collectCertificates(const std::vector<std::string>& dirs);

/** The text cut at every ':' without empty pieces. */
std::vector<std::string> splitCertDirs(const std::string& text);

} // namespace norvex::veyra
