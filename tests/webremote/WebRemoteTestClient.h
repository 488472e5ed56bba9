#pragma once

#include <juce_core/juce_core.h>

#include "webremote/WebRemote.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <string>

/** A phone's side of the web remote for tests: plain HTTP requests and a WebSocket link to 127.0.0.1. */
namespace WebRemoteTestClient
{
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

struct Reply
{
    int status = 0;
    juce::String body;
};

/** One request with Host set to 127.0.0.1:port unless the headers give another, from the loopback address
    `from` when one is given (127.x.y.z stand for the phones of a network). 0 when no answer came within
    the limit. */
inline Reply request(int port, const juce::String& method, const juce::String& path,
                     const juce::String& body = {}, std::map<std::string, std::string> headers = {},
                     int limitMs = 20000, const char* from = nullptr)
{
    try
    {
        asio::io_context io;
        beast::tcp_stream stream(io);
        if (from != nullptr)
        {
            stream.socket().open(tcp::v4());
            stream.socket().bind(tcp::endpoint(asio::ip::make_address(from), 0));
        }
        stream.expires_after(std::chrono::milliseconds(limitMs));
        beast::error_code connected;
        stream.async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), (unsigned short) port),
                             [&](beast::error_code e) { connected = e; });
        io.run();
        if (connected)
            return {};
        io.restart();
        http::request<http::string_body> req(http::string_to_verb(method.toStdString()), path.toStdString(),
                                             11);
        if (req.method() == http::verb::unknown)
            req.method_string(method.toStdString());
        req.set(http::field::host, "127.0.0.1:" + std::to_string(port));
        for (auto& [name, value] : headers)
            req.set(name, value);
        req.body() = body.toStdString();
        req.prepare_payload();
        beast::flat_buffer buffer;
        http::response<http::string_body> res;
        // Through the async forms, which the stream's time limit covers.
        beast::error_code ec;
        http::async_write(stream, req, [&](beast::error_code e, size_t) { ec = e; });
        io.run();
        if (ec)
            return {};
        io.restart();
        http::async_read(stream, buffer, res, [&](beast::error_code e, size_t) { ec = e; });
        io.run();
        if (ec)
            return {};
        return {(int) res.result_int(), juce::String::fromUTF8(res.body().data(), (int) res.body().size())};
    }
    catch (const std::exception&)
    {
        return {};
    }
}

inline Reply signIn(int port, const juce::String& pin)
{
    return request(port, "POST", "/api/auth", "{\"pin\":\"" + pin + "\"}");
}

inline juce::String tokenOf(const Reply& reply)
{
    return juce::JSON::parse(reply.body).getProperty("token", {}).toString();
}

/** Wrong PINs from that many phones of the local network, routed into the server as its listener hands
    them over; false unless each was refused. */
inline bool guessWrongPins(WebRemote& server, int port, int count)
{
    for (int k = 0; k < count; ++k)
    {
        WebRemote::Request guess;
        guess.method = "POST";
        guess.path = "/api/auth";
        guess.body = R"({"pin":"000000"})";
        guess.peer = "192.168.7." + juce::String(k + 1);
        guess.headers["host"] = "127.0.0.1:" + juce::String(port);
        if (server.route(guess).status != 403)
            return false;
    }
    return true;
}

/** A WebSocket link; open is false when the upgrade was refused. */
struct Link
{
    asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> ws{io};
    bool open = false;
    int refusedStatus = 0;

    Link(int port, const juce::String& token)
    {
        try
        {
            beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(20));
            beast::get_lowest_layer(ws).connect(
                tcp::endpoint(asio::ip::make_address("127.0.0.1"), (unsigned short) port));
            beast::websocket::response_type res;
            ws.handshake(res, "127.0.0.1:" + std::to_string(port),
                         ("/ws?t=" + juce::URL::addEscapeChars(token, true)).toStdString());
            beast::get_lowest_layer(ws).expires_never();
            open = true;
        }
        catch (const beast::system_error& e)
        {
            refusedStatus = -1;
        }
    }

    /** The next text message, or empty after the limit or a closed link. */
    juce::String receive(int limitMs = 20000)
    {
        beast::flat_buffer buffer;
        beast::get_lowest_layer(ws).expires_after(std::chrono::milliseconds(limitMs));
        beast::error_code ec;
        // The lowest layer's timer covers a synchronous read only through the async form.
        ws.async_read(buffer, [&](beast::error_code e, size_t) { ec = e; });
        io.restart();
        io.run();
        if (ec)
            return {};
        auto data = buffer.cdata();
        return juce::String::fromUTF8(static_cast<const char*>(data.data()), (int) data.size());
    }

    void send(const juce::String& text)
    {
        beast::error_code ec;
        ws.text(true);
        ws.write(asio::buffer(text.toStdString()), ec);
    }
};
} // namespace WebRemoteTestClient
