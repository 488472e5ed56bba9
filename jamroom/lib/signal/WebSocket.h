#pragma once

#include <functional>
#include <memory>
#include <string>

namespace norvex::veyra
{

/** A client WebSocket (TLS only) with its own network thread, shaped as the signalling client uses it:
    handlers for open, message, closed and error, open(address), send(text), close() and
    resetCallbacks(). Handlers run on the socket's thread; they may release the socket.
    Thread: any.
*/
class WebSocket
{
public:
    using OpenHandler = std::function<void()>;
    /** data, and whether it came as a binary message. */
    using MessageHandler = std::function<void(const std::string& data, bool binary)>;
    using ClosedHandler = std::function<void()>;
    using ErrorHandler = std::function<void(const std::string& error)>;

    WebSocket();
    /** Closes without reporting; never waits for its own thread when called from it. */
    ~WebSocket();

    void onOpen(OpenHandler handler);
    void onMessage(MessageHandler handler);
    void onClosed(ClosedHandler handler);
    void onError(ErrorHandler handler);
    /** Connects to a wss:// address in the background; throws std::invalid_argument for any other
        address or a second open. */
    void open(const std::string& address);
    /** Queues one text message; false unless the socket is open. */
    bool send(const std::string& text);
    /** Closes the connection at once; the closed handler follows (the error handler before it opened). */
    void close();
    /** Removes every handler and waits for one still running on the socket's thread. */
    void resetCallbacks();
    bool isOpen() const;

    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

private:
    struct State;
    std::shared_ptr<State> state;
};

} // namespace norvex::veyra
