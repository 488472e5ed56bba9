#pragma once

#include "jamroom/lib/service/ServiceSocket.h"

namespace norvex::veyra
{

/** The room signalling channel over the service socket: what the room transport sends goes out on the
    socket, and what the socket routes to the room comes to the installed handlers. */
class ServiceSocket::Channel : public SignallingChannel
{
public:
    explicit Channel(ServiceSocket* owner) : socket(owner) {}

    bool send(const std::string& text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        return socket != nullptr && socket->send(text);
    }

    bool isOpen() override
    {
        std::lock_guard<std::mutex> guard(lock);
        return socket != nullptr && socket->isConnected();
    }

    void replayPending() override
    {
        ServiceSocket* owner = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock);
            owner = socket;
        }
        if (owner != nullptr)
            owner->replayPending();
    }

    void setHandlers(MessageHandler onMessage, StateHandler onState) override
    {
        std::lock_guard<std::mutex> guard(lock);
        messageHandler = std::move(onMessage);
        stateHandler = std::move(onState);
    }

    MessageHandler currentMessageHandler()
    {
        std::lock_guard<std::mutex> guard(lock);
        return messageHandler;
    }

    StateHandler currentStateHandler()
    {
        std::lock_guard<std::mutex> guard(lock);
        return stateHandler;
    }

    /** The socket is going away: the channel answers as closed from now on. */
    void detach()
    {
        std::lock_guard<std::mutex> guard(lock);
        socket = nullptr;
    }

private:
    std::mutex lock;
    ServiceSocket* socket;
    MessageHandler messageHandler;
    StateHandler stateHandler;
};

} // namespace norvex::veyra
