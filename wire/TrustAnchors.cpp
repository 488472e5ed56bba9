/*
 * Decides which certificate authorities to use and records where they came from. A usable file
 * named by SSL_CERT_FILE wins outright; otherwise the folders of SSL_CERT_DIR, or failing that the
 * system folders, are read and their PEM blocks joined into one bundle without repeats. The
 * outcome for the process is worked out once and then shared.
 */
#include "wire/TrustAnchors.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

namespace norvex::veyra
{

namespace
{

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A folder that cannot be opened gives an empty list, so it adds nothing and raises no error.
// Names starting with a dot are skipped, "." and ".." among them.
std::vector<std::string> listDirectory(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.c_str()))
    {
        while (const dirent* entry = ::readdir(d))
            if (entry->d_name[0] != '.')
                names.emplace_back(entry->d_name);
        ::closedir(d);
    }
    // readdir promises no order; sorting makes the bundle come out the same for the same files.
    std::sort(names.begin(), names.end());
    return names;
}

bool readWholeFile(const std::string& path, std::string& out)
{
    struct stat st = {};
    // stat follows symbolic links, so a link to a regular file is read. Folders, pipes and devices
    // are refused before being opened, as opening a pipe could block.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

} // namespace

std::vector<std::string> splitCertDirs(const std::string& text)
{
    std::vector<std::string> dirs;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t colon = text.find(':', start);
        const size_t stop = colon == std::string::npos ? text.size() : colon;
        // Skips empty pieces: "a::b:" gives "a" and "b".
        if (stop > start)
            dirs.push_back(text.substr(start, stop - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return dirs;
}

std::pair<std::string, int> collectCertificates(const std::vector<std::string>& dirs)
{
    static const std::string begin = "-----BEGIN CERTIFICATE-----";
    static const std::string end = "-----END CERTIFICATE-----";
    std::set<std::string> taken;
    std::string bundle;
    int count = 0;
    for (const auto& dir : dirs)
    {
        for (const auto& name : listDirectory(dir))
        {
            std::string content;
            if (!readWholeFile(dir + "/" + name, content))
                continue;
            size_t at = 0;
            for (;;)
            {
                const size_t first = content.find(begin, at);
                if (first == std::string::npos)
                    break;
                // A block without its end marker stops the search in this file; blocks found
                // before it are kept.
                const size_t last = content.find(end, first + begin.size());
                if (last == std::string::npos)
                    break;
                // Text outside the markers is left out. The added newline keeps the next block's
                // begin marker on a line of its own.
                std::string certificate = content.substr(first, last + end.size() - first) + "\n";
                at = last + end.size();
                // Repeats are found by exact text, so the same certificate with other line breaks
                // would count as a second one.
                if (taken.insert(certificate).second)
                {
                    bundle += certificate;
                    ++count;
                }
            }
        }
    }
    return {bundle, count};
}

TrustAnchors loadTrustAnchors(const std::vector<std::string>& systemDirs)
{
    TrustAnchors anchors;
    const std::string certFile = environment("SSL_CERT_FILE");
    if (!certFile.empty())
    {
        std::ifstream probe(certFile, std::ios::binary);
        struct stat st = {};
        // Opening proves the file can be read; the type test is needed as well because opening a
        // folder this way can succeed.
        if (probe && ::stat(certFile.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        {
            anchors.file = certFile;
            anchors.source = "SSL_CERT_FILE";
            return anchors;
        }
        // The note stays in front of whatever source is used next, giving for example
        // "SSL_CERT_FILE is set but cannot be read (/x.pem); SSL_CERT_DIR".
        anchors.source = "SSL_CERT_FILE is set but cannot be read (" + certFile + "); ";
    }
    std::vector<std::string> dirs;
    const std::string certDir = environment("SSL_CERT_DIR");
    if (!certDir.empty())
    {
        // These folders replace the system ones rather than adding to them, even if no certificate
        // is found there.
        dirs = splitCertDirs(certDir);
        anchors.source += "SSL_CERT_DIR";
    }
    else if (systemDirs.empty())
    {
        // With no folder to search, file and bundle stay empty and source holds at most the note
        // above.
        return anchors;
    }
    else
    {
        dirs = systemDirs;
        anchors.source += "system certificate directories";
    }
    auto [bundle, count] = collectCertificates(dirs);
    anchors.bundle = std::move(bundle);
    anchors.count = count;
    return anchors;
}

// The static is initialised once even when several threads make the first call together; the
// others wait for it.
const TrustAnchors& trustAnchors()
{
    // Debian keeps one PEM file per authority (and hash links to them, which the set of taken texts
    // folds) in this folder.
    static const TrustAnchors anchors = loadTrustAnchors({"/etc/ssl/certs"});
    return anchors;
}

} // namespace norvex::veyra
