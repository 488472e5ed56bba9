/*
 * Splits a secure service address into the parts a connection needs, percent-encodes query values,
 * and tells OpenSSL which peer to expect.
 */
#include "jamroom/lib/service/SocketAddress.h"

#include <boost/asio/ip/address.hpp>
#include <openssl/x509v3.h>

namespace norvex::veyra
{

bool parseSocketAddress(const std::string& url, SocketAddress& out)
{
    std::string rest;
    if (url.rfind("wss://", 0) == 0)
        rest = url.substr(6);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return false;
    const size_t pathAt = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathAt);
    // A query straight after the host gets the slash a request target needs, and a fragment is cut
    // off.
    if (pathAt != std::string::npos && rest[pathAt] != '#')
        out.target = (rest[pathAt] == '?' ? "/" : "") + rest.substr(pathAt, rest.find('#', pathAt) - pathAt);
    out.hostHeader = authority;
    if (!authority.empty() && authority[0] == '[')
    {
        // An IPv6 host is full of colons, so its port is looked for after the bracket: [::1]:8443
        // gives ::1 and 8443.
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        out.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            out.port = authority.substr(close + 2);
    }
    else
    {
        const size_t colon = authority.rfind(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            out.port = authority.substr(colon + 1);
    }
    return !out.host.empty() && !out.port.empty();
}

std::string percentEncode(const std::string& text, const std::string& kept)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text)
    {
        // A plain char may be negative, which would make the table index below negative too.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c != 0 && kept.find(static_cast<char>(c)) != std::string::npos))
            out.push_back(static_cast<char>(c));
        else
        {
            // The high four bits come first: a space, 0x20, becomes %20.
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

void setTlsPeerName(SSL* ssl, const std::string& host)
{
    // An IP address has to match an address entry in the certificate, and server name indication
    // carries host names alone, so the two cases part here. Call this before the handshake.
    boost::system::error_code ipError;
    boost::asio::ip::make_address(host, ipError);
    if (ipError)
    {
        SSL_set_tlsext_host_name(ssl, host.c_str());
        SSL_set1_host(ssl, host.c_str());
    }
    else
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
}

} // namespace norvex::veyra
