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

/** Makes the TLS connection send the host's name and check the certificate against the host name or IP
    address. Thread: any. */
void setTlsPeerName(SSL* ssl, const std::string& host);

} // namespace norvex::veyra
