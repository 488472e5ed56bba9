#pragma once

#include <openssl/ssl.h>
#include <string>

namespace norvex::veyra
{

/** A WebSocket address split into what the connection and its upgrade request need. */
struct SocketAddress
{
    std::string host;
    std::string port = "443";
    std::string target = "/";
    std::string hostHeader;
};

/** Splits a wss:// (or https://) address; false for any other scheme, since the tokens the library's
    sockets carry never travel in the clear. Thread: any. */
bool parseSocketAddress(const std::string& url, SocketAddress& out);

/** ASCII letters and digits and the bytes of kept as they are, every other byte as % and two upper-case
    hexadecimal digits. Thread: any. */
std::string percentEncode(const std::string& text, const std::string& kept);

/** Makes the TLS connection send the host's name and check the certificate against the host name or IP
    address. Thread: any. */
void setTlsPeerName(SSL* ssl, const std::string& host);

} // namespace norvex::veyra
